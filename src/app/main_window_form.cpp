// The main window's form: its controls at their places and its window menu.
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include "app/main_window.h"
#include "widgets/item_list.h"
#include "widgets/page_marker.h"
#include "widgets/roll_down_menu.h"
#include "widgets/spin_control.h"

namespace marvolt {

// Sets the window and each control to its form coordinates, with objectNames equal to the member
// names; ArrangeViews later resizes the tab strip, roll-down and list to the window's actual size.
// Controls placed outside the 289 by 570 form (the label at x 304, the link box at y 592) are
// hidden.
void MainWindow::BuildForm() {
  setGeometry(50, 50, kFormWidth, kFormHeight);

  高级选择夹1 = new QTabBar(this);
  高级选择夹1->setObjectName(QStringLiteral("高级选择夹1"));
  高级选择夹1->setGeometry(8, 80, 56, 40);
  高级选择夹1->setExpanding(false);
  高级选择夹1->setUsesScrollButtons(true);
  高级选择夹1->setDrawBase(false);
  高级选择夹1->addTab(QStringLiteral("分要"));
  // Routes the tab strip's events through this window's eventFilter before the strip handles them.
  高级选择夹1->installEventFilter(this);

  卷帘式菜单1 = new widgets::RollDownMenu(this);
  卷帘式菜单1->setObjectName(QStringLiteral("卷帘式菜单1"));
  卷帘式菜单1->setGeometry(8, 102, 256, 354);

  超级列表框1 = new widgets::ItemList(this);
  超级列表框1->setObjectName(QStringLiteral("超级列表框1"));
  超级列表框1->setGeometry(16, 110, 208, 336);

  图片框1 = new widgets::PageMarker(this);
  图片框1->setObjectName(QStringLiteral("图片框1"));
  图片框1->setGeometry(13, 40, 34, 34);

  调节器1 = new widgets::SpinControl(this);
  调节器1->setObjectName(QStringLiteral("调节器1"));
  调节器1->setGeometry(192, 56, 25, 35);
  // The spin control starts hidden; a left press on the item list hides it again.
  调节器1->hide();

  标签1_呼出窗口 = new QLabel(QStringLiteral("-"), this);
  标签1_呼出窗口->setObjectName(QStringLiteral("标签1_呼出窗口"));
  标签1_呼出窗口->setGeometry(304, 176, 24, 24);
  标签1_呼出窗口->hide();

  超级链接框1 = new QLabel(this);
  超级链接框1->setObjectName(QStringLiteral("超级链接框1"));
  超级链接框1->setGeometry(208, 592, 216, 16);
  超级链接框1->hide();

  时钟_内存优化 = new QTimer(this);
  时钟_内存优化->setObjectName(QStringLiteral("时钟_内存优化"));
  // Each timeout trims the working set; no interval is set and the timer is not started here.
  connect(时钟_内存优化, &QTimer::timeout, this, [this] { TrimWorkingSet(); });

  // The controls' right releases are re-emitted as the window's own signals, so other code
  // connects to the window rather than to the controls.
  connect(卷帘式菜单1, &widgets::RollDownMenu::HeaderRightReleased, this, &MainWindow::SectionHeaderRightReleased);
  connect(超级列表框1, &widgets::ItemList::RightReleased, this, &MainWindow::ItemListRightReleased);
  connect(超级列表框1, &widgets::ItemList::LeftPressed, 调节器1, &QWidget::hide);
}

void MainWindow::BuildFormMenu() {
  auto menu = [this](const char* title) {
    auto* created = new QMenu(QString::fromUtf8(title), this);
    // The objectName equals the title, so a menu can be found by its text.
    created->setObjectName(QString::fromUtf8(title));
    return created;
  };
  // Each entry runs its command when there is one (no questions, no commands).
  auto entry = [](QMenu* into, const char* text, auto run) {
    QAction* action = into->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromUtf8(text));
    // Using the menu as the connection's context ends the connection when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, into, run);
  };
  分类菜单 = menu("分类");
  entry(分类菜单, "新建分类", [this] { if (categories_) categories_->NewCategory(); });
  entry(分类菜单, "删除分类", [this] { if (categories_) categories_->DeleteCategory(); });
  entry(分类菜单, "修改分类", [this] { if (categories_) categories_->RenameCategory(); });
  栏目菜单 = menu("栏目");
  entry(栏目菜单, "添加分栏", [this] { if (sections_) sections_->AddSection(); });
  entry(栏目菜单, "删除分栏", [this] { if (sections_) sections_->DeleteSection(); });
  entry(栏目菜单, "修改分栏标题", [this] { if (sections_) sections_->RenameSection(); });
  文件菜单 = menu("文件");
  entry(文件菜单, "运行", [] {});
  网址操作菜单 = menu("网址操作");
  for (const char* text : {"打开", "删除", "修改", "复制", "剪切", "粘贴", "添加网址", "复制网址", "浏览路"}) {
    entry(网址操作菜单, text, [] {});
  }
}

}  // namespace marvolt
