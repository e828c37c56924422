/*
 * Splits a "/" path as text, without touching the file system; Extension and Stem both cut
 * LastComponent at its last ".".
 */
#include "text/path_pieces.h"

namespace marvolt::text {

std::string LastComponent(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Extension(std::string_view path) {
  const std::string last = LastComponent(path);
  const auto dot = last.rfind('.');
  return dot == std::string::npos ? last : last.substr(dot + 1);
}

std::string Stem(std::string_view path) {
  std::string last = LastComponent(path);
  const auto dot = last.rfind('.');
  // For "a.tar.gz" the dot is at 5, leaving "a.tar".
  if (dot != std::string::npos) last.resize(dot);
  return last;
}

}  // namespace marvolt::text
