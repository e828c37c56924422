#pragma once
// SkinMenu: the layer's popup menu. It holds entries; PopupAt opens a
// borderless popup window with a SkinHost on it, one entry control per entry,
// and runs a nested event loop until the whole menu tree has closed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <type_traits>
#include <vector>

#include "skin/skin_colour.h"
#include "skin/skin_paint.h"

class QWidget;

namespace marvolt::skin {

enum MenuItemKind : int { kItemCommand = 0, kItemSeparator = 1, kItemSubmenu = 2 };
enum MenuItemState : int { kItemNormal = 0, kItemChecked = 4, kItemDisabled = -1 };
inline constexpr Argb kDefaultMenuTextColour = 0xD2000000;

// What an entry does: a routine (command mode 0), a command number (command
// mode non-zero, handed to the owner host's command handler) or, for a
// submenu entry, the Handle of the menu to open.
class MenuAction {
 public:
  MenuAction() = default;
  MenuAction(int value) : value_(value) {}  // NOLINT: a handle or a command number reads naturally
  template <class F, std::enable_if_t<std::is_invocable_v<F&> && !std::is_integral_v<F>, int> = 0>
  MenuAction(F routine) : routine_(std::move(routine)) {}  // NOLINT
  const std::function<void()>& Routine() const { return routine_; }
  int Value() const { return value_; }

 private:
  std::function<void()> routine_;
  int value_ = 0;
};

struct SkinMenuItem {
  QString text{};
  QByteArray icon{};  // a complete image file; empty: none
  MenuItemState state = kItemNormal;
  MenuItemKind kind = kItemCommand;
  int commandMode = 0;  // 0: the action is a routine; else a command number
  MenuAction action{};
  Argb textColour = kDefaultMenuTextColour;
  TextEffect effect = kEffectNone;
  Argb effectColour = 0;  // 0: automatic
};

// Waits of the submenu logic; tests may shorten them.
struct MenuTimings {
  int hoverMs = 500;
  int recheckMs = 300;
};

class SkinMenu {
 public:
  SkinMenu();
  ~SkinMenu();
  SkinMenu(const SkinMenu&) = delete;
  SkinMenu& operator=(const SkinMenu&) = delete;

  // A command entry whose action runs when it is chosen.
  void AddCommand(const QString& text, const QByteArray& icon, MenuAction action,
                  Argb textColour = kDefaultMenuTextColour, TextEffect effect = kEffectNone);
  // A separator line.
  void AddSeparator();
  // An entry opening the menu whose Handle() is submenuHandle.
  void AddSubmenu(const QString& text, const QByteArray& icon, int submenuHandle,
                  Argb textColour = kDefaultMenuTextColour, TextEffect effect = kEffectNone);
  // Any entry: checked or disabled ones, command numbers.
  void AddItem(SkinMenuItem item);
  // 1-based; false outside 1..Count().
  bool RemoveItem(int index);
  void Clear();
  // Deep copy of another menu's entries and minimum width.
  void CopyFrom(const SkinMenu& other);

  int Count() const { return int(items_.size()); }
  bool IsValidIndex(int index) const { return index >= 1 && index <= Count(); }
  // 1-based; index must be valid.
  const SkinMenuItem& Item(int index) const { return items_[size_t(index - 1)]; }
  MenuItemState ItemState(int index) const;
  bool SetItemState(int index, MenuItemState state);
  QString ItemText(int index) const;
  bool SetItemText(int index, const QString& text);

  // 0: sized to the texts; 1..49 is raised to 50.
  void SetMinimumWidth(int width) { minimumWidth_ = width; }
  int MinimumWidth() const { return minimumWidth_; }

  // The reference stored as a submenu entry's action.
  int Handle() const { return handle_; }
  static SkinMenu* FromHandle(int handle);

  // Pops the menu up at (x, y) in screen coordinates (0, 0: at the cursor)
  // and returns when the menu tree has closed; an entry's action has run by
  // then.
  void PopupAt(QWidget* owner, int x = 0, int y = 0);
  void PopupAt(int x, int y, QWidget* owner) { PopupAt(owner, x, y); }
  // Opens this menu as the submenu of an open menu window (the layer calls it).
  void PopupAsSubmenu(QWidget* parentMenuWindow);

  // The open menu windows, root first.
  static QList<QWidget*> OpenPopups();
  static void SetTimings(const MenuTimings& timings);
  static MenuTimings Timings();

 private:
  std::vector<SkinMenuItem> items_;
  int minimumWidth_ = 0;
  int handle_;
};

}  // namespace marvolt::skin
