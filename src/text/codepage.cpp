#include "text/codepage.h"

#include <iconv.h>

#include <cerrno>

namespace marvolt::text {
namespace {

// Owns one iconv conversion descriptor.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of in as possible, appending to out. Returns 0 when all
  // input was used, else the errno that stopped it (EILSEQ, EINVAL). in is
  // advanced past what was converted.
  int Convert(std::string_view& in, std::string& out) {
    char buffer[4096];
    // iconv wants a non-const input pointer but does not write through it.
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    int error = 0;
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      error = errno;
      break;
    }
    in.remove_prefix(in.size() - srcLeft);
    return error;
  }

 private:
  iconv_t cd_;
};

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  Iconv cd("GBK", "UTF-8");
  if (!cd.ok()) return std::nullopt;
  const std::string_view text = utf8;
  std::string out;
  out.reserve(utf8.size());
  if (cd.Convert(utf8, out) != 0) return std::nullopt;
  // glibc drops some characters without an error (the tag characters
  // U+E0000..U+E007F): only bytes that decode to the same text are its form.
  if (GbkToUtf8(out) != text) return std::nullopt;
  return out;
}

std::string GbkToUtf8(std::string_view gbk) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  Iconv cd("UTF-8", "GBK");
  if (!cd.ok()) return std::string(kReplacement);
  std::string out;
  out.reserve(gbk.size() * 3 / 2 + 4);
  while (!gbk.empty()) {
    if (cd.Convert(gbk, out) == 0) break;
    out += kReplacement;
    // A lead byte with a byte of the trail range is one (unassigned)
    // character; anything else is one bad byte, so an ASCII byte after a
    // stray lead byte survives.
    const auto first = static_cast<unsigned char>(gbk[0]);
    const bool pair = gbk.size() >= 2 && IsLeadByte(first) && IsTrailByte(static_cast<unsigned char>(gbk[1]));
    gbk.remove_prefix(pair ? 2 : 1);
  }
  return out;
}

}  // namespace marvolt::text
