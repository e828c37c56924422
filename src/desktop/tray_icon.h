#pragma once
// The program's icon in the notification area ("tray"): placed when the
// settings want it, switched by the command "隐藏/显示托盘", and every mouse
// event on it opens the CommandMenu.
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QTimer;

namespace marvolt {
class Questions;
class SettingsFile;
}  // namespace marvolt

namespace marvolt::desktop {

// The kinds of TrayMouseEvent.
inline constexpr int kTrayLeftUp = 1;
inline constexpr int kTrayDoubleClick = 2;
inline constexpr int kTrayContext = 3;
// The memory trim's period once the window has gone to the tray.
inline constexpr int kTrayTrimIntervalMs = 60000;

struct TrayEnv {
  const SettingsFile& settings;
  Questions& questions;
  // The main window's 时钟_内存优化.
  QTimer& trimTimer;
  // Opens the CommandMenu at the mouse cursor, owned by the main window.
  std::function<void()> openCommandMenu;
};

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  explicit TrayIcon(TrayEnv env, QObject* parent = nullptr);
  ~TrayIcon() override;

  // Places the icon when [外观] 托盘图标 is "显示"; else does nothing.
  void PlaceTrayIconIfWanted();
  // After the main window was minimised and hidden: with the icon wanted it
  // is placed and the memory trim slows down for good.
  void TrayOnMinimise();
  // "隐藏/显示托盘": removes or places the icon and writes the other value.
  // The main window's visibility does not change.
  void ToggleTrayIconCommand();
  // A mouse event on the icon, of one of the kinds above.
  void TrayMouseEvent(int kind);

  bool IsPlaced() const;
  // The system's tray icon object; null until first placed.
  QSystemTrayIcon* SystemIcon() const { return icon_.get(); }

 private:
  bool Wanted() const;
  void Place();
  void Remove();
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  TrayEnv env_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace marvolt::desktop
