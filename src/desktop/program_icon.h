#pragma once
// The program's own icon, one 256 x 256 picture drawn by tools/make_assets
// at build time and compiled in. The same picture ships beside the program
// as marvolt.png for the desktop's launcher.
#include <QIcon>

namespace marvolt::desktop {

QIcon ProgramIcon();

}  // namespace marvolt::desktop
