#include "organize/category_commands.h"

#include <QStringList>
#include <QTabBar>

#include "organize/questions.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "store/views/link_views.h"

namespace marvolt {
namespace {
std::string Utf8(const QString& s) { return s.toStdString(); }
}  // namespace

void CategoryCommands::NewCategory() {
  const int n = c_.tabs.count();
  const QString name = c_.questions.InputText(QStringLiteral("输入分类名称："), QStringLiteral("分类%1").arg(n + 1));
  if (name.isEmpty()) return;
  c_.store.Open(store::sql::SelectCategories());
  c_.store.MoveFirst();
  if (c_.store.Find("分类名", Utf8(name))) {
    c_.questions.Message(QStringLiteral("分类名重复!"), QStringLiteral("信息："),
                         box::kIconExclamation | box::kSystemModal);
    c_.store.Close();
    return;
  }
  c_.store.Close();
  c_.tabs.addTab(name);
  // Makes the new tab current; its (empty) sections are shown at once.
  c_.tabs.setCurrentIndex(n);
  c_.store.Execute(store::sql::InsertCategory(Utf8(name)));
  c_.store.Close();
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
  c_.store.Execute(store::sql::DeleteCategory(Utf8(name)));
  c_.store.Execute(store::sql::DeleteCategorySections(Utf8(name)));
  c_.store.Execute(store::sql::DeleteCategoryItems(Utf8(name)));

  const QString shown = c_.tabs.tabText(c_.tabs.currentIndex());
  QStringList kept;
  for (int i = 0; i < c_.tabs.count(); ++i) {
    if (c_.tabs.tabText(i) != name) kept << c_.tabs.tabText(i);
  }
  // Rewrite the strip without running the tab change for half-renamed tabs.
  const bool wasBlocked = c_.tabs.blockSignals(true);
  while (c_.tabs.count() > kept.size() && c_.tabs.count() > 1) c_.tabs.removeTab(c_.tabs.count() - 1);
  for (int i = 0; i < kept.size(); ++i) c_.tabs.setTabText(i, kept[i]);
  c_.tabs.blockSignals(wasBlocked);

  if (shown != name) {
    // The category on screen survived: keep it current and shown as it is.
    const int index = kept.indexOf(shown);
    c_.tabs.blockSignals(true);
    c_.tabs.setCurrentIndex(index);
    c_.tabs.blockSignals(wasBlocked);
    return;
  }
  // The category on screen is gone: show its neighbour instead.
  c_.tabs.blockSignals(true);
  c_.tabs.setCurrentIndex(kept.isEmpty() ? 0 : std::min(clicked, static_cast<int>(kept.size()) - 1));
  c_.tabs.blockSignals(wasBlocked);
  c_.views.ShowCurrentCategory();
}

void CategoryCommands::RenameCategory() {
  const int clicked = c_.clicked.ClickedCategoryIndex;
  if (clicked < 0 || clicked >= c_.tabs.count()) return;
  const QString name = c_.questions.InputText(QStringLiteral("输入修改的分类名："), c_.tabs.tabText(clicked));
  if (name.isEmpty()) return;
  const std::string newName = Utf8(name);
  c_.store.Execute(store::sql::RenameCategory(newName, Utf8(c_.tabs.tabText(clicked))));
  c_.store.Execute(store::sql::RenameCategoryInSections(newName, Utf8(c_.tabs.tabText(clicked))));
  c_.store.Execute(store::sql::RenameCategoryInItems(newName, Utf8(c_.tabs.tabText(clicked))));
  c_.tabs.setTabText(clicked, name);
}

}  // namespace marvolt
