#pragma once
// The contents of the four menus through which every command is reached.
#include <QByteArray>
#include <QString>
#include <functional>

namespace marvolt {

struct ProgramObjects;

// The handlers the entries run; an empty one does nothing.
struct MenuCommands {
  std::function<void()> OpenItem, DeleteItem, EditItem, AddWebAddress, CopyItem, CutItem, PasteItem,
      CopyAddress, BrowsePath, ShowMoveControl, CreateDesktopShortcut;
  std::function<void()> AddSection, DeleteSection, RenameSection, OpenSearch, MoveSectionUp, MoveSectionDown;
  std::function<void()> ShowAboutWindow, OpenTutorialPage, CheckForUpdateCommand, OpenMakerHomePage,
      EnsureDesktopShortcut;
  std::function<void()> SetSkin, ToggleTrayIcon, OpenHotkeyWindow, ExitProgram, ShowMainWindow;
};

// A file's bytes, empty when it cannot be read. The menu and search images
// are read this way by bare name, from the current directory.
QByteArray ReadFileBytes(const QString& path);

// Fills the ItemMenu, the SectionMenu, the AboutSubmenu and the CommandMenu,
// in this order.
void FillCommandMenus(ProgramObjects& objects, const MenuCommands& commands);

}  // namespace marvolt
