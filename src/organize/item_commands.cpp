// The item menu's commands on the current row.
#include "organize/item_commands.h"

#include <QClipboard>
#include <QGuiApplication>

#include "organize/failed_write.h"
#include "organize/questions.h"
#include "platform/open_address.h"
#include "platform/shell.h"
#include "platform/shortcut_files.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "text/path_pieces.h"
#include "views/link_views.h"

namespace marvolt {

// Shown by the commands that need a selected row when none is selected.
void ItemCommands::Remind() {
  c_.questions.Message(QStringLiteral("请选择要操作的网址"), QStringLiteral("提示"), box::kOk);
}

void ItemCommands::ReportFailed(const QString& whatFailed) { ReportFailedWrite(c_, whatFailed); }

// Looks up the current row by category, section and row text, and reads its stored address; no
// selection or a failed query gives an empty string.
QString ItemCommands::AddressOfSelected() const {
  const int row = c_.views.CurrentRow();
  if (row < 0) return {};
  if (!c_.store.Open(store::sql::SelectItem(c_.views.CurrentCategory().toStdString(),
                                            c_.views.CurrentSection().toStdString(),
                                            c_.views.RowText(row).toStdString()))) {
    return {};
  }
  c_.store.MoveFirst();
  const QString address = QString::fromStdString(c_.store.ReadText("项目路径"));
  c_.store.Close();
  return address;
}

void ItemCommands::OpenItem() { platform::OpenAddress(env_.shell, AddressOfSelected()); }

// Asks before deleting unless a cut is running. The store row is deleted first and the list row
// only once that succeeds; a failed delete reports and reloads the views.
bool ItemCommands::DeleteSelected() {
  const int row = c_.views.CurrentRow();
  if (row < 0) {
    Remind();
    return false;
  }
  const QString name = c_.views.RowText(row);
  // Always-on-top is off while the question is open, and it is restored whether the answer is OK
  // or not.
  c_.setAlwaysOnTop(false);
  if (!cutInProgress_) {
    const int answer = c_.questions.Message(
        QStringLiteral("您确认要删除  ") + name + QStringLiteral("    快捷方式吗"), QStringLiteral("信息："), box::kOkCancel);
    if (answer != box::kAnswerOk) {
      c_.setAlwaysOnTop(true);
      return false;
    }
  }
  c_.setAlwaysOnTop(true);
  if (!c_.store.Execute(store::sql::DeleteItem(c_.views.CurrentCategory().toStdString(),
                                               c_.views.CurrentSection().toStdString(), name.toStdString()))) {
    ReportFailed();
    return false;
  }
  c_.views.RemoveRow(row);
  return true;
}

// Drops whether anything was deleted, since the menu command needs no result.
void ItemCommands::DeleteItem() { (void)DeleteSelected(); }

void ItemCommands::EditItem() {
  const int row = c_.views.CurrentRow();
  if (row < 0) {
    Remind();
    return;
  }
  const QString old = c_.views.RowText(row);
  const std::string category = c_.views.CurrentCategory().toStdString();
  const std::string section = c_.views.CurrentSection().toStdString();
  // While the window is up, editing marks the pending page as an existing item. The address and
  // note start empty and stay empty when the item cannot be read.
  pending_.editing = true;
  pending_.title = old;
  pending_.address.clear();
  pending_.note.clear();
  if (c_.store.Open(store::sql::SelectItem(category, section, old.toStdString()))) {
    c_.store.MoveFirst();
    pending_.address = QString::fromStdString(c_.store.ReadText("项目路径"));
    pending_.note = QString::fromStdString(c_.store.ReadText("项目备注"));
    c_.store.Close();
  }
  env_.showAddPageWindow(pending_);
  pending_.editing = false;
  // A cancelled window leaves both the store and the list untouched.
  if (!pending_.confirmed) return;
  QString name = pending_.title;
  while (name != old && NameTaken(name)) name += QLatin1Char('_');
  if (!c_.store.Execute(store::sql::UpdateItem(category, section, old.toStdString(), name.toStdString(),
                                               pending_.address.toStdString(), pending_.note.toStdString()))) {
    ReportFailed(QStringLiteral("修改失败"));
    return;
  }
  // The row may have moved while the window was open.
  if (c_.views.RowText(row) == old) c_.views.SetRowText(row, name);
}

bool ItemCommands::CopySelected() {
  const int row = c_.views.CurrentRow();
  if (row < 0) return false;
  if (!c_.store.Open(store::sql::SelectItem(c_.views.CurrentCategory().toStdString(),
                                            c_.views.CurrentSection().toStdString(),
                                            c_.views.RowText(row).toStdString()))) {
    return false;
  }
  c_.store.MoveFirst();
  // An empty result leaves the copy buffer as it was and returns false.
  const bool found = !c_.store.AtEnd();
  if (found) {
    copied_.address = QString::fromStdString(c_.store.ReadText("项目路径"));
    copied_.name = QString::fromStdString(c_.store.ReadText("项目名"));
    copied_.note = QString::fromStdString(c_.store.ReadText("项目备注"));
  }
  c_.store.Close();
  return found;
}

void ItemCommands::CopyItem() { (void)CopySelected(); }

void ItemCommands::CutItem() {
  // Set for the whole cut so that DeleteSelected skips its confirmation.
  cutInProgress_ = true;
  // An item that could not be copied is never deleted; with no row selected
  // the delete still reminds the user.
  if (CopySelected() || c_.views.CurrentRow() < 0) (void)DeleteSelected();
  cutInProgress_ = false;
}

void ItemCommands::PasteItem() {
  if (copied_.name.isEmpty()) return;
  // An empty note becomes the placeholder in the buffer itself, so later pastes carry it too.
  if (copied_.note.isEmpty()) copied_.note = QStringLiteral("无");
  AddLinkItem(copied_.address, copied_.name, copied_.note);
}

void ItemCommands::CopyAddress() {
  if (c_.views.CurrentRow() < 0) {
    Remind();
    return;
  }
  // An address that is not stored copies an empty string.
  QGuiApplication::clipboard()->setText(AddressOfSelected());
}

void ItemCommands::BrowsePath() {
  // An empty local path, such as the one that follows from no selection, opens nothing.
  const QString path = platform::LocalPathOf(AddressOfSelected());
  if (!path.isEmpty()) env_.shell.ShowInFolder(path);
}

void ItemCommands::CreateDesktopShortcut() {
  const int row = c_.views.CurrentRow();
  if (row < 0) return;
  const QString address = AddressOfSelected();
  if (address.isEmpty()) return;
  // Without a desktopFolder function the folder is empty, and the write functions receive it that
  // way.
  const QString folder = env_.desktopFolder ? env_.desktopFolder() : QString();
  // https addresses are web addresses too, not paths to make a launcher of.
  const bool web = address.contains(QLatin1String("http:"), Qt::CaseInsensitive) ||
                   address.contains(QLatin1String("https:"), Qt::CaseInsensitive);
  // Web addresses get an internet shortcut named by the row text; all others get a launcher named
  // by the stem of the address.
  const platform::LauncherWrite written =
      web ? platform::WriteInternetShortcut(folder, c_.views.RowText(row), address)
          : platform::WriteLocalLauncher(folder, QString::fromStdString(text::Stem(address.toStdString())), address);
  // Success shows nothing; each of the two failures gets an exclamation box, and the second one
  // names the folder.
  switch (written) {
    case platform::LauncherWrite::Written:
      break;
    case platform::LauncherWrite::UnsafeName:
      c_.questions.Message(QStringLiteral("无法创建桌面快捷方式：这个名称不能用作文件名。"), QStringLiteral("信息："),
                           box::kOk | box::kIconExclamation);
      break;
    case platform::LauncherWrite::Failed:
      c_.questions.Message(QStringLiteral("无法创建桌面快捷方式：不能写入桌面文件夹 ") + folder,
                           QStringLiteral("信息："), box::kOk | box::kIconExclamation);
      break;
  }
}

}  // namespace marvolt
