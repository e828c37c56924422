// How the views follow the window's size, and its show states.
#include <QGuiApplication>
#include <QScreen>

#include <QTabBar>

#include "app/main_window.h"
#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"

namespace marvolt {

QSize MainWindow::FitToScreen(QSize wanted) const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return wanted;
  const QRect area = screen->availableGeometry();
  // The window sits 40 px from the top and 30 px from the right edge.
  return wanted.boundedTo(QSize(std::max(1, area.width() - 30), std::max(1, area.height() - 40)));
}

void MainWindow::ArrangeViews() {
  const int W = width();
  const int H = height();
  // The strip keeps its own height: a strip taller than wide lays its tabs
  // out as if vertical. It ends where the roll-down below it ends.
  高级选择夹1->resize(W - 15, kTabStripHeight);
  卷帘式菜单1->resize(W - 15, H - 130);
  const int rw = 卷帘式菜单1->width();
  // Without groups the list covers the whole roll-down area.
  const QRect open = 卷帘式菜单1->OpenAreaRect();
  if (超级列表框1->parentWidget() == 卷帘式菜单1) {
    超级列表框1->setGeometry(0, open.top(), rw - 2, open.height());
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
    if (tray_) tray_->TrayOnMinimise();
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
