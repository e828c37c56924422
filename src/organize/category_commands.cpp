#include "organize/category_commands.h"

#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>
#include <QTabBar>

#include "organize/questions.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "views/link_views.h"

namespace marvolt {

void CategoryCommands::NewCategory() {
  const int n = c_.tabs.count();
  const QString name = c_.questions.InputText(QStringLiteral("输入分类名称："), QStringLiteral("分类%1").arg(n + 1));
  if (name.isEmpty()) return;
  c_.store.Open(store::sql::SelectCategories());
  c_.store.MoveFirst();
  const bool taken = c_.store.Find("分类名", name.toStdString());
  c_.store.Close();
  if (taken) {
    c_.questions.Message(QStringLiteral("分类名重复!"), QStringLiteral("信息："),
                         box::kIconExclamation | box::kSystemModal);
    return;
  }
  c_.tabs.addTab(name);
  // Makes the new tab current; its (empty) sections are shown at once.
  c_.tabs.setCurrentIndex(n);
  c_.store.Execute(store::sql::InsertCategory(name.toStdString()));
}

void CategoryCommands::DeleteCategory() {
  const int clicked = c_.clicked.ClickedCategoryIndex;
  if (clicked < 0 || clicked >= c_.tabs.count()) return;
  c_.setAlwaysOnTop(false);
  const int answer = c_.questions.Message(
      QStringLiteral("你确认要删除") + c_.tabs.tabText(clicked) +
          QStringLiteral("此栏目吗，删除后此分类后所有分栏的快捷方式也将被删除"),
      QStringLiteral("信息："), box::kOkCancel);
  if (answer != box::kAnswerOk) {
    c_.setAlwaysOnTop(true);
    return;
  }
  if (c_.tabs.count() == 1) {
    c_.questions.Message(QStringLiteral("请至少保留一个分类!"), QStringLiteral("信息："),
                         box::kIconExclamation | box::kSystemModal);
    c_.setAlwaysOnTop(true);
    return;
  }
  c_.setAlwaysOnTop(true);
  const QString name = c_.tabs.tabText(clicked);
  c_.store.Execute(store::sql::DeleteCategory(name.toStdString()));
  c_.store.Execute(store::sql::DeleteCategorySections(name.toStdString()));
  c_.store.Execute(store::sql::DeleteCategoryItems(name.toStdString()));

  const QString shown = c_.tabs.tabText(c_.tabs.currentIndex());
  QStringList kept;
  for (int i = 0; i < c_.tabs.count(); ++i) {
    if (c_.tabs.tabText(i) != name) kept << c_.tabs.tabText(i);
  }
  {
    // Rewrite the strip without running the tab change for half-renamed tabs.
    const QSignalBlocker blocker(c_.tabs);
    while (c_.tabs.count() > kept.size() && c_.tabs.count() > 1) c_.tabs.removeTab(c_.tabs.count() - 1);
    for (int i = 0; i < kept.size(); ++i) c_.tabs.setTabText(i, kept[i]);
    // The category on screen stays current when it survived; else its neighbour.
    if (shown != name) {
      c_.tabs.setCurrentIndex(kept.indexOf(shown));
    } else {
      c_.tabs.setCurrentIndex(kept.isEmpty() ? 0 : std::min(clicked, static_cast<int>(kept.size()) - 1));
    }
  }
  if (shown == name) c_.views.ShowCurrentCategory();
}

void CategoryCommands::RenameCategory() {
  const int clicked = c_.clicked.ClickedCategoryIndex;
  if (clicked < 0 || clicked >= c_.tabs.count()) return;
  const QString name = c_.questions.InputText(QStringLiteral("输入修改的分类名："), c_.tabs.tabText(clicked));
  if (name.isEmpty()) return;
  const std::string newName = name.toStdString();
  c_.store.Execute(store::sql::RenameCategory(newName, c_.tabs.tabText(clicked).toStdString()));
  c_.store.Execute(store::sql::RenameCategoryInSections(newName, c_.tabs.tabText(clicked).toStdString()));
  c_.store.Execute(store::sql::RenameCategoryInItems(newName, c_.tabs.tabText(clicked).toStdString()));
  c_.tabs.setTabText(clicked, name);
}

}  // namespace marvolt
