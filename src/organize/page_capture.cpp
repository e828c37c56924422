// Pages captured from a browser, or typed in the AddPageWindow.
#include "organize/failed_write.h"
#include "organize/item_commands.h"
#include "organize/questions.h"
#include "organize/section_commands.h"
#include "platform/page_picker.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "views/link_views.h"

namespace marvolt {

void ItemCommands::CapturePage(const QPoint& globalPos) {
  // An Ignored pick ends here without showing the window; a plain window brings only its title, a
  // page brings its address too.
  const platform::PickedWindow picked = env_.picker.PickAt(globalPos);
  switch (picked.kind) {
    case platform::PickedWindow::Kind::Ignored:
      return;
    case platform::PickedWindow::Kind::Window:
      // The address stays whatever it was.
      pending_.title = picked.title;
      break;
    case platform::PickedWindow::Kind::Page:
      pending_.address = picked.address;
      pending_.title = picked.title;
      break;
  }
  // shownByCapture keeps StorePage from showing the window a second time, and confirmed is reset
  // so only a press in this window counts.
  pending_.shownByCapture = true;
  pending_.confirmed = false;
  env_.showAddPageWindow(pending_);
  // With no section the user is asked to add one. Storing goes ahead only if a section now exists
  // and the title is set and confirmed.
  if (c_.views.GroupCount() == 0) {
    c_.questions.Message(QStringLiteral("还没有栏目,请添加"), QStringLiteral("信息："), box::kOk);
    env_.sections.AddSection();
  }
  // Without a section the page would be stored where no section shows it.
  if (c_.views.GroupCount() > 0 && !pending_.title.isEmpty() && pending_.confirmed) StorePage();
  pending_.shownByCapture = false;
}

void ItemCommands::AddWebAddress() { StorePage(); }

void ItemCommands::StorePage() {
  if (!pending_.shownByCapture) env_.showAddPageWindow(pending_);
  if (!pending_.confirmed || pending_.title.isEmpty()) return;
  const QString category = c_.views.CurrentCategory();
  const QString section = c_.views.CurrentSection();
  // The row appears with the typed title at once, and the name is made unique afterwards.
  const int row = c_.views.AppendItemRow(pending_.title, env_.webIconFile, views::LinkViews::RowIcon::Web);
  const QString name = UniqueName(pending_.title);
  if (env_.waitHandlingMessages) env_.waitHandlingMessages(std::chrono::milliseconds(300));
  // Another section may be on screen after the wait.
  if (c_.views.CurrentCategory() == category && c_.views.CurrentSection() == section &&
      c_.views.RowText(row) == pending_.title) {
    c_.views.SetRowText(row, name);
  }
  const bool stored = c_.store.Execute(store::sql::InsertItem(category.toStdString(), section.toStdString(),
                                                              name.toStdString(), pending_.address.toStdString(),
                                                              pending_.note.toStdString()));
  // The address is cleared whether or not the insert succeeds; a failure reports and reloads the
  // views.
  pending_.address.clear();
  if (!stored) ReportFailed(QStringLiteral("数据失败"));
}

}  // namespace marvolt
