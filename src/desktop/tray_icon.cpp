#include "desktop/tray_icon.h"

#include <QTimer>

#include "desktop/program_icon.h"
#include "organize/questions.h"
#include "settings/settings_file.h"

namespace marvolt::desktop {
namespace key = settings::key;

namespace {

constexpr std::string_view kShown = "显示";
constexpr std::string_view kHidden = "隐藏";

}  // namespace

TrayIcon::TrayIcon(TrayEnv env, QObject* parent) : QObject(parent), env_(std::move(env)) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Wanted() const { return env_.settings.ReadText(key::kTrayIcon) == kShown; }

bool TrayIcon::IsPlaced() const { return icon_ && icon_->isVisible(); }

void TrayIcon::Place() {
  if (!icon_) {
    // No tooltip: the icon alone stands for the program.
    icon_ = std::make_unique<QSystemTrayIcon>(ProgramIcon());
    // Queued: the menu's own event loop then runs after the tray's mouse
    // handling has finished, not inside it.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated, Qt::QueuedConnection);
  }
  icon_->show();
}

void TrayIcon::Remove() {
  if (icon_) icon_->hide();
}

void TrayIcon::PlaceTrayIconIfWanted() {
  if (Wanted()) Place();
}

void TrayIcon::TrayOnMinimise() {
  if (!Wanted()) return;
  Place();
  // Never set back: the window may come back, the slower trim stays.
  env_.trimTimer.setInterval(kTrayTrimIntervalMs);
}

void TrayIcon::ToggleTrayIconCommand() {
  const bool shown = Wanted();
  // The file decides the next toggle and the next start: the icon changes
  // only when the file took the change, so the two never disagree.
  const WriteResult written = env_.settings.Write(key::kTrayIcon, shown ? kHidden : kShown);
  if (written != WriteResult::Ok) {
    env_.questions.Message(QStringLiteral("无法写入配置文件 Files/config.ini，托盘图标保持不变。"),
                           QStringLiteral("信息："), box::kOk | box::kIconExclamation);
    return;
  }
  if (shown) {
    Remove();
  } else {
    Place();
  }
}

void TrayIcon::TrayMouseEvent(int kind) {
  if (kind != kTrayLeftUp && kind != kTrayDoubleClick && kind != kTrayContext) return;
  // Every kind opens the same menu, a double click as a single click does.
  if (env_.openCommandMenu) env_.openCommandMenu();
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      TrayMouseEvent(kTrayLeftUp);
      break;
    case QSystemTrayIcon::DoubleClick:
      TrayMouseEvent(kTrayDoubleClick);
      break;
    case QSystemTrayIcon::Context:
      TrayMouseEvent(kTrayContext);
      break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
      break;
  }
}

}  // namespace marvolt::desktop
