// Moving an item up or down in its section.
#include "organize/failed_write.h"
#include "organize/item_commands.h"
#include "organize/questions.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "store/transaction.h"
#include "text/number.h"
#include "views/link_views.h"

namespace marvolt {

void ItemCommands::ShowMoveControl() {
  // Places the control below the current section's header. With section index 1, header height 20
  // and list height 200, top is 2*20 + 100 + 30 = 170.
  const double top = (c_.views.CurrentSectionIndex() + 1) * c_.views.GroupHeaderHeight() +
                     c_.views.ListHeight() / 2.0 + 30;
  if (env_.showMoveControl) env_.showMoveControl(static_cast<int>(top));
}

// Reads the item's stored position text, adds delta and writes it back; returns false when the
// read query or the write fails.
bool ItemCommands::ShiftItemPosition(int row, int delta) {
  const std::string category = c_.views.CurrentCategory().toStdString();
  const std::string section = c_.views.CurrentSection().toStdString();
  const std::string name = c_.views.RowText(row).toStdString();
  if (!c_.store.Open(store::sql::SelectItem(category, section, name))) return false;
  c_.store.MoveFirst();
  const std::string position = c_.store.ReadText("位置标识");
  c_.store.Close();
  const std::int64_t shifted = text::TextToInt(position) + delta;
  return c_.store.Execute(store::sql::SetItemPosition(category, section, name, shifted));
}

void ItemCommands::MoveItem(int from, int to) {
  // The list moves first, so afterwards row "to" holds the moved item and row "from" its former
  // neighbour. Moving row 3 up shifts the moved item by -1 and the neighbour by +1.
  c_.views.MoveRow(from, to);
  c_.views.SetRowIcon(to, AddressOfSelected());
  // Both places change together or not at all.
  store::Transaction transaction(c_.store);
  // Commit runs only when both shifts succeed; any failure reports and reloads the views from the
  // store.
  if (!ShiftItemPosition(to, to < from ? -1 : 1) || !ShiftItemPosition(from, to < from ? 1 : -1) ||
      !transaction.Commit()) {
    ReportFailed();
  }
}

void ItemCommands::MoveItemUp() {
  const int row = c_.views.CurrentRow();
  if (row < 0) return;
  if (row == 0) {
    c_.views.SetRowIcon(0, AddressOfSelected());
    c_.questions.Message(QStringLiteral("到顶了"), QStringLiteral("信息："), box::kOk);
    return;
  }
  MoveItem(row, row - 1);
}

void ItemCommands::MoveItemDown() {
  const int row = c_.views.CurrentRow();
  if (row < 0) return;
  if (row == c_.views.RowCount() - 1) {
    c_.views.SetRowIcon(row, AddressOfSelected());
    c_.questions.Message(QStringLiteral("到底了"), QStringLiteral("信息："), box::kOk);
    return;
  }
  MoveItem(row, row + 1);
}

}  // namespace marvolt
