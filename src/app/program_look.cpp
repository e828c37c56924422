#include "app/program_look.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

namespace marvolt {

void ApplyProgramLook(const QString& programDir) {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"), font.family()});
  font.setPixelSize(12);
  QApplication::setFont(font);
  // Also drawn at the left of the skinned caption.
  QApplication::setWindowIcon(QIcon(programDir + QStringLiteral("/Files/w.ico")));
}

}  // namespace marvolt
