#include "app/command_menus.h"

#include <QFile>

#include "app/program_objects.h"
#include "skin/skin_colour.h"

namespace marvolt {
namespace {

constexpr int kGlow = 3;

skin::MenuAction Run(const std::function<void()>& command) {
  return skin::MenuAction([command] {
    if (command) command();
  });
}

// Every entry reads "menu_exit.png" anew.
void AddEntry(skin::SkinMenu& menu, const char* text, const std::function<void()>& command,
              skin::Argb colour = skin::kDefaultMenuTextColour) {
  menu.AddItem(QString::fromUtf8(text), ReadFileBytes(QStringLiteral("menu_exit.png")), skin::kItemNormal, skin::kItemCommand, 0, Run(command), colour,
               kGlow, 0);
}

}  // namespace

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FillCommandMenus(ProgramObjects& o, const MenuCommands& c) {
  const skin::Argb blue = skin::SkinColour(0xC06000, 210);
  const skin::Argb red = skin::SkinColour(0x0000FF, 210);

  AddEntry(o.ItemMenu, "打开", c.OpenItem, blue);
  AddEntry(o.ItemMenu, "删除", c.DeleteItem, red);
  AddEntry(o.ItemMenu, "修改/查看", c.EditItem);
  AddEntry(o.ItemMenu, "添加加网址", c.AddWebAddress);
  AddEntry(o.ItemMenu, "复制", c.CopyItem);
  AddEntry(o.ItemMenu, "剪切", c.CutItem);
  AddEntry(o.ItemMenu, "粘贴", c.PasteItem);
  AddEntry(o.ItemMenu, "复制地址", c.CopyAddress);
  AddEntry(o.ItemMenu, "浏览路径", c.BrowsePath);
  AddEntry(o.ItemMenu, "移动位置", c.ShowMoveControl);
  AddEntry(o.ItemMenu, "创建桌面快捷方式", c.CreateDesktopShortcut);

  AddEntry(o.SectionMenu, "添加分栏)", c.AddSection);
  AddEntry(o.SectionMenu, "删除分栏)", c.DeleteSection, red);
  AddEntry(o.SectionMenu, "修改分栏标题)", c.RenameSection);
  AddEntry(o.SectionMenu, "搜索)", c.OpenSearch);
  AddEntry(o.SectionMenu, "上移)", c.MoveSectionUp);
  AddEntry(o.SectionMenu, "下移)", c.MoveSectionDown);

  AddEntry(o.AboutSubmenu, "关于本软件", c.ShowAboutWindow);
  AddEntry(o.AboutSubmenu, "查看教程", c.OpenTutorialPage);
  AddEntry(o.AboutSubmenu, "检测更新", c.CheckForUpdateCommand);
  AddEntry(o.AboutSubmenu, "官方网站", c.OpenMakerHomePage);
  AddEntry(o.AboutSubmenu, "创建桌面图标", c.EnsureDesktopShortcut);

  AddEntry(o.CommandMenu, "设置皮肤", c.SetSkin);
  AddEntry(o.CommandMenu, "隐藏/显示托盘", c.ToggleTrayIcon);
  AddEntry(o.CommandMenu, "设置热键", c.OpenHotkeyWindow);
  o.CommandMenu.AddItem(QStringLiteral("关于"), QByteArray(), skin::kItemNormal, skin::kItemSubmenu, 0,
                        skin::MenuAction(o.AboutSubmenu.Handle()), skin::SkinColour(0xFF8080, 255), 0, 0);
  AddEntry(o.CommandMenu, "退出本软件", c.ExitProgram);
  o.CommandMenu.AddItem(QString(), QByteArray(), skin::kItemNormal, skin::kItemSeparator, 0, skin::MenuAction(),
                        skin::kDefaultMenuTextColour, 0, 0);
  AddEntry(o.CommandMenu, "显示软件窗口", c.ShowMainWindow);
}

}  // namespace marvolt
