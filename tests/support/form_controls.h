#pragma once
// The main window's form controls, found as a user's tools find them: by
// their object names.
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QWidget>

#include "widgets/item_list.h"
#include "widgets/roll_down_menu.h"
#include "widgets/spin_control.h"

namespace marvolt::testing {

inline QTabBar* Tabs(const QWidget& window) { return window.findChild<QTabBar*>(QStringLiteral("高级选择夹1")); }

inline widgets::RollDownMenu* Groups(const QWidget& window) {
  return window.findChild<widgets::RollDownMenu*>(QStringLiteral("卷帘式菜单1"));
}

inline widgets::ItemList* List(const QWidget& window) {
  return window.findChild<widgets::ItemList*>(QStringLiteral("超级列表框1"));
}

inline widgets::SpinControl* Spin(const QWidget& window) {
  return window.findChild<widgets::SpinControl*>(QStringLiteral("调节器1"));
}

inline QLabel* Marker(const QWidget& window) { return window.findChild<QLabel*>(QStringLiteral("图片框1")); }

// One of the form's window menus ("分类", "栏目", ...).
inline QMenu* FormMenu(const QWidget& window, const QString& title) { return window.findChild<QMenu*>(title); }

}  // namespace marvolt::testing
