#pragma once
// The multi-connection download engine: one task at a time, run by
// libaria2 on a thread of its own (the library does all its work in the
// thread that runs its loop). The event routine is called from that thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>

#include "updater/download_settings.h"

namespace marvolt::updater {

class DownloadEngine {
 public:
  DownloadEngine() = default;
  // Stops a task that still runs.
  ~DownloadEngine();
  DownloadEngine(const DownloadEngine&) = delete;
  DownloadEngine& operator=(const DownloadEngine&) = delete;

  // Starts the download; 0 when no task was made: an address that is not
  // http, https or ftp, one the engine refuses, a task already running.
  TaskHandle Add(const DownloadSettings& settings);

  // Bytes of the task on disk so far; 0 for handle 0 or another task.
  std::int64_t Downloaded(TaskHandle task) const;

  // Stops the task, its connections closed; true once it has ended (also
  // when it had ended before), false when it did not end within the
  // settings' stop wait. A stopped task reports no kTaskEnded.
  bool Stop(TaskHandle task);

 private:
  void Run(DownloadSettings settings, std::promise<TaskHandle> added);
  void Join();

  std::thread worker_;
  std::atomic<TaskHandle> task_{0};
  std::atomic<std::int64_t> downloaded_{0};
  std::atomic<bool> stopRequested_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  bool running_ = false;         // guarded by mutex_
  std::int32_t stopWaitMs_ = 0;  // guarded by mutex_
};

// Whether the engine takes the address at all: http, https or ftp.
bool HasDownloadScheme(const std::string& address);

}  // namespace marvolt::updater
