#pragma once
// Shortcut files: reading the address a dropped shortcut stands for, and
// writing launchers on the desktop.
#include <QString>
#include <optional>

namespace marvolt::platform {

// A Windows shortcut (.lnk): its target path, then one blank and its
// arguments when it has any; names in code page 936. Empty when the file
// cannot be read or has no plain target path.
std::optional<QString> WindowsShortcutTarget(const QString& lnkPath);
// Its target path alone, without the arguments.
std::optional<QString> WindowsShortcutPath(const QString& lnkPath);

// A freedesktop launcher (.desktop): its Exec= command line without field
// codes (%f %u %F %U ...), or its URL= for Type=Link. Empty when it has
// neither or cannot be read.
std::optional<QString> LauncherTarget(const QString& desktopPath);

// An Internet shortcut (.url): the value of URL in [InternetShortcut], ""
// when the key is missing.
QString InternetShortcutAddress(const QString& urlPath);

enum class LauncherWrite { Written, UnsafeName, Failed };

// Writes folder/<name>.desktop for a local path: Type=Application for an
// executable (Exec= the quoted path, Path= its folder), else Type=Link to the
// file's URI; made executable; an existing file of that name is replaced.
// A stored command line whose program exists gives Type=Application with its
// arguments; any other address a Type=Link to it (as OpenAddress would
// open it). A name that would leave the folder (after "/" is replaced; also
// through a symbolic link of that name), ".", "..", one with a NUL, or an
// empty one, writes nothing.
LauncherWrite WriteLocalLauncher(const QString& folder, const QString& name, const QString& path);

// Writes folder/<name>.desktop that starts the program in its own folder
// (Path=, since it may read files by bare name), with that icon; made
// executable; names are checked as above.
LauncherWrite WriteProgramLauncher(const QString& folder, const QString& name, const QString& program,
                                   const QString& icon);

// Sets key "url" in [InternetShortcut] of folder/<name>.url; the rest of an
// existing file is kept. Names are checked as above.
LauncherWrite WriteInternetShortcut(const QString& folder, const QString& name, const QString& address);

}  // namespace marvolt::platform
