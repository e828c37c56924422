#include "desktop/hotkey_commands.h"

#include <QWidget>
#include <string>

#include "desktop/hotkey_window.h"
#include "desktop/tray_icon.h"
#include "organize/questions.h"
#include "platform/global_hotkey.h"
#include "settings/settings_file.h"

namespace marvolt::desktop {
namespace key = settings::key;

HotkeyCommands::HotkeyCommands(HotkeyEnv env) : env_(std::move(env)) {
  env_.hotkey.SetPressHandler([this](int id) { ToggleMainWindowOnHotkey(id); });
}

HotkeyCommands::~HotkeyCommands() {
  env_.hotkey.SetPressHandler({});
  // The grab goes with the program, not only with its process.
  if (hotkeyId_ != 0) env_.hotkey.Unregister(hotkeyId_);
}

int HotkeyCommands::RegisterNext(int modifiers, int key) {
  // Every attempt takes an identifier, whether it succeeds or not.
  const int id = nextId_++;
  return env_.hotkey.Register(id, modifiers, key) ? id : 0;
}

void HotkeyCommands::Inform(const QString& text) {
  env_.questions.Message(text, QStringLiteral("信息："), box::kOk | box::kIconInformation | box::kTaskModal);
}

void HotkeyCommands::RegisterHotkeyAtStart() {
  const int modifiers = env_.settings.ReadInt(key::kHotkeyModifiers);
  const int letter = env_.settings.ReadInt(key::kHotkeyLetter);
  const QString text = QString::fromStdString(env_.settings.ReadText(key::kHotkeyText));
  hotkeyId_ = RegisterNext(modifiers, letter);
  if (hotkeyId_ != 0) {
    hotkeyRegistered_ = true;
    return;
  }
  Inform(QStringLiteral("注册热键") + text + QStringLiteral("失败请检查此热键是否已经被其它应用程序占用"));
}

void HotkeyCommands::ToggleMainWindowOnHotkey(int id) {
  if (id == 0 || id != hotkeyId_) return;
  QWidget& window = env_.window;
  if (window.isVisible()) {
    window.hide();
    env_.tray.PlaceTrayIconIfWanted();
    return;
  }
  if (env_.showMainWindow) env_.showMainWindow();
  // Normal: neither minimised nor maximised.
  window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  window.raise();
  env_.hotkey.Activate(window);
}

void HotkeyCommands::OpenHotkeyWindowCommand() {
  if (env_.setAlwaysOnTop) env_.setAlwaysOnTop(false);
  if (env_.runHotkeyWindow) {
    env_.runHotkeyWindow(*this);
  } else {
    HotkeyWindow window(*this, &env_.window);
    window.exec();
  }
  if (env_.setAlwaysOnTop) env_.setAlwaysOnTop(true);
}

bool HotkeyCommands::ApplyHotkey(const HotkeyChoice& choice) {
  if (hotkeyRegistered_ && hotkeyId_ != 0) env_.hotkey.Unregister(hotkeyId_);
  hotkeyId_ = RegisterNext(choice.modifiers, choice.key);
  if (hotkeyId_ == 0) {
    // The old hotkey is gone too; the next start registers the stored one.
    Inform(QStringLiteral("注册热键") + choice.text + QStringLiteral("失败。"));
    return false;
  }
  hotkeyRegistered_ = true;
  Inform(QStringLiteral("注册热键") + choice.text + QStringLiteral("成功。"));
  // Written together, in this order; after a key that fails the others
  // are not tried (the file or its folder refuses every write then).
  const SettingsFile& settings = env_.settings;
  const bool stored = settings.Write(key::kHotkeyModifiers, std::to_string(choice.modifiers)) == WriteResult::Ok &&
                      settings.Write(key::kHotkeyLetter, std::to_string(choice.key)) == WriteResult::Ok &&
                      settings.Write(key::kHotkeyText, choice.text.toStdString()) == WriteResult::Ok;
  if (!stored) {
    env_.questions.Message(QStringLiteral("热键已生效，但无法写入配置文件 Files/config.ini，"
                                          "下次启动将使用原来的热键。"),
                           QStringLiteral("信息："), box::kOk | box::kIconExclamation);
  }
  return true;
}

}  // namespace marvolt::desktop
