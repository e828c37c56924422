#pragma once
// A system-wide hotkey: a key combination that reaches the organizer
// whichever window has the keyboard. Each registration carries an
// identifier the caller chooses; a press is reported with it.
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

namespace marvolt::platform {

// Modifier bits as the settings store them; a combination is their sum.
inline constexpr int kHotkeyControl = 1;
inline constexpr int kHotkeyShift = 2;
inline constexpr int kHotkeyAlt = 4;

class GlobalHotkey {
 public:
  virtual ~GlobalHotkey() = default;
  // Takes the combination for `id`. `key` is the stored key code: 65 to 90
  // for A to Z, which are also the letters' X keysyms. False when the key is
  // on no key of the keyboard, another program holds the combination, or
  // there is no X server (offscreen, Wayland); nothing is held then.
  [[nodiscard]] virtual bool Register(int id, int modifiers, int key) = 0;
  // Gives back what `id` holds; an id that holds nothing is ignored.
  virtual void Unregister(int id) = 0;
  // Runs on the UI thread, after the event that carried the press.
  virtual void SetPressHandler(std::function<void(int id)> handler) = 0;
  // Activates a window called out by a press: the window manager is asked
  // as for a user's request (with the press's time), so focus-stealing
  // prevention lets it through; without a window manager the window gets
  // the input focus. Waits for the window to be on screen.
  virtual void Activate(QWidget& window) = 0;
};

// XCB on the root window when the program talks to an X server; otherwise
// one whose every registration fails.
std::unique_ptr<GlobalHotkey> CreateGlobalHotkey();

}  // namespace marvolt::platform
