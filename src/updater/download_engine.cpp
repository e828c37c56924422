#include "updater/download_engine.h"

#include <aria2/aria2.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

namespace marvolt::updater {

namespace {

struct SessionEnd {
  void operator()(aria2::Session* session) const { aria2::sessionFinal(session); }
};
using Session = std::unique_ptr<aria2::Session, SessionEnd>;

struct HandleDelete {
  void operator()(aria2::DownloadHandle* handle) const { aria2::deleteDownloadHandle(handle); }
};
using Handle = std::unique_ptr<aria2::DownloadHandle, HandleDelete>;

// How the task ended, as the library's event routine saw it.
struct Outcome {
  bool ended = false;
  bool stopped = false;  // removed on request
};

int OnEvent(aria2::Session*, aria2::DownloadEvent event, aria2::A2Gid, void* user) {
  auto* outcome = static_cast<Outcome*>(user);
  switch (event) {
    case aria2::EVENT_ON_DOWNLOAD_COMPLETE:
    case aria2::EVENT_ON_DOWNLOAD_ERROR: outcome->ended = true; break;
    case aria2::EVENT_ON_DOWNLOAD_STOP:
      outcome->ended = true;
      outcome->stopped = true;
      break;
    default: break;
  }
  return 0;
}

// Whole seconds, at least one: the library counts its time-outs in seconds.
std::string Seconds(std::int32_t ms) { return std::to_string(std::max<std::int32_t>(1, (ms + 999) / 1000)); }

aria2::KeyVals TaskOptions(const DownloadSettings& s) {
  const std::filesystem::path file(s.file);
  const std::string connections = std::to_string(std::max<std::int32_t>(1, s.connections));
  aria2::KeyVals options = {
      {"dir", file.has_parent_path() ? file.parent_path().string() : std::string(".")},
      {"out", file.filename().string()},
      {"split", connections},
      {"max-connection-per-server", connections},
      // The smallest the library takes: a file of a few MiB still goes
      // over every connection.
      {"min-split-size", "1M"},
      {"connect-timeout", Seconds(s.connectTimeoutMs)},
      {"timeout", Seconds(s.receiveTimeoutMs)},
      {"max-download-limit", std::to_string(std::max<std::int32_t>(0, s.speedLimit))},
      {"ftp-user", s.ftpUser},
      {"ftp-passwd", s.ftpPassword},
      {"ftp-type", s.ftpTransferType == 1 ? "binary" : "ascii"},
      // A fresh file every time: never a renamed copy, never a resume.
      {"allow-overwrite", "true"},
      {"auto-file-renaming", "false"},
      {"continue", "false"},
      {"no-netrc", "true"},
  };
  if (!s.proxy.empty()) options.emplace_back("all-proxy", s.proxy);
  return options;
}

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { aria2::libraryInit(); });
}

}  // namespace

bool HasDownloadScheme(const std::string& address) {
  std::string lower = address.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("ftp://");
}

DownloadEngine::~DownloadEngine() {
  stopRequested_ = true;
  Join();
}

void DownloadEngine::Join() {
  if (worker_.joinable()) worker_.join();
}

TaskHandle DownloadEngine::Add(const DownloadSettings& settings) {
  if (!HasDownloadScheme(settings.address)) return 0;
  {
    std::lock_guard lock(mutex_);
    if (running_) return 0;
  }
  Join();
  {
    std::lock_guard lock(mutex_);
    running_ = true;
    stopWaitMs_ = settings.stopWaitMs;
  }
  stopRequested_ = false;
  downloaded_ = 0;
  std::promise<TaskHandle> added;
  std::future<TaskHandle> handle = added.get_future();
  worker_ = std::thread(&DownloadEngine::Run, this, settings, std::move(added));
  return handle.get();
}

std::int64_t DownloadEngine::Downloaded(TaskHandle task) const {
  // The last task's count stays readable after its end: the caller learns
  // of the end from kTaskEnded and drops the handle then.
  return task != 0 && task == task_.load() ? downloaded_.load() : 0;
}

bool DownloadEngine::Stop(TaskHandle task) {
  std::unique_lock lock(mutex_);
  if (task == 0 || task != task_.load() || !running_) return true;
  stopRequested_ = true;
  if (!ended_.wait_for(lock, std::chrono::milliseconds(stopWaitMs_), [this] { return !running_; })) return false;
  lock.unlock();
  Join();
  return true;
}

void DownloadEngine::Run(DownloadSettings settings, std::promise<TaskHandle> added) {
  // Marks the task ended on every way out, after the session has closed
  // its files and connections.
  struct Finish {
    DownloadEngine& engine;
    ~Finish() {
      std::lock_guard lock(engine.mutex_);
      engine.running_ = false;
      engine.ended_.notify_all();
    }
  } finish{*this};

  InitLibrary();
  Outcome outcome;
  aria2::SessionConfig config;
  config.keepRunning = false;
  config.useSignalHandler = false;  // the program's own signals stay its own
  config.downloadEventCallback = &OnEvent;
  config.userData = &outcome;
  Session session(aria2::sessionNew({{"quiet", "true"}}, config));
  aria2::A2Gid gid = 0;
  if (!session || aria2::addUri(session.get(), &gid, {settings.address}, TaskOptions(settings)) != 0 ||
      aria2::isNull(gid)) {
    added.set_value(0);
    return;
  }
  task_ = gid;
  added.set_value(gid);

  bool sizeReported = false;
  bool removing = false;
  std::int64_t total = 0;
  int errorCode = 0;
  for (;;) {
    const int more = aria2::run(session.get(), aria2::RUN_ONCE);
    if (Handle handle{aria2::getDownloadHandle(session.get(), gid)}) {
      downloaded_ = handle->getCompletedLength();
      total = handle->getTotalLength();
      if (outcome.ended) errorCode = handle->getErrorCode();
    }
    if (!sizeReported && total > 0 && !stopRequested_) {
      sizeReported = true;
      if (settings.events) settings.events(kSizeKnown, gid, total);
    }
    if (stopRequested_ && !removing && !outcome.ended) {
      removing = aria2::removeDownload(session.get(), gid, true) == 0;
    }
    if (more != 1) break;
  }
  session.reset();
  if (outcome.stopped || stopRequested_) return;
  // An end the library did not report (it gave up) counts as a failure.
  const std::int64_t result = !outcome.ended ? -1 : errorCode;
  if (settings.events) settings.events(kTaskEnded, gid, result);
}

}  // namespace marvolt::updater
