#include "organize/section_commands.h"

#include <QTabBar>

#include "organize/questions.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "widgets/item_list.h"
#include "views/link_views.h"
#include "widgets/roll_down_menu.h"
#include "text/number.h"

namespace marvolt {
namespace {

void ShowDuplicate(Questions& questions) {
  questions.Message(QStringLiteral("栏目名重复!"), QStringLiteral("信息："), box::kIconExclamation | box::kSystemModal);
}

}  // namespace

bool SectionCommands::NameTaken(const QString& name) const {
  for (int i = 0; i < c_.groups.GroupCount(); ++i) {
    if (c_.groups.GroupCaption(i) == name) return true;
  }
  return false;
}

void SectionCommands::AddSection() {
  const int n = c_.groups.GroupCount();
  const QString name = c_.questions.InputText(QStringLiteral("输入栏目名称："), QStringLiteral("栏目%1").arg(n + 1));
  if (name.isEmpty()) return;
  if (NameTaken(name)) {
    ShowDuplicate(c_.questions);
    return;
  }
  c_.groups.AddGroup(name);
  c_.groups.SetCurrentGroup(c_.groups.GroupCount() - 1);
  c_.store.Execute(
      store::sql::InsertSection(c_.views.CurrentCategory().toStdString(), name.toStdString(), c_.groups.GroupCount()));
  if (c_.groups.GroupCount() == 1) c_.views.SetSectionsPresent(true);
}

void SectionCommands::DeleteSection() {
  const int a = c_.clicked.ClickedSectionIndex;
  if (a < 0 || a >= c_.groups.GroupCount()) return;
  c_.setAlwaysOnTop(false);
  const int answer = c_.questions.Message(QStringLiteral("你确认要删除") + c_.groups.GroupCaption(a) +
                                              QStringLiteral("此栏目吗，删除后此栏目所有的快捷方式也将被删除"),
                                          QStringLiteral("信息："), box::kOkCancel);
  c_.setAlwaysOnTop(true);
  if (answer != box::kAnswerOk) return;
  const std::string category = c_.views.CurrentCategory().toStdString();
  c_.store.Execute(store::sql::DeleteSection(category, c_.groups.GroupCaption(a).toStdString()));
  c_.store.Execute(store::sql::DeleteSectionItems(category, c_.groups.GroupCaption(a).toStdString()));
  c_.groups.RemoveGroup(a);
  if (c_.groups.GroupCount() == 0) {
    c_.list.ClearRows();
    c_.list.setGeometry(0, 0, c_.groups.width(), c_.groups.height());
  }
}

void SectionCommands::RenameSection() {
  const int a = c_.clicked.ClickedSectionIndex;
  if (a < 0 || a >= c_.groups.GroupCount()) return;
  const QString oldName = c_.groups.GroupCaption(a);
  const QString name = c_.questions.InputText(QStringLiteral("输入修改的栏目名："), oldName);
  if (name.isEmpty()) return;
  if (NameTaken(name)) {
    ShowDuplicate(c_.questions);
    return;
  }
  const std::string category = c_.views.CurrentCategory().toStdString();
  c_.store.Execute(store::sql::RenameSection(category, name.toStdString(), oldName.toStdString()));
  c_.store.Execute(store::sql::RenameSectionInItems(category, name.toStdString(), oldName.toStdString()));
  c_.groups.SetGroupCaption(a, name);
}

void SectionCommands::ShiftSectionPosition(int delta, const QString& name) {
  const std::string category = c_.views.CurrentCategory().toStdString();
  c_.store.Open(store::sql::SelectSection(category, name.toStdString()));
  c_.store.MoveFirst();
  const std::string stored = c_.store.ReadText("位置标识");
  c_.store.Close();
  const std::int64_t position = static_cast<std::int64_t>(text::TextToInt(stored)) + delta;
  c_.store.Execute(store::sql::SetSectionPosition(category, name.toStdString(), position));
}

void SectionCommands::MoveSectionUp() {
  const int a = c_.clicked.ClickedSectionIndex;
  if (a == 0) {
    c_.questions.Message(QStringLiteral("已经到顶端了"), QStringLiteral("信息："), box::kOk);
    return;
  }
  if (a < 0 || a >= c_.groups.GroupCount()) return;
  const QString moved = c_.groups.GroupCaption(a);
  const QString displaced = c_.groups.GroupCaption(a - 1);
  c_.groups.SetGroupCaption(a, displaced);
  c_.groups.SetGroupCaption(a - 1, moved);
  // The open section stays open under its new header.
  if (c_.groups.CurrentGroup() == a) {
    c_.list.ClearRows();
    c_.groups.SetCurrentGroup(a - 1);
  } else if (c_.groups.CurrentGroup() == a - 1) {
    c_.list.ClearRows();
    c_.groups.SetCurrentGroup(a);
  }
  ShiftSectionPosition(-1, moved);
  ShiftSectionPosition(+1, displaced);
}

void SectionCommands::MoveSectionDown() {
  const int a = c_.clicked.ClickedSectionIndex;
  const int n = c_.groups.GroupCount();
  if (a == n - 1) {
    c_.questions.Message(QStringLiteral("已经到底端了"), QStringLiteral("信息："), box::kOk);
    return;
  }
  if (a < 0 || a >= n) return;
  const QString moved = c_.groups.GroupCaption(a);
  const QString displaced = c_.groups.GroupCaption(a + 1);
  c_.groups.SetGroupCaption(a, displaced);
  c_.groups.SetGroupCaption(a + 1, moved);
  if (c_.groups.CurrentGroup() == a) {
    c_.groups.SetCurrentGroup(a + 1);
  } else if (c_.groups.CurrentGroup() == a + 1) {
    c_.groups.SetCurrentGroup(a);
  }
  ShiftSectionPosition(+1, moved);
  ShiftSectionPosition(-1, displaced);
}

}  // namespace marvolt
