/*
 * Adds, deletes and renames categories, checking names against the store before writing. Every
 * change goes to the store first, and the views follow only when all its statements succeed. A
 * failed write is passed to ReportFailedWrite and leaves the views untouched.
 */
#include "organize/category_commands.h"

#include "organize/failed_write.h"
#include "organize/questions.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "views/link_views.h"

namespace marvolt {
namespace {

void ShowDuplicate(Questions& questions) {
  questions.Message(QStringLiteral("分类名重复!"), QStringLiteral("信息："), box::kIconExclamation | box::kSystemModal);
}

}  // namespace

bool CategoryCommands::NameTaken(const QString& name) const {
  // A query that cannot be opened reports the name as free, so the insert or rename goes ahead.
  if (!c_.store.Open(store::sql::SelectCategories())) return false;
  c_.store.MoveFirst();
  const bool taken = c_.store.Find("分类名", name.toStdString());
  c_.store.Close();
  return taken;
}

void CategoryCommands::NewCategory() {
  const int n = c_.views.CategoryCount();
  // The offered name is one past the tab count: with 3 tabs it is 分类4, which may still be taken
  // and then shows the duplicate message.
  const QString name = c_.questions.InputText(QStringLiteral("输入分类名称："), QStringLiteral("分类%1").arg(n + 1));
  if (name.isEmpty()) return;
  if (NameTaken(name)) {
    ShowDuplicate(c_.questions);
    return;
  }
  if (!c_.store.Execute(store::sql::InsertCategory(name.toStdString()))) {
    ReportFailedWrite(c_);
    return;
  }
  c_.views.AppendCategory(name);
}

void CategoryCommands::DeleteCategory() {
  const int clicked = c_.clicked.ClickedCategoryIndex;
  // A stale or negative clicked index ends quietly.
  if (clicked < 0 || clicked >= c_.views.CategoryCount()) return;
  const QString name = c_.views.CategoryName(clicked);
  // The main window stops being on top while the box is up and is put back on every path after it.
  c_.setAlwaysOnTop(false);
  const int answer = c_.questions.Message(
      QStringLiteral("你确认要删除") + name + QStringLiteral("此栏目吗，删除后此分类后所有分栏的快捷方式也将被删除"),
      QStringLiteral("信息："), box::kOkCancel);
  if (answer != box::kAnswerOk) {
    c_.setAlwaysOnTop(true);
    return;
  }
  // Old stores may hold one name on several tabs: a delete that would leave
  // no tab at all is the last category too.
  if (c_.views.CategoryCount() == 1 || c_.views.CategoryNames().count(name) == c_.views.CategoryCount()) {
    c_.questions.Message(QStringLiteral("请至少保留一个分类!"), QStringLiteral("信息："),
                         box::kIconExclamation | box::kSystemModal);
    c_.setAlwaysOnTop(true);
    return;
  }
  c_.setAlwaysOnTop(true);
  const std::string stored = name.toStdString();
  // The category, its sections and its items are deleted by name, so every tab of that name loses
  // its contents.
  if (!c_.store.ExecuteAll({store::sql::DeleteCategory(stored), store::sql::DeleteCategorySections(stored),
                            store::sql::DeleteCategoryItems(stored)})) {
    ReportFailedWrite(c_);
    return;
  }
  c_.views.RemoveCategory(name, clicked);
}

void CategoryCommands::RenameCategory() {
  const int clicked = c_.clicked.ClickedCategoryIndex;
  if (clicked < 0 || clicked >= c_.views.CategoryCount()) return;
  const QString oldName = c_.views.CategoryName(clicked);
  const QString name = c_.questions.InputText(QStringLiteral("输入修改的分类名："), oldName);
  // Keeping the old name does nothing, so the duplicate check never finds the category itself.
  if (name.isEmpty() || name == oldName) return;
  // Two categories of one name would merge for good.
  if (NameTaken(name)) {
    ShowDuplicate(c_.questions);
    return;
  }
  const std::string newName = name.toStdString();
  const std::string stored = oldName.toStdString();
  // All three tables carry the category name, so each of them is renamed.
  if (!c_.store.ExecuteAll({store::sql::RenameCategory(newName, stored),
                            store::sql::RenameCategoryInSections(newName, stored),
                            store::sql::RenameCategoryInItems(newName, stored)})) {
    ReportFailedWrite(c_);
    return;
  }
  c_.views.RenameCategory(clicked, name);
}

}  // namespace marvolt
