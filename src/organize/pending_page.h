#pragma once
// Process-wide records the page capture, the AddPageWindow and the item
// commands share.
#include <QString>

namespace marvolt {

struct PendingPage {
  QString title;
  QString address;
  QString note;
  // The user pressed the window's button.
  bool confirmed = false;
  // The window edits a stored item.
  bool editing = false;
  // The capture showed the window; storing must not show it again.
  bool shownByCapture = false;
};

// One copied item; a paste leaves it as it is, so it can be pasted again.
struct CopyBuffer {
  QString name;
  QString address;
  QString note;
};

}  // namespace marvolt
