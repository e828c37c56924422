// The floor for start-up: a plain Qt window with a tab bar and a list, shown
// at the organizer's size, reporting its first frame as the organizer does.
#include <QApplication>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "widgets/first_frame_report.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* tabs = new QTabBar(&window);
  tabs->addTab(QStringLiteral("分要"));
  auto* list = new QTreeWidget(&window);
  list->setHeaderHidden(true);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(tabs);
  layout->addWidget(list);
  window.resize(289, 570);
  window.show();
  marvolt::widgets::ReportFirstFrameWhenAsked(window);
  return app.exec();
}
