#pragma once
// One open level of a menu tree: its window, host and entry controls, and
// the nested loop that lasts until the window is destroyed.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QMouseEvent;
#include <vector>

#include "skin/skin_menu.h"

namespace marvolt::skin {

class SkinHost;
class SkinControl;
class MenuEntry;

class MenuPopup : public QObject {
  Q_OBJECT
 public:
  // Root: owner may be null. Submenu: parent is the open level below.
  MenuPopup(std::vector<SkinMenuItem> items, int minimumWidth, QWidget* owner, MenuPopup* parent);
  ~MenuPopup() override;

  // Root level at (x, y) (0, 0: the cursor). Returns when the tree closed.
  void RunRoot(int x, int y);
  // Submenu of parent's focused entry; returns at once when there is none.
  void RunSubmenu();

  QWidget* Window() const { return window_; }
  SkinHost* Host() const { return host_.get(); }
  MenuPopup* Parent() const { return parent_; }
  MenuPopup* Root();
  QWidget* Owner() const { return owner_; }

  // Entry events.
  void OnEntryEnter(MenuEntry* entry);
  void OnEntryTimer(MenuEntry* entry);
  void OnEntryClick(MenuEntry* entry);

  static MenuPopup* ForWindow(const QWidget* window);
  static QList<QWidget*> OpenWindows();

 private:
  bool Build(QWidget* parentWidget, QPoint topLeft, QSize size, bool submenu, bool toLeft);
  void Loop();
  void SubmenuCheck(MenuEntry* entry, bool forcing);
  void RunCommand(MenuEntry* entry);
  int Hook(QWidget* window, QEvent* event);
  int ForwardMouse(QWidget* window, QEvent* event);
  // The menu window of this tree under global, not counting fully
  // transparent pixels.
  QWidget* TreeWindowAt(QPoint global);
  // Hands a press outside the tree to the window below; returns that window.
  QWidget* PassOutside(const QMouseEvent& event, QPoint global);
  std::vector<MenuPopup*> TreeLevels();  // deepest first
  void PostClose(QWidget* window);

  std::vector<SkinMenuItem> items_;
  int minimumWidth_;
  QPointer<QWidget> owner_;
  MenuPopup* parent_;
  QPointer<QWidget> window_;
  std::unique_ptr<SkinHost> host_;
  QPointer<QWidget> sub_;
  QPointer<SkinControl> act_;
  // The window the pointer was last over, and the one holding the press.
  QPointer<QWidget> lastPointerWindow_;
  QPointer<QWidget> captureWindow_;
  // The window below the tree that got a press from outside it.
  QPointer<QWidget> passedTo_;
};

}  // namespace marvolt::skin
