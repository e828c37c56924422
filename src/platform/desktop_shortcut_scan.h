#pragma once
// Whether a folder (the desktop) already holds something that starts a
// given program, so that the program does not put a second one there.
#include <QString>

namespace marvolt::platform {

// True at the first file of the folder, hidden ones included, that stands
// for the program, in the order the file system lists them: a launcher
// (.desktop) whose Exec program, or Link URL, is it; a symbolic link that
// resolves to it; a Windows shortcut whose target path is it. Paths compare
// without regard to letter case. Folders are skipped; a folder that cannot
// be read holds none.
bool FolderHasShortcutTo(const QString& folder, const QString& program);

}  // namespace marvolt::platform
