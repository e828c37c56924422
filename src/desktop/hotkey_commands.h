#pragma once
// The call-out hotkey: registered at start from [热键], changed in the
// HotkeyWindow, and each press hides the main window or calls it out.
#include <QString>
#include <functional>

class QWidget;

namespace marvolt {
class Questions;
class SettingsFile;
namespace platform {
class GlobalHotkey;
}  // namespace platform
}  // namespace marvolt

namespace marvolt::desktop {

class TrayIcon;
class HotkeyCommands;

// Hotkey identifiers are handed out from here on, one per attempt.
inline constexpr int kFirstHotkeyId = 33001;

// A combination as the HotkeyWindow builds it.
struct HotkeyChoice {
  int modifiers = 0;  // platform::kHotkeyControl | kHotkeyShift | kHotkeyAlt
  int key = 0;        // the character code of the key's letter
  QString text;       // e.g. "Ctrl+Alt+Q"
};

struct HotkeyEnv {
  platform::GlobalHotkey& hotkey;
  const SettingsFile& settings;
  Questions& questions;
  TrayIcon& tray;
  // The main window, which the hotkey hides and calls out.
  QWidget& window;
  // Makes the main window visible in its normal state (not minimised).
  std::function<void()> showMainWindow;
  std::function<void(bool onTop)> setAlwaysOnTop;
  // Shows the HotkeyWindow modally; empty: the real window, over `window`.
  std::function<void(HotkeyCommands&)> runHotkeyWindow;
};

class HotkeyCommands {
 public:
  explicit HotkeyCommands(HotkeyEnv env);
  ~HotkeyCommands();
  HotkeyCommands(const HotkeyCommands&) = delete;
  HotkeyCommands& operator=(const HotkeyCommands&) = delete;

  // Registers [热键]'s combination; a failure is reported with its text.
  void RegisterHotkeyAtStart();
  // A press of the hotkey `id`: hides a visible main window (then the tray
  // icon, when wanted, is the way back), calls out a hidden one.
  void ToggleMainWindowOnHotkey(int id);
  // "设置热键": the HotkeyWindow, with always-on-top off while it is open.
  void OpenHotkeyWindowCommand();
  // The HotkeyWindow's "确定" once its boxes are valid: releases the old
  // hotkey, registers the new one and, on success only, stores it in
  // [热键]. True when the window may close.
  bool ApplyHotkey(const HotkeyChoice& choice);

  int HotkeyId() const { return hotkeyId_; }
  bool HotkeyRegistered() const { return hotkeyRegistered_; }
  const SettingsFile& Settings() const { return env_.settings; }
  Questions& Ask() { return env_.questions; }

 private:
  // Registers under the next identifier; the identifier, or 0 on failure.
  int RegisterNext(int modifiers, int key);
  void Inform(const QString& text);

  HotkeyEnv env_;
  int nextId_ = kFirstHotkeyId;
  int hotkeyId_ = 0;
  bool hotkeyRegistered_ = false;
};

}  // namespace marvolt::desktop
