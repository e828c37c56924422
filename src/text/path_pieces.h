#pragma once
#include <string>
#include <string_view>

namespace marvolt::text {

// Pieces of a "/" path, as the dropped-file naming needs them.
// For "/tools/setup.x86.exe": last component "setup.x86.exe", extension "exe",
// stem "setup.x86". For "/data/Data" extension and stem are both "Data".
// The pieces are taken literally: a trailing "/" leaves an empty last
// component (so empty extension and stem; strip it first where a folder name
// is wanted), ".bashrc" has the extension "bashrc" and an empty stem, and a
// "." in a folder name never counts.

// The text after the last "/"; the whole text when there is none.
std::string LastComponent(std::string_view path);
// The text after the last "." of the last component; the whole last
// component when it has no ".".
std::string Extension(std::string_view path);
// The last component up to its last "."; the whole last component when it
// has no ".".
std::string Stem(std::string_view path);

}  // namespace marvolt::text
