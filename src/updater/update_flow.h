#pragma once
// The updater from start to end: the release notes, the version check
// behind "更新", the download with its progress, the signature check, the
// extraction, cancelling. Fetches, the check and the extraction run off the
// UI thread; their results come back as queued calls.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "updater/download_engine.h"
#include "updater/update_files.h"

namespace marvolt::updater {

class DownloadWindow;
class UpdaterMainWindow;
class UpdaterQuestions;
struct ExtractResult;

struct UpdaterEnv {
  std::filesystem::path programDir;
  std::string host;  // the update host's name, maybe with a port
  UpdaterQuestions* questions = nullptr;
};

class UpdateFlow : public QObject {
  Q_OBJECT
 public:
  enum class State { Notes, Downloading, Extracting, Closing };

  explicit UpdateFlow(UpdaterEnv env);
  ~UpdateFlow() override;

  // Shows the UpdaterMainWindow and fetches the release notes into it.
  void Start();

  UpdaterMainWindow* MainWindow() const;
  DownloadWindow* Download() const;
  State CurrentState() const { return state_; }

 signals:
  // The last window is gone: the process may end.
  void Finished();
  // The notes have been put into the window (also when none came).
  void NotesShown();
  // "更新" has compared the versions; the download has begun when wanted.
  void CheckDone(bool wanted);
  void StateChanged(marvolt::updater::UpdateFlow::State state);

 private:
  void OnUpdateClicked();
  void OnChecked(bool wanted, const std::string& address);
  void OpenDownload(const std::string& address);
  void OnTick();
  void OnTaskEnded(std::int64_t result);
  void StartExtraction();
  void OnExtractProgress(int percent);
  void OnExtracted(const std::string& failure);
  void OnCancel();
  void DestroyDownload();
  void DiscardArchive();
  void EndIfNoWindow();
  void Post(std::function<void()> call);
  void Enter(State state);

  UpdaterEnv env_;
  UpdateFiles files_;
  State state_ = State::Notes;
  QPointer<UpdaterMainWindow> main_;
  QPointer<DownloadWindow> download_;
  std::string address_;
  DownloadSettings settings_;
  TaskHandle task_ = 0;
  std::atomic<std::int64_t> totalSize_{0};
  bool checking_ = false;
  std::unique_ptr<DownloadEngine> engine_;
  std::jthread notesFetch_;
  std::jthread check_;
  std::jthread extraction_;
};

}  // namespace marvolt::updater
