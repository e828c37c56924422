#include "app/program_look.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

#include "desktop/program_icon.h"

namespace marvolt {

void ApplyProgramLook(const QString& /*programDir*/) {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"), font.family()});
  font.setPixelSize(12);
  QApplication::setFont(font);
  // Also drawn at the left of the skinned caption; the tray shows the same.
  QApplication::setWindowIcon(desktop::ProgramIcon());
}

}  // namespace marvolt
