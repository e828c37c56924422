#pragma once
// One entry control of an open menu window (type 20).
#include <QImage>

#include "skin/skin_control.h"
#include "skin/skin_menu.h"

namespace marvolt::skin {

class MenuPopup;

class MenuEntry : public SkinControl {
  Q_OBJECT
 public:
  MenuEntry(SkinHost* host, MenuPopup* popup, const QRect& rect, const SkinMenuItem& item);
  const SkinMenuItem& Item() const { return item_; }
  bool IsSeparator() const { return item_.kind == kItemSeparator; }
  bool IsSubmenuEntry() const { return item_.kind == kItemSubmenu; }
  // Hot: under the mouse, or the open submenu's entry (the focused one).
  bool IsHot() const;
  // The colour the text is drawn in now.
  Argb CurrentTextColour() const;
  bool HasIcon() const { return !icon_.isNull(); }
  void Paint(QPainter& painter) override;

 protected:
  bool HandleEvent(int code, qintptr wParam, qintptr lParam) override;

 private:
  MenuPopup* popup_;
  SkinMenuItem item_;
  QImage icon_;
};

}  // namespace marvolt::skin
