#include "desktop/program_icon.h"

#include <QImage>
#include <QPixmap>

// A static library's resources are registered by name, from outside any
// namespace.
static void InitProgramIconResource() { Q_INIT_RESOURCE(program_icon); }

namespace marvolt::desktop {

QIcon ProgramIcon() {
  static const QIcon icon = [] {
    InitProgramIconResource();
    return QIcon(QPixmap::fromImage(QImage(QStringLiteral(":/marvolt/desktop/marvolt.png"))));
  }();
  return icon;
}

}  // namespace marvolt::desktop
