/*
 * Builds a throwaway program folder holding an old organizer, n.txt at version 3 and the test
 * key's public key, and starts nginx serving a second folder. A test first checks ok(), then uses
 * Put, Announce or OfferArchive to place files on the host, and only then calls Begin. Begin
 * creates the UpdateFlow with spies on Finished and CheckDone. PressUpdate clicks "更新" and waits
 * for the check, and the accessors read the download window's label and bar or inspect the program
 * folder.
 */
#pragma once
// One updater against a real nginx: a program directory with the test's
// public key, an update host serving new.txt, add.txt, nnn.txt, a signed
// archive and its signature, scripted message boxes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtTest>
#include <map>
#include <memory>
#include <string>

#include "nginx_host.h"
#include "scripted_updater_questions.h"
#include "update_signing.h"
#include "updater/download_window.h"
#include "updater/signature_check.h"
#include "updater/update_flow.h"
#include "updater/updater_main_window.h"
#include "updater_test_files.h"

namespace marvolt::testing {

namespace fs = std::filesystem;

class UpdateFlowRig {
 public:
  static constexpr int kWait = 60000;  // ms; only keeps a broken flow from hanging

  // setupError holds the last failure; an nginx failure overwrites a missing-key message.
  // limitRate is passed to NginxOptions and is empty by default.
  explicit UpdateFlowRig(const std::string& limitRate = {}) {
    fs::create_directories(program.path() / "Files");
    WriteFile(program.path() / "organizer", "old program");
    WriteFile(program.path() / "Files" / "n.txt", "3");
    if (!key.WritePublicKey(updater::PublicKeyPath(program.path()))) setupError = "no public key";
    std::string why;
    nginx = NginxHost::Start(www.path(), NginxOptions{limitRate, {}}, &why);
    if (!nginx) setupError = why;
  }
  // The flow is destroyed first, while its spies and the objects it was given still exist. The
  // socket is closed only if SilentAddress opened one.
  ~UpdateFlowRig() {
    flow.reset();
    if (silent >= 0) ::close(silent);
  }
  bool ok() const { return nginx != nullptr && setupError.empty(); }

  void Put(const std::string& path, const std::string& bytes) { WriteFile(www.path() / path, bytes); }
  void Announce(const std::string& newTxt) { Put("gx/kv/new.txt", newTxt); }

  // Zips files into the served archive, signs it and names it in add.txt.
  void OfferArchive(const std::map<std::string, std::string>& files, const std::string& zipOptions = "-D -q") {
    TempFolder source;
    for (const auto& [name, bytes] : files) WriteFile(source.path() / name, bytes);
    archive = www.path() / "files" / "update.zip";
    fs::create_directories(archive.parent_path());
    fs::remove(archive);
    RunIn(source.path(), "zip " + zipOptions + " -r '" + archive.string() + "' .");
    key.SignBeside(archive);
    Put("gx/kv/add.txt", nginx->Url("/files/update.zip"));
  }

  // An address where a server accepts connections and never answers.
  std::string SilentAddress() {
    // Binding to port 0 lets the system choose a port, and getsockname reads it back. Connections
    // are queued by listen but never read.
    silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(silent, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(silent, 16);
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/update.zip";
  }

  // The spies exist before Start, so emissions during Start are recorded.
  void Begin() {
    flow = std::make_unique<updater::UpdateFlow>(updater::UpdaterEnv{program.path(), nginx->Host(), &questions});
    finished = std::make_unique<QSignalSpy>(flow.get(), &updater::UpdateFlow::Finished);
    checked = std::make_unique<QSignalSpy>(flow.get(), &updater::UpdateFlow::CheckDone);
    flow->Start();
  }
  // Presses "更新" and waits for the version check.
  bool PressUpdate() {
    auto* button = flow->MainWindow()->findChild<QPushButton*>(QStringLiteral("按钮1"));
    if (button == nullptr) return false;
    button->click();
    return checked->wait(kWait);
  }

  updater::DownloadWindow* Download() const { return flow->Download(); }
  // Status and Bar return an empty string or −1 when there is no download window.
  QString Status() const {
    auto* label = Download() ? Download()->findChild<QLabel*>(QStringLiteral("标签2")) : nullptr;
    return label ? label->text() : QString();
  }
  int Bar() const {
    auto* bar = Download() ? Download()->findChild<QProgressBar*>(QStringLiteral("进度条1")) : nullptr;
    return bar ? bar->value() : -1;
  }
  // True only if organizer still holds the old bytes and neither the staging folder nor the backup
  // folder is left behind.
  bool ProgramUnchanged() const {
    return ReadFile(program.path() / "organizer") == "old program" &&
           !fs::exists(program.path() / "kvupdate.staging") && !fs::exists(program.path() / "kvupdate.backup");
  }
  bool ArchiveGone() const {
    return !fs::exists(program.path() / "kvupdate.temp") && !fs::exists(program.path() / "kvupdate.temp.aria2");
  }

  std::string setupError;
  TempFolder program;
  TempFolder www;
  UpdateSigningKey key;
  std::unique_ptr<NginxHost> nginx;
  ScriptedUpdaterQuestions questions;
  std::unique_ptr<updater::UpdateFlow> flow;
  std::unique_ptr<QSignalSpy> finished;
  std::unique_ptr<QSignalSpy> checked;
  fs::path archive;
  int silent = -1;
};

}  // namespace marvolt::testing
