#pragma once
// Window-manager facilities the organizer needs beyond Qt: switching
// always-on-top without re-creating or hiding the window, and the X11 class
// name by which the organizer recognises its own windows.
#include <memory>

class QWidget;
class QByteArray;

namespace marvolt::platform {

class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual void SetAlwaysOnTop(QWidget& window, bool onTop) = 0;
  virtual bool IsAlwaysOnTop(const QWidget& window) const = 0;
  // Sets the X11 WM_CLASS (instance and class) of a top-level window.
  virtual void SetWindowClass(QWidget& window, const QByteArray& name) = 0;
};

// The X11 implementation when an X server is used, else one that only
// records the state (offscreen tests).
std::unique_ptr<WindowControl> CreateWindowControl();

}  // namespace marvolt::platform
