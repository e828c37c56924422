#include "online/online_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <condition_variable>
#include <mutex>

#include "online/server_text.h"
#include "online/update_host.h"
#include "online/version_file.h"
#include "platform/shell.h"
#include "skin/file_bytes.h"
#include "skin/skin_menu.h"
#include "skin/skin_message_box.h"
#include "widgets/balloon_tip.h"

namespace marvolt::online {
namespace {

constexpr std::uint32_t kTeal = 0x808000;       // COLORREF
constexpr std::uint32_t kLightPink = 0xFFA8FF;  // COLORREF
const char* const kExitText = "退出本软件";

// The boxes of "检测更新": over the main window, the box's own title.
int AskBox(QWidget& owner, const char* text, int icon, QStringList captions) {
  skin::MessageBoxOptions options;
  options.buttonSet = captions.size() == 2 ? 1 : 0;
  options.icon = icon;
  options.buttonCaptions = std::move(captions);
  // With two buttons the second, "更新", has the focus.
  options.defaultButton = options.buttonSet == 1 ? 2 : 1;
  options.showAnimation = skin::kOpenGrow;
  options.closeAnimation = skin::kCloseFade;
  return skin::SkinMessageBox(&owner, QString::fromUtf8(text) + QStringLiteral("\r\n"), options);
}

// Waits, unless a stop request comes first; false then.
bool Pause(std::chrono::milliseconds pause, std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait_for(lock, stop, pause, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace

OnlineCommands::OnlineCommands(OnlineEnv env, QObject* parent)
    : QObject(parent), env_(std::move(env)), balloon_(new widgets::BalloonTip(&env_.mainWindow)) {
  balloon_->setObjectName(QStringLiteral("气球提示框1"));
  connect(balloon_, &widgets::BalloonTip::LinkClicked, this, [this](const QString&) { OpenMakerHomePage(); });
}

OnlineCommands::~OnlineCommands() {
  // Joined here, while this object can still take their queued answers
  // (which are then dropped with it).
  checkWorker_.request_stop();
  bookWorker_.request_stop();
  if (checkWorker_.joinable()) checkWorker_.join();
  if (bookWorker_.joinable()) bookWorker_.join();
}

QString OnlineCommands::NoticeText(const QString& host) {
  // The link is left open, as the host's notice has always been.
  return QStringLiteral("Marvolt有更新：<br><br><hr color=red><br>点击更新：<a href=") + host + QStringLiteral(">进(") +
         host + QStringLiteral(")");
}

void OnlineCommands::StartUpdateCheck() {
  if (checkStarted_) return;
  checkStarted_ = true;
  const std::string programDir = env_.programDir.toStdString();
  const std::string host = UpdateHost(programDir);
  checkWorker_ = std::jthread([this, programDir, host, pause = env_.firstPause,
                               limits = env_.limits](std::stop_token stop) mutable {
    if (!Pause(pause, stop)) return;
    installed_.store(kThisVersion);
    // The updater then reads what the file held before, or 0; nothing to tell the user.
    if (!WriteInstalledVersion(programDir, kThisVersion)) {
      qWarning("update check: %s could not be written", VersionFilePath(programDir).c_str());
    }
    limits.stop = stop;
    announced_.store(ServerNumber(FetchText(HostUrl(host, kNewVersionPath), limits)));
    if (stop.stop_requested()) return;
    const bool newer = announced_.load() > installed_.load();
    QMetaObject::invokeMethod(
        this,
        [this, newer, host = QString::fromStdString(host)] {
          if (newer) ShowNotice(host);
          emit UpdateCheckEnded();
        },
        Qt::QueuedConnection);
  });
}

void OnlineCommands::ShowNotice(const QString& host) {
  if (!balloon_) return;
  balloon_->SetTextColour(kTeal);
  balloon_->SetBackColour(kLightPink);
  const QRect frame = env_.mainWindow.frameGeometry();
  balloon_->ShowAt(QPoint(frame.left() + 30, frame.top() + frame.height()), NoticeText(host),
                   widgets::BalloonTip::kNoIcon);
}

void OnlineCommands::LoadBookEntry() {
  if (bookStarted_) return;
  bookStarted_ = true;
  const std::string url = HostUrl(UpdateHost(env_.programDir.toStdString()), kBookPath);
  bookWorker_ = std::jthread([this, url, limits = env_.limits](std::stop_token stop) mutable {
    limits.stop = stop;
    std::optional<BookEntry> entry = ParseBook(FetchText(url, limits));
    if (stop.stop_requested()) return;
    QMetaObject::invokeMethod(this, [this, entry = std::move(entry)] { ApplyBook(entry); }, Qt::QueuedConnection);
  });
}

void OnlineCommands::ApplyBook(std::optional<BookEntry> entry) {
  if (!entry) {
    emit BookEntryLoaded(false);
    return;
  }
  book_ = std::move(entry);
  skin::SkinMenu& menu = env_.commandMenu;
  // The appended part ends with the exit entry, so the one built at start
  // goes: the menu shows one exit, at its end.
  for (int i = 1; i <= menu.Count(); ++i) {
    if (menu.Item(i).kind == skin::kItemCommand && menu.Item(i).text == QString::fromUtf8(kExitText)) {
      menu.RemoveItem(i);
      break;
    }
  }
  const QPointer<OnlineCommands> self(this);
  const auto icon = [] { return skin::ReadFileBytes(QStringLiteral("menu_exit.png")); };
  menu.AddSeparator();
  menu.AddCommand(QString::fromStdString(book_->caption), icon(),
                  skin::MenuAction([self] {
                    if (self) self->OpenBookAddress();
                  }),
                  skin::kDefaultMenuTextColour, skin::kEffectGlow);
  menu.AddSeparator();
  menu.AddCommand(QString::fromUtf8(kExitText), icon(),
                  skin::MenuAction([exit = env_.exitProgram] {
                    if (exit) exit();
                  }),
                  skin::kDefaultMenuTextColour, skin::kEffectGlow);
  emit BookEntryLoaded(true);
}

void OnlineCommands::CheckForUpdateCommand() {
  QWidget& owner = env_.mainWindow;
  if (AnnouncedVersion() <= InstalledVersion()) {
    AskBox(owner, "当前已经是最新版本", skin::kIconAsterisk, {QStringLiteral("确定")});
    return;
  }
  // "不更新" stands right and answers 1, "更新" left of it answers 0.
  const int answer = AskBox(owner, "检测到有更新，是否到官方更新", skin::kIconQuestion,
                            {QStringLiteral("不更新"), QStringLiteral("更新")});
  if (answer != 0) return;
  // The updater is looked for in the current directory, by its bare name.
  const QString updater = QDir::current().absoluteFilePath(QStringLiteral("update"));
  if (QFileInfo(updater).isFile()) {
    // Started detached; the organizer stays. A failed start is not reported.
    if (!env_.shell.StartProgram(updater, {})) qWarning("update check: %s would not start", qPrintable(updater));
    return;
  }
  AskBox(owner, "未检测到自动升级文件，请手动更新，详情点点击：关于-〉帮助", skin::kIconAsterisk,
         {QStringLiteral("确定")});
  OpenMakerHomePage();
}

void OnlineCommands::OpenOnHost(std::string_view path) {
  const std::string url = HostUrl(UpdateHost(env_.programDir.toStdString()), path);
  // Whether a browser came up is the desktop's business; nothing is shown.
  if (!env_.shell.OpenWithDefault(QString::fromStdString(url))) qWarning("cannot open %s", url.c_str());
}

void OnlineCommands::OpenTutorialPage() { OpenOnHost(kTutorialPagePath); }

void OnlineCommands::OpenMakerHomePage() { OpenOnHost(kHomePagePath); }

void OnlineCommands::OpenBookAddress() {
  if (!book_) return;
  if (!env_.shell.OpenWithDefault(QString::fromStdString(book_->address))) {
    qWarning("cannot open %s", book_->address.c_str());
  }
}

}  // namespace marvolt::online
