#pragma once
// The contents of the four menus through which every command is reached.
#include <QByteArray>
#include <QString>
#include <functional>

#include "skin/file_bytes.h"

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

// The menu and search images are read by bare name, from the current
// directory, with the layer's file reader.
using skin::ReadFileBytes;

// Fills the ItemMenu, the SectionMenu, the AboutSubmenu and the CommandMenu,
// in this order.
void FillCommandMenus(ProgramObjects& objects, const MenuCommands& commands);

}  // namespace marvolt
