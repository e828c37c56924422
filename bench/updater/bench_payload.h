#pragma once
// The files both updater benchmarks pack: the same bytes, so their figures
// can be set side by side.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace marvolt::bench {

inline constexpr int kManyFiles = 2000;
inline constexpr int kManyFolders = 40;

// File i of the 2,000-file archive: about 50 KiB, 4 KiB runs of noise
// taking turns with text, so deflate shrinks it to about half.
inline std::string ManyFilesEntry(std::mt19937_64& random, int i) {
  static const std::string text =
      "Marvolt keeps the links a user needs every day close at hand; the updater brings new versions.\n";
  const std::size_t size = 50 * 1024 + static_cast<std::size_t>(i % 7) * 512;
  std::string bytes;
  bytes.reserve(size + text.size());
  while (bytes.size() < size) {
    if ((bytes.size() / 4096) % 2 == 0) {
      const std::uint64_t word = random();
      bytes.append(reinterpret_cast<const char*>(&word), 8);
    } else {
      bytes.append(text);
    }
  }
  bytes.resize(size);
  return bytes;
}

// Its place in the archive, below the archive's top folder.
inline std::string ManyFilesName(int i) {
  return "dir" + std::to_string(i % kManyFolders) + "/file" + std::to_string(i) + ".bin";
}

}  // namespace marvolt::bench
