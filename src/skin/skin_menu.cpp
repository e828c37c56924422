/*
 * Stores menu entries and records every live menu in a static map keyed by an integer handle, so a
 * submenu entry can name its menu by number and FromHandle can find it. Entry accessors take
 * 1-based indices and report a bad index with false or a default value. Popping up hands the
 * entries to a MenuPopup whose run returns when the menu closes. The timings are one setting
 * shared by all menus.
 */
#include "skin/skin_menu.h"

#include <map>

#include "skin/menu_popup.h"

namespace marvolt::skin {

namespace {
std::map<int, SkinMenu*>& Registry() {
  static std::map<int, SkinMenu*> menus;
  return menus;
}
// Handles start at 1 and are never reused, so FromHandle(0) always yields null.
int g_nextHandle = 1;
MenuTimings g_timings;
}  // namespace

SkinMenu::SkinMenu() : handle_(g_nextHandle++) {
  // The menu is registered here and erased in the destructor; copying is deleted, so the stored
  // pointer always names a live menu.
  Registry()[handle_] = this;
}

SkinMenu::~SkinMenu() {
  Registry().erase(handle_);
}

SkinMenu* SkinMenu::FromHandle(int handle) {
  auto it = Registry().find(handle);
  return it == Registry().end() ? nullptr : it->second;
}

void SkinMenu::AddItem(SkinMenuItem item) {
  items_.push_back(std::move(item));
}

void SkinMenu::AddCommand(const QString& text, const QByteArray& icon, MenuAction action, Argb textColour,
                          TextEffect effect) {
  AddItem({.text = text, .icon = icon, .action = std::move(action), .textColour = textColour, .effect = effect});
}

void SkinMenu::AddSeparator() {
  AddItem({.kind = kItemSeparator});
}

void SkinMenu::AddSubmenu(const QString& text, const QByteArray& icon, int submenuHandle, Argb textColour,
                          TextEffect effect) {
  AddItem({.text = text,
           .icon = icon,
           .kind = kItemSubmenu,
           .action = MenuAction(submenuHandle),
           .textColour = textColour,
           .effect = effect});
}

bool SkinMenu::RemoveItem(int index) {
  if (!IsValidIndex(index)) return false;
  // Converts the index to 0-based: RemoveItem(2) erases items_[1], and every later entry moves
  // down by one index.
  items_.erase(items_.begin() + (index - 1));
  return true;
}

void SkinMenu::Clear() {
  items_.clear();
  // Clearing also drops the minimum width back to 0, so the menu is sized to its texts again.
  minimumWidth_ = 0;
}

void SkinMenu::CopyFrom(const SkinMenu& other) {
  if (&other == this) return;
  items_ = other.items_;
  minimumWidth_ = other.minimumWidth_;
}

MenuItemState SkinMenu::ItemState(int index) const {
  // An invalid index reads as kItemNormal, the same answer as a valid plain entry gives.
  return IsValidIndex(index) ? Item(index).state : kItemNormal;
}

bool SkinMenu::SetItemState(int index, MenuItemState state) {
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

void SkinMenu::PopupAt(QWidget* owner, int x, int y) {
  MenuPopup level(items_, minimumWidth_, owner, nullptr);
  level.RunRoot(x, y);
}

void SkinMenu::PopupAsSubmenu(QWidget* parentMenuWindow) {
  // Nothing opens unless the parent window belongs to a MenuPopup; the submenu level gets minimum
  // width 0 and no owner.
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
