/*
 * Puts the MenuCommands handlers into the four skin menus. Each entry gets its text, an image read
 * from disk, a colour and the glow effect, and it runs its handler when picked. The AboutSubmenu
 * is filled before the CommandMenu takes it as a submenu by its handle.
 */
#include "app/command_menus.h"

#include "app/program_objects.h"
#include "skin/skin_colour.h"

namespace marvolt {
namespace {

// Copies the handler into the action, so the MenuCommands passed in may go away afterwards. An
// empty handler makes a picked entry do nothing instead of throwing std::bad_function_call.
skin::MenuAction Run(const std::function<void()>& command) {
  return skin::MenuAction([command] {
    if (command) command();
  });
}

// Every entry reads "menu_exit.png" anew.
void AddEntry(skin::SkinMenu& menu, const char* text, const std::function<void()>& command,
              skin::Argb colour = skin::kDefaultMenuTextColour) {
  menu.AddCommand(QString::fromUtf8(text), ReadFileBytes(QStringLiteral("menu_exit.png")), Run(command), colour,
                  skin::kEffectGlow);
}

}  // namespace

void FillCommandMenus(ProgramObjects& objects, const MenuCommands& commands) {
  // Only the open entry and the two delete entries get these colours; every other entry keeps the
  // default menu text colour.
  const skin::Argb blue = skin::SkinColour(0xC06000, 210);
  const skin::Argb red = skin::SkinColour(0x0000FF, 210);

  AddEntry(objects.ItemMenu, "打开", commands.OpenItem, blue);
  AddEntry(objects.ItemMenu, "删除", commands.DeleteItem, red);
  AddEntry(objects.ItemMenu, "修改/查看", commands.EditItem);
  AddEntry(objects.ItemMenu, "添加加网址", commands.AddWebAddress);
  AddEntry(objects.ItemMenu, "复制", commands.CopyItem);
  AddEntry(objects.ItemMenu, "剪切", commands.CutItem);
  AddEntry(objects.ItemMenu, "粘贴", commands.PasteItem);
  AddEntry(objects.ItemMenu, "复制地址", commands.CopyAddress);
  AddEntry(objects.ItemMenu, "浏览路径", commands.BrowsePath);
  AddEntry(objects.ItemMenu, "移动位置", commands.ShowMoveControl);
  AddEntry(objects.ItemMenu, "创建桌面快捷方式", commands.CreateDesktopShortcut);

  AddEntry(objects.SectionMenu, "添加分栏)", commands.AddSection);
  AddEntry(objects.SectionMenu, "删除分栏)", commands.DeleteSection, red);
  AddEntry(objects.SectionMenu, "修改分栏标题)", commands.RenameSection);
  AddEntry(objects.SectionMenu, "搜索)", commands.OpenSearch);
  AddEntry(objects.SectionMenu, "上移)", commands.MoveSectionUp);
  AddEntry(objects.SectionMenu, "下移)", commands.MoveSectionDown);

  AddEntry(objects.AboutSubmenu, "关于本软件", commands.ShowAboutWindow);
  AddEntry(objects.AboutSubmenu, "查看教程", commands.OpenTutorialPage);
  AddEntry(objects.AboutSubmenu, "检测更新", commands.CheckForUpdateCommand);
  AddEntry(objects.AboutSubmenu, "官方网站", commands.OpenMakerHomePage);
  AddEntry(objects.AboutSubmenu, "创建桌面图标", commands.EnsureDesktopShortcut);

  AddEntry(objects.CommandMenu, "设置皮肤", commands.SetSkin);
  AddEntry(objects.CommandMenu, "隐藏/显示托盘", commands.ToggleTrayIcon);
  AddEntry(objects.CommandMenu, "设置热键", commands.OpenHotkeyWindow);
  // The about entries show up as a submenu of the CommandMenu, with no image and a colour of their
  // own.
  objects.CommandMenu.AddSubmenu(QStringLiteral("关于"), QByteArray(), objects.AboutSubmenu.Handle(),
                                 skin::SkinColour(0xFF8080, 255));
  AddEntry(objects.CommandMenu, "退出本软件", commands.ExitProgram);
  // The separator sets the show-window entry apart, below exit.
  objects.CommandMenu.AddSeparator();
  AddEntry(objects.CommandMenu, "显示软件窗口", commands.ShowMainWindow);
}

}  // namespace marvolt
