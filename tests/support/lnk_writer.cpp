/*
 * Builds the bytes of a minimal shortcut file. It writes a fixed 0x4C-byte header whose flags say
 * which optional parts follow, then an optional LinkInfo, then optional arguments as StringData,
 * then a zero terminal block. Little-endian helpers append the values, and Set32 patches a size or
 * offset once the length of the part after it is known. ANSI strings go through code page 936 via
 * text::Utf8ToGbk, which throws std::invalid_argument when a character has no form there. Unicode
 * strings are turned into UTF-16 by a local decoder.
 */
#include "lnk_writer.h"

#include <cstdint>
#include <stdexcept>

#include "text/codepage.h"

namespace marvolt::testing {
namespace {

// Bits of the header's LinkFlags; LnkBytes sets each one only when the spec asks for that part.
constexpr uint32_t kHasLinkInfo = 0x02;
constexpr uint32_t kHasArguments = 0x20;
constexpr uint32_t kIsUnicode = 0x80;
// LinkInfoFlags values: LinkInfo sets exactly one of the two, depending on whether a local base
// path is given.
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x02;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kShowNormal = 1;
// Seven 32-bit fields: size, header size, flags and four offsets at 12, 16, 20 and 24, which gives
// 0x1C bytes.
constexpr uint32_t kLinkInfoHeaderSize = 0x1C;

// Low byte first, so 0x1234 appends 0x34 then 0x12; any bits above 16 are dropped.
void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
// Overwrites four bytes reserved earlier at `at`, so the length of out does not change.
void Set32(std::string& out, std::size_t at, uint32_t value) {
  std::string bytes;
  Put32(bytes, value);
  out.replace(at, 4, bytes);
}

// Throws rather than returning empty, so LnkBytes fails on text that code page 936 cannot hold.
std::string Gbk(const std::string& utf8) {
  auto bytes = text::Utf8ToGbk(utf8);
  if (!bytes) throw std::invalid_argument("no code page 936 form: " + utf8);
  return *bytes;
}

// The lead byte alone sets the length: 0xE4 gives 3 bytes and keeps its low 4 bits. Code points
// from 0x10000 become a surrogate pair, so U+1F600 yields 0xD83D 0xDE00.
std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

// Each offset is taken as info.size() just before its part is appended, which makes it relative to
// the start of LinkInfo.
std::string LinkInfo(const LnkSpec& spec) {
  const bool local = !spec.localBasePath.empty();
  std::string info(kLinkInfoHeaderSize, '\0');
  Set32(info, 8, local ? kVolumeIdAndLocalBasePath : kCommonNetworkRelativeLinkAndPathSuffix);
  if (local) {
    Set32(info, 12, static_cast<uint32_t>(info.size()));  // VolumeIDOffset
    std::string volume;
    Put32(volume, 0);  // size, set below
    Put32(volume, kDriveFixed);
    Put32(volume, 0x12345678);  // serial number
    Put32(volume, 0x10);        // VolumeLabelOffset
    volume += '\0';             // empty label
    // The size is written after the label: 16 bytes of fields plus the one-byte empty label give
    // 17.
    Set32(volume, 0, static_cast<uint32_t>(volume.size()));
    info += volume;
    Set32(info, 16, static_cast<uint32_t>(info.size()));  // LocalBasePathOffset
    info += Gbk(spec.localBasePath) + '\0';
  } else {
    Set32(info, 20, static_cast<uint32_t>(info.size()));  // CommonNetworkRelativeLinkOffset
    std::string link;
    Put32(link, 0);     // size, set below
    Put32(link, 0);     // no device name, no provider type
    // NetName starts right after the five 32-bit fields, which take 0x14 bytes.
    Put32(link, 0x14);  // NetNameOffset
    Put32(link, 0);     // DeviceNameOffset
    Put32(link, 0);     // NetworkProviderType
    link += Gbk(spec.netName) + '\0';
    Set32(link, 0, static_cast<uint32_t>(link.size()));
    info += link;
  }
  Set32(info, 24, static_cast<uint32_t>(info.size()));  // CommonPathSuffixOffset
  info += Gbk(spec.commonPathSuffix) + '\0';
  // The total size is patched last, after the suffix has been appended.
  Set32(info, 0, static_cast<uint32_t>(info.size()));
  Set32(info, 4, kLinkInfoHeaderSize);
  return info;
}

// StringData: a count of characters, then the characters unterminated.
std::string StringData(const std::string& utf8, bool unicode) {
  std::string out;
  if (unicode) {
    const std::u16string text = Utf16(utf8);
    // The count is in UTF-16 units, so a surrogate pair counts as two; on the code page 936 path
    // it counts bytes.
    Put16(out, static_cast<uint32_t>(text.size()));
    for (const char16_t c : text) Put16(out, c);
  } else {
    const std::string text = Gbk(utf8);
    Put16(out, static_cast<uint32_t>(text.size()));
    out += text;
  }
  return out;
}

}  // namespace

// The flags must match the optional parts appended below, since a reader uses them to know what
// follows the header.
std::string LnkBytes(const LnkSpec& spec) {
  uint32_t flags = spec.unicode ? kIsUnicode : 0;
  if (spec.linkInfo) flags |= kHasLinkInfo;
  if (spec.arguments) flags |= kHasArguments;

  std::string out;
  Put32(out, 0x4C);  // HeaderSize
  // LinkCLSID 00021401-0000-0000-C000-000000000046
  out += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
  Put32(out, flags);
  Put32(out, 0x20);                 // FileAttributes: archive
  out += std::string(24, '\0');     // creation, access and write times
  Put32(out, 0);                    // FileSize
  Put32(out, 0);                    // IconIndex
  Put32(out, kShowNormal);          // ShowCommand
  out += std::string(2 + 2 + 4 + 4, '\0');  // HotKey, reserved
  if (spec.linkInfo) out += LinkInfo(spec);
  if (spec.arguments) out += StringData(*spec.arguments, spec.unicode);
  Put32(out, 0);  // TerminalBlock
  return out;
}

}  // namespace marvolt::testing
