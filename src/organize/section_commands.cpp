/*
 * Each command acts on the groups of the current category as the views show them and keeps the
 * store in step with them. It asks the user through Questions, checks the index or name, and
 * writes to the store. It changes the views only after the store accepts the write. A refused
 * write goes to ReportFailedWrite and leaves the views unchanged. In the store, a section is found
 * by category and name, and ordered by its stored position.
 */
#include "organize/section_commands.h"

#include "organize/failed_write.h"
#include "organize/questions.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "store/transaction.h"
#include "text/number.h"
#include "views/link_views.h"

namespace marvolt {
namespace {

void ShowDuplicate(Questions& questions) {
  questions.Message(QStringLiteral("栏目名重复!"), QStringLiteral("信息："), box::kIconExclamation | box::kSystemModal);
}

}  // namespace

bool SectionCommands::NameTaken(const QString& name) const {
  // Names are compared exactly with QString equality, first against every group header.
  for (int i = 0; i < c_.views.GroupCount(); ++i) {
    if (c_.views.SectionName(i) == name) return true;
  }
  // The store decides too: a name on no header may still be stored.
  if (!c_.store.Open(store::sql::SelectSection(c_.views.CurrentCategory().toStdString(), name.toStdString()))) {
    // A query the store cannot open counts as the name being free.
    return false;
  }
  const bool stored = c_.store.RecordCount() > 0;
  c_.store.Close();
  return stored;
}

bool SectionCommands::ValidIndex(int index) const { return index >= 0 && index < c_.views.GroupCount(); }

void SectionCommands::AddSection() {
  const int n = c_.views.GroupCount();
  // The suggestion numbers past the existing groups: with 3 groups it offers "栏目4". An empty
  // answer stops the command.
  const QString name = c_.questions.InputText(QStringLiteral("输入栏目名称："), QStringLiteral("栏目%1").arg(n + 1));
  if (name.isEmpty()) return;
  if (NameTaken(name)) {
    ShowDuplicate(c_.questions);
    return;
  }
  // Stored at the place it takes at the end of the groups.
  if (!c_.store.Execute(store::sql::InsertSection(c_.views.CurrentCategory().toStdString(), name.toStdString(),
                                                  c_.views.GroupCount() + 1))) {
    ReportFailedWrite(c_);
    return;
  }
  c_.views.AddSection(name);
}

void SectionCommands::DeleteSection() {
  const int clicked = c_.clicked.ClickedSectionIndex;
  if (!ValidIndex(clicked)) return;
  const QString name = c_.views.SectionName(clicked);
  // Always-on-top is turned off while the question box is up and restored whatever the answer.
  c_.setAlwaysOnTop(false);
  const int answer = c_.questions.Message(
      QStringLiteral("你确认要删除") + name + QStringLiteral("此栏目吗，删除后此栏目所有的快捷方式也将被删除"),
      QStringLiteral("信息："), box::kOkCancel);
  c_.setAlwaysOnTop(true);
  if (answer != box::kAnswerOk) return;
  const std::string category = c_.views.CurrentCategory().toStdString();
  // The section row and its items are removed in one ExecuteAll call, and the group leaves the
  // views only when that call succeeds.
  if (!c_.store.ExecuteAll({store::sql::DeleteSection(category, name.toStdString()),
                            store::sql::DeleteSectionItems(category, name.toStdString())})) {
    ReportFailedWrite(c_);
    return;
  }
  c_.views.RemoveSection(clicked);
}

void SectionCommands::RenameSection() {
  const int clicked = c_.clicked.ClickedSectionIndex;
  if (!ValidIndex(clicked)) return;
  const QString oldName = c_.views.SectionName(clicked);
  const QString name = c_.questions.InputText(QStringLiteral("输入修改的栏目名："), oldName);
  if (name.isEmpty()) return;
  // Keeping the old name counts as taken, because it still stands on the clicked header.
  if (NameTaken(name)) {
    ShowDuplicate(c_.questions);
    return;
  }
  const std::string category = c_.views.CurrentCategory().toStdString();
  // Both the section row and the section named in its items take the new name.
  if (!c_.store.ExecuteAll({store::sql::RenameSection(category, name.toStdString(), oldName.toStdString()),
                            store::sql::RenameSectionInItems(category, name.toStdString(), oldName.toStdString())})) {
    ReportFailedWrite(c_);
    return;
  }
  c_.views.RenameSection(clicked, name);
}

bool SectionCommands::ShiftSectionPosition(int delta, const QString& name) {
  const std::string category = c_.views.CurrentCategory().toStdString();
  // Without a matching row the open fails and false is returned. Otherwise the stored 位置标识 text is
  // read, converted and shifted. Example: "3" with delta -1 writes 2.
  if (!c_.store.Open(store::sql::SelectSection(category, name.toStdString()))) return false;
  c_.store.MoveFirst();
  const std::string stored = c_.store.ReadText("位置标识");
  c_.store.Close();
  const std::int64_t position = static_cast<std::int64_t>(text::TextToInt(stored)) + delta;
  return c_.store.Execute(store::sql::SetSectionPosition(category, name.toStdString(), position));
}

void SectionCommands::SwapWithNeighbour(int clicked, int neighbour) {
  const QString moved = c_.views.SectionName(clicked);
  const QString displaced = c_.views.SectionName(neighbour);
  // Moving up gives the moved section -1 and the displaced one +1. Example: clicked 2 with
  // neighbour 1 swaps stored positions 3 and 2.
  const int delta = neighbour < clicked ? -1 : +1;
  const bool written = [&] {
    store::Transaction transaction(c_.store);
    // The && chain stops at the first failure, so Commit runs only after both shifts succeed. The
    // transaction ends with the lambda, before the views are touched.
    return ShiftSectionPosition(delta, moved) && ShiftSectionPosition(-delta, displaced) && transaction.Commit();
  }();
  if (!written) {
    ReportFailedWrite(c_);
    return;
  }
  c_.views.SwapSections(clicked, neighbour);
}

void SectionCommands::MoveSectionUp() {
  const int clicked = c_.clicked.ClickedSectionIndex;
  // The top check comes before ValidIndex, so index 0 always gets the message.
  if (clicked == 0) {
    c_.questions.Message(QStringLiteral("已经到顶端了"), QStringLiteral("信息："), box::kOk);
    return;
  }
  if (!ValidIndex(clicked)) return;
  SwapWithNeighbour(clicked, clicked - 1);
}

void SectionCommands::MoveSectionDown() {
  const int clicked = c_.clicked.ClickedSectionIndex;
  // Likewise the last index always gets the message before the range check.
  if (clicked == c_.views.GroupCount() - 1) {
    c_.questions.Message(QStringLiteral("已经到底端了"), QStringLiteral("信息："), box::kOk);
    return;
  }
  if (!ValidIndex(clicked)) return;
  SwapWithNeighbour(clicked, clicked + 1);
}

}  // namespace marvolt
