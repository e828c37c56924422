/*
 * Builds a fixed-size dialog with a titled group that holds a wrapped two-line description and one
 * link label for each entry of links; a click on a link opens it outside the program.
 */
#include "app/about_window.h"

#include <QGroupBox>
#include <QLabel>

namespace marvolt {

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutWindow"));
  setWindowTitle(QStringLiteral("关于本软件"));
  setFixedSize(343, 201);
  auto* group = new QGroupBox(QStringLiteral("联系我们"), this);
  group->setGeometry(12, 10, 319, 150);
  auto* label = new QLabel(QStringLiteral("Marvolt 链接整理器\n把常用的网址、程序、文档和文件夹放在手边。"), group);
  label->setGeometry(14, 24, 290, 44);
  label->setWordWrap(true);
  const char* links[][2] = {{"官方网站", "https://marvolt.invalid/"}, {"意见反馈", "mailto:team@marvolt.invalid"}};
  // Link rows start at 76 and step by 28, so the two links land at 76 and 104, both inside the
  // group's height of 150.
  int y = 76;
  for (const auto& link : links) {
    auto* anchor = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromUtf8(link[1]),
                                                                         QString::fromUtf8(link[0])),
                              group);
    anchor->setOpenExternalLinks(true);
    anchor->setGeometry(14, y, 290, 22);
    y += 28;
  }
}

}  // namespace marvolt
