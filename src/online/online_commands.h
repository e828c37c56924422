#pragma once
// The organizer's side of updating: the update check shortly after start and
// its notice bubble, the command "检测更新", the book entry that the update
// host may add to the CommandMenu, and the maker's pages.
//
// Fetches run on threads of their own and never touch a widget: their
// answers come back to the main thread as queued calls. The threads are
// stopped and joined when this object goes, within about a second.
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "online/book_entry.h"
#include "online/http_fetch.h"
#include "widgets/balloon_tip.h"

class QWidget;

namespace marvolt {
namespace platform {
class Shell;
}
namespace skin {
class SkinMenu;
}

namespace online {

struct OnlineEnv {
  QString programDir;
  // Owner of the message boxes and of the notice bubble, which shows under
  // its lower-left corner.
  QWidget& mainWindow;
  skin::SkinMenu& commandMenu;
  platform::Shell& shell;
  // The handler of the "退出本软件" the book entry appends.
  std::function<void()> exitProgram;
  // The update check's pause after start; tests shorten it.
  std::chrono::milliseconds firstPause{1000};
  // Bounds of every fetch (the stop request is set here).
  FetchLimits limits{};
};

class OnlineCommands : public QObject {
  Q_OBJECT
 public:
  explicit OnlineCommands(OnlineEnv env, QObject* parent = nullptr);
  ~OnlineCommands() override;
  OnlineCommands(const OnlineCommands&) = delete;
  OnlineCommands& operator=(const OnlineCommands&) = delete;

  // Once per process: after the pause, writes Files/n.txt, reads the
  // announced version and shows the notice when it is newer. Returns at once.
  void StartUpdateCheck();
  // Asks the host for the book entry; when its answer is valid, the end of
  // the CommandMenu changes (on the main thread). Returns at once: start-up
  // does not wait for the host.
  void LoadBookEntry();

  void CheckForUpdateCommand();
  void OpenTutorialPage();
  void OpenMakerHomePage();
  void OpenBookAddress();

  std::int32_t InstalledVersion() const { return installed_.load(); }
  std::int32_t AnnouncedVersion() const { return announced_.load(); }
  const std::optional<BookEntry>& Book() const { return book_; }
  // The main window's notice bubble `气球提示框1`.
  widgets::BalloonTip* Balloon() const { return balloon_; }

  // The notice text for a host.
  static QString NoticeText(const QString& host);

 signals:
  // The update check's worker has ended (the notice, if any, is shown).
  void UpdateCheckEnded();
  // The book's answer has come; applied: the CommandMenu changed.
  void BookEntryLoaded(bool applied);

 private:
  void ShowNotice(const QString& host);
  void ApplyBook(std::optional<BookEntry> entry);
  void OpenOnHost(std::string_view path);

  OnlineEnv env_;
  QPointer<widgets::BalloonTip> balloon_;
  // Written once each by the worker, read by "检测更新"; 0 until then.
  std::atomic<std::int32_t> installed_{0};
  std::atomic<std::int32_t> announced_{0};
  std::optional<BookEntry> book_;
  bool checkStarted_ = false;
  bool bookStarted_ = false;
  // Last: they go first, while everything they use still exists.
  std::jthread checkWorker_;
  std::jthread bookWorker_;
};

}  // namespace online
}  // namespace marvolt
