#pragma once
// Everything done to single items: adding them from drops, captures and
// pastes, and the item menu's commands. Each acts on the current row of the
// open section; the store is written first, then the list.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

#include "organize/command_context.h"
#include "organize/pending_page.h"

namespace marvolt {

class SectionCommands;
namespace platform {
class Shell;
class PagePicker;
}  // namespace platform
namespace widgets {
struct DroppedLink;
}

struct ItemEnv {
  SectionCommands& sections;
  platform::Shell& shell;
  platform::PagePicker& picker;
  // The user's desktop folder, asked when a shortcut is made.
  std::function<QString()> desktopFolder;
  // Shows the spin control with its top edge at y (main window coordinates).
  std::function<void(int top)> showMoveControl;
  std::function<void()> letMessagesRun;
  // Waits while window messages keep running.
  std::function<void(std::chrono::milliseconds)> waitHandlingMessages;
  // Shows the AddPageWindow modally for the pending page.
  std::function<void(PendingPage& page)> showAddPageWindow;
  // Files/w.ico of the program directory: the icon of every web page.
  QString webIconFile;
};

class ItemCommands {
 public:
  ItemCommands(CommandContext context, ItemEnv env) : c_(context), env_(std::move(env)) {}

  // Adding items
  void AddDroppedFiles(const QStringList& paths);
  void AddDroppedLinks(const QList<widgets::DroppedLink>& links);
  void AddLinkItem(const QString& address, const QString& name, const QString& note);
  // Whether an item of the current section has exactly this name.
  bool NameTaken(const QString& name) const;

  // Pages
  void CapturePage(const QPoint& globalPos);
  void AddWebAddress();
  void StorePage();

  // The item menu
  void OpenItem();
  void DeleteItem();
  void EditItem();
  void CopyItem();
  void CutItem();
  void PasteItem();
  void CopyAddress();
  void BrowsePath();
  void CreateDesktopShortcut();
  void ShowMoveControl();
  void MoveItemUp();
  void MoveItemDown();

  // The stored address of the current row; "" when none is selected or
  // stored.
  QString AddressOfSelected() const;
  PendingPage& Pending() { return pending_; }
  const CopyBuffer& Copied() const { return copied_; }

 private:
  struct DropTarget;
  void AddDroppedPath(DropTarget& target, QString path);
  void AddDroppedAddress(DropTarget& target, const QString& address, const QString& name);
  bool FlushDrop(DropTarget& target);
  bool EnsureSection(const QString& question);
  QString UniqueName(const QString& name) const;
  // Reads the current row's item into the copy buffer; false when no row is
  // selected or it is not stored.
  bool CopySelected();
  // Deletes the current row's item; false when nothing was deleted.
  bool DeleteSelected();
  [[nodiscard]] bool ShiftItemPosition(int row, int delta);
  void MoveItem(int from, int to);
  void Remind();
  void ReportFailed(const QString& whatFailed = {});

  CommandContext c_;
  ItemEnv env_;
  PendingPage pending_;
  CopyBuffer copied_;
  bool cutInProgress_ = false;
};

}  // namespace marvolt
