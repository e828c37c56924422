#include "updater/update_flow.h"

#include <QTimer>

#include "online/http_fetch.h"
#include "online/update_host.h"
#include "text/codepage.h"
#include "updater/download_window.h"
#include "updater/label_format.h"
#include "updater/signature_check.h"
#include "updater/update_extractor.h"
#include "updater/update_messages.h"
#include "updater/updater_main_window.h"
#include "updater/updater_questions.h"
#include "updater/version_rule.h"

namespace marvolt::updater {

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The signature sits beside the archive: its address + ".sig". A line end
// the maker left after the address is no part of it.
std::string SignatureAddress(std::string address) {
  while (!address.empty() &&
         (address.back() == '\n' || address.back() == '\r' || address.back() == ' ' || address.back() == '\t')) {
    address.pop_back();
  }
  return address + ".sig";
}

// The signature's bytes; "" when the host has none (an error page is none).
std::string FetchSignature(const std::string& archiveAddress, std::stop_token stop) {
  online::FetchLimits limits;
  limits.maxBody = 4096;
  limits.stop = stop;
  const online::Fetched fetched = online::Fetch(SignatureAddress(archiveAddress), limits);
  return fetched.ok() && fetched.status == 200 ? fetched.body : std::string();
}

online::FetchLimits StoppableLimits(std::stop_token stop) {
  online::FetchLimits limits;
  limits.stop = stop;
  return limits;
}

}  // namespace

UpdateFlow::UpdateFlow(UpdaterEnv env)
    : env_(std::move(env)), files_(env_.programDir), engine_(std::make_unique<DownloadEngine>()) {}

UpdateFlow::~UpdateFlow() {
  // Workers end before the object they post to: the engine stops its task,
  // fetches stop within about a second, an extraction stops between entries
  // (never while files are being moved into place).
  engine_.reset();
  for (std::jthread* worker : {&notesFetch_, &check_, &extraction_}) {
    worker->request_stop();
    if (worker->joinable()) worker->join();
  }
  delete main_.data();
  delete download_.data();
}

UpdaterMainWindow* UpdateFlow::MainWindow() const { return main_; }

DownloadWindow* UpdateFlow::Download() const { return download_; }

void UpdateFlow::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void UpdateFlow::Enter(State state) {
  if (state_ == state) return;
  state_ = state;
  emit StateChanged(state);
}

void UpdateFlow::Start() {
  main_ = new UpdaterMainWindow;
  main_->setAttribute(Qt::WA_DeleteOnClose);
  connect(main_, &UpdaterMainWindow::UpdateClicked, this, &UpdateFlow::OnUpdateClicked);
  // Queued: while a widget says it is being destroyed, pointers to it are
  // not yet cleared.
  connect(main_, &QObject::destroyed, this, &UpdateFlow::EndIfNoWindow, Qt::QueuedConnection);
  main_->show();
  const std::string url = online::HostUrl(env_.host, online::kReleaseNotesPath);
  notesFetch_ = std::jthread([this, url](std::stop_token stop) {
    const std::string notes = online::FetchText(url, StoppableLimits(stop));
    Post([this, notes] {
      if (main_) main_->SetNotes(Text(text::GbkToUtf8(notes)));
      emit NotesShown();
    });
  });
}

void UpdateFlow::OnUpdateClicked() {
  if (checking_ || state_ != State::Notes) return;
  checking_ = true;
  if (check_.joinable()) check_.join();
  check_ = std::jthread([this, host = env_.host, programDir = env_.programDir.string()](std::stop_token stop) {
    const online::FetchLimits limits = StoppableLimits(stop);
    const Versions versions =
        ReadVersions(programDir, online::FetchText(online::HostUrl(host, online::kNewVersionPath), limits));
    std::string address;
    if (versions.UpdateWanted())
      address = online::FetchText(online::HostUrl(host, online::kArchiveAddressPath), limits);
    Post([this, wanted = versions.UpdateWanted(), address] { OnChecked(wanted, address); });
  });
}

void UpdateFlow::OnChecked(bool wanted, const std::string& address) {
  checking_ = false;
  // Not newer: no message, the window stays.
  if (wanted && state_ == State::Notes) OpenDownload(address);
  emit CheckDone(wanted);
}

void UpdateFlow::OpenDownload(const std::string& address) {
  download_ = new DownloadWindow;
  connect(download_, &DownloadWindow::CancelRequested, this, &UpdateFlow::OnCancel);
  connect(download_, &QObject::destroyed, this, &UpdateFlow::EndIfNoWindow, Qt::QueuedConnection);
  connect(&download_->Timer(), &QTimer::timeout, this, &UpdateFlow::OnTick);
  download_->show();

  // The download step.
  address_ = address;
  settings_ = UpdateDownloadSettings(settings_, address, files_.archive.string(),
                                     [this](int event, TaskHandle, std::int64_t value) {
                                       if (event == kSizeKnown) totalSize_ = value;
                                       if (event == kTaskEnded) Post([this, value] { OnTaskEnded(value); });
                                       return 0;
                                     });
  download_->ClearText();
  if (!DeleteArchive(files_)) {
    env_.questions->Message(Text(messages::kOldArchiveStays), box::kOk | box::kIconExclamation | box::kTaskModal);
    // Back to the notes: "更新" may be tried again.
    DestroyDownload();
    return;
  }
  Enter(State::Downloading);
  totalSize_ = 0;
  task_ = engine_->Add(settings_);
  download_->Timer().start();
  delete main_.data();
}

void UpdateFlow::OnTick() {
  if (!download_) return;
  const std::int64_t downloaded = engine_->Downloaded(task_);
  const std::int64_t total = totalSize_;
  const int shown = download_->SetProgress(DownloadPercent(downloaded, total));
  download_->SetStatus(Text(DownloadLabel(downloaded, total, shown)));
}

void UpdateFlow::OnTaskEnded(std::int64_t result) {
  if (state_ != State::Downloading || !download_) return;  // cancelled meanwhile
  task_ = 0;
  // Stopped first, so no tick writes over the texts below.
  download_->Timer().stop();
  if (result != 0) {
    // The engine gave up: nothing to extract, and nothing left half-done.
    Enter(State::Closing);
    DiscardArchive();
    env_.questions->Message(Text(messages::kDownloadFailed), box::kOk | box::kIconExclamation | box::kTaskModal);
    DestroyDownload();
    return;
  }
  Enter(State::Extracting);
  download_->SetProgress(0);
  download_->SetStatus(Text(messages::kDownloaded));
  QTimer::singleShot(100, this, &UpdateFlow::StartExtraction);
}

void UpdateFlow::StartExtraction() {
  if (extraction_.joinable()) extraction_.join();
  extraction_ = std::jthread([this](std::stop_token stop) {
    const std::string signature = FetchSignature(address_, stop);
    const SignatureVerdict verdict = VerifyArchiveSignature(files_.archive, signature, PublicKeyPath(files_.program));
    if (verdict != SignatureVerdict::Good) {
      Post([this, why = messages::SignatureRefused(verdict)] { OnExtracted(why); });
      return;
    }
    const ExtractResult result = ExtractUpdate(
        files_, [this](int percent) { Post([this, percent] { OnExtractProgress(percent); }); }, stop);
    Post([this, why = messages::ExtractionFailed(result)] { OnExtracted(why); });
  });
}

void UpdateFlow::OnExtractProgress(int percent) {
  if (!download_) return;
  download_->SetProgress(percent);
  download_->SetStatus(Text(ExtractLabel(percent)));
}

void UpdateFlow::OnExtracted(const std::string& failure) {
  Enter(State::Closing);
  if (download_) download_->hide();
  // Installed or refused, the archive has done its part.
  DiscardArchive();
  if (failure.empty()) {
    env_.questions->Message(Text(messages::kDone), box::kOk | box::kIconInformation | box::kTaskModal);
  } else {
    env_.questions->Message(Text(failure), box::kOk | box::kIconExclamation | box::kTaskModal);
  }
  DestroyDownload();
}

void UpdateFlow::OnCancel() {
  // While the archive is checked and unpacked the window stays: the
  // extraction ends before the process does.
  if (state_ != State::Downloading || !download_) return;
  if (engine_->Downloaded(task_) == 0) {
    DestroyDownload();
    return;
  }
  if (env_.questions->Message(Text(messages::kAskCancel), box::kYesNo | box::kIconExclamation | box::kTaskModal) !=
      box::kAnswerYes) {
    return;
  }
  // The download may have ended while the question was open.
  if (state_ != State::Downloading || !download_) return;
  if (!engine_->Stop(task_)) {
    env_.questions->Message(Text(messages::kCancelFailed), box::kOk | box::kIconExclamation | box::kTaskModal);
    return;
  }
  task_ = 0;
  Enter(State::Closing);
  download_->Timer().stop();
  DiscardArchive();
  download_->hide();
  QTimer::singleShot(1000, this, &UpdateFlow::DestroyDownload);
}

void UpdateFlow::DestroyDownload() {
  if (task_ != 0) {
    // Closed before the first byte: the task goes with the window.
    if (engine_->Stop(task_)) DiscardArchive();
    task_ = 0;
  }
  if (state_ != State::Notes) Enter(State::Closing);
  if (!download_) return;
  download_->Timer().stop();
  download_->hide();
  // Later: this may run inside one of the window's own signals.
  download_->deleteLater();
}

void UpdateFlow::DiscardArchive() {
  if (!DeleteArchive(files_)) {
    // Left for the next update, which deletes it before it starts.
  }
}

void UpdateFlow::EndIfNoWindow() {
  if (!main_ && !download_) emit Finished();
}

}  // namespace marvolt::updater
