#pragma once
// Whether a folder (the desktop) already holds something that starts a
// given program, so that the program does not put a second one there.
#include <QString>

namespace marvolt::platform {

// True when the file stands for the program: a launcher (.desktop) whose
// Exec program, or Link URL, is it; a symbolic link that resolves to it; a
// Windows shortcut whose target path is it. Paths compare without regard to
// letter case. Folders, and files that are none of these, do not.
bool PointsToProgram(const QString& file, const QString& program);

// True at the first file of the folder, hidden ones included, that points to
// the program; in the order the file system lists them. A folder that cannot
// be read holds none.
bool FolderHasShortcutTo(const QString& folder, const QString& program);

}  // namespace marvolt::platform
