#include "skin/skin_menu.h"

#include <map>

#include "skin/menu_popup.h"

namespace marvolt::skin {

namespace {
std::map<int, SkinMenu*>& Registry() {
  static std::map<int, SkinMenu*> menus;
  return menus;
}
int g_nextHandle = 1;
MenuTimings g_timings;
}  // namespace

SkinMenu::SkinMenu() : handle_(g_nextHandle++) {
  Registry()[handle_] = this;
}

SkinMenu::~SkinMenu() {
  Registry().erase(handle_);
}

SkinMenu* SkinMenu::FromHandle(int handle) {
  auto it = Registry().find(handle);
  return it == Registry().end() ? nullptr : it->second;
}

void SkinMenu::AddItem(const QString& text, const QByteArray& icon, int state, int kind, int commandMode,
                       MenuAction action, Argb textColour, int effect, Argb effectColour) {
  SkinMenuItem item;
  item.text = text;
  item.icon = icon;
  item.state = state;
  item.kind = kind;
  item.commandMode = commandMode;
  item.action = std::move(action);
  item.textColour = textColour;
  item.effect = effect;
  item.effectColour = effectColour;
  items_.push_back(std::move(item));
}

void SkinMenu::AddCommand(const QString& text, const QByteArray& icon, MenuAction action, Argb textColour, int effect) {
  AddItem(text, icon, kItemNormal, kItemCommand, 0, std::move(action), textColour, effect);
}

void SkinMenu::AddSeparator() {
  AddItem(QString(), QByteArray(), kItemNormal, kItemSeparator);
}

void SkinMenu::AddSubmenu(const QString& text, const QByteArray& icon, int submenuHandle, Argb textColour,
                          int effect) {
  AddItem(text, icon, kItemNormal, kItemSubmenu, 0, MenuAction(submenuHandle), textColour, effect);
}

bool SkinMenu::RemoveItem(int index) {
  if (!IsValidIndex(index)) return false;
  items_.erase(items_.begin() + (index - 1));
  return true;
}

void SkinMenu::Clear() {
  items_.clear();
  minimumWidth_ = 0;
}

void SkinMenu::CopyFrom(const SkinMenu& other) {
  if (&other == this) return;
  items_ = other.items_;
  minimumWidth_ = other.minimumWidth_;
}

int SkinMenu::ItemState(int index) const {
  return IsValidIndex(index) ? Item(index).state : 0;
}

bool SkinMenu::SetItemState(int index, int state) {
  if (!IsValidIndex(index)) return false;
  items_[size_t(index - 1)].state = state;
  return true;
}

QString SkinMenu::ItemText(int index) const {
  return IsValidIndex(index) ? Item(index).text : QString();
}

bool SkinMenu::SetItemText(int index, const QString& text) {
  if (!IsValidIndex(index)) return false;
  items_[size_t(index - 1)].text = text;
  return true;
}

QByteArray SkinMenu::ItemIcon(int index) const {
  return IsValidIndex(index) ? Item(index).icon : QByteArray();
}

bool SkinMenu::SetItemIcon(int index, const QByteArray& icon) {
  if (!IsValidIndex(index)) return false;
  items_[size_t(index - 1)].icon = icon;
  return true;
}

void SkinMenu::PopupAt(QWidget* owner, int x, int y) {
  MenuPopup level(items_, minimumWidth_, owner, nullptr);
  level.RunRoot(x, y);
}

void SkinMenu::PopupAsSubmenu(QWidget* parentMenuWindow) {
  MenuPopup* parent = MenuPopup::ForWindow(parentMenuWindow);
  if (!parent) return;
  MenuPopup level(items_, 0, nullptr, parent);
  level.RunSubmenu();
}

QList<QWidget*> SkinMenu::OpenPopups() {
  return MenuPopup::OpenWindows();
}

void SkinMenu::SetTimings(const MenuTimings& timings) {
  g_timings = timings;
}

MenuTimings SkinMenu::Timings() {
  return g_timings;
}

}  // namespace marvolt::skin
