// How the views follow the window's size, and its show states.
#include <QGuiApplication>
#include <QScreen>

#include "app/main_window.h"

namespace marvolt {

void MainWindow::ArrangeViews() {
  const int W = width();
  const int H = height();
  高级选择夹1->resize(W - 5, H - 150);
  卷帘式菜单1->resize(W - 15, H - 130);
  const int rw = 卷帘式菜单1->width();
  const int rh = 卷帘式菜单1->height();
  const int hh = 卷帘式菜单1->HeaderHeight();
  const int n = 卷帘式菜单1->GroupCount();
  // Without groups the list covers the whole roll-down area.
  const int g = n == 0 ? -1 : 卷帘式菜单1->CurrentGroup();
  if (超级列表框1->parentWidget() == 卷帘式菜单1) {
    超级列表框1->setGeometry(0, (g + 1) * hh, rw - 2, rh - n * hh);
    超级列表框1->setColumnWidth(0, rw - 5);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeViews();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
    // Minimised windows leave the taskbar; the tray or the hotkey brings them back.
    hide();
  }
}

void MainWindow::ShowMainWindow() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
}

void MainWindow::MoveToRightEdge() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->geometry().width() : 0;
  move(screenWidth - width() - 30, 40);
}

}  // namespace marvolt
