#pragma once
// The updater of a program folder, started as the organizer starts it: in
// that folder, with no arguments. Killed when the object goes while it
// still runs.
#include <QProcess>

#include "program_folder.h"

namespace marvolt::testing {

class UpdaterProcess {
 public:
  explicit UpdaterProcess(const ProgramFolder& program) {
    process_.setWorkingDirectory(program.Path());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(program.File(QStringLiteral("update")), {});
  }
  ~UpdaterProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }
  UpdaterProcess(const UpdaterProcess&) = delete;
  UpdaterProcess& operator=(const UpdaterProcess&) = delete;

  qint64 Pid() { return process_.waitForStarted() ? process_.processId() : 0; }
  // The exit code once it has ended by itself; -1 when it did not.
  int ExitCode(int timeoutMs = 20000) {
    if (!process_.waitForFinished(timeoutMs)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

 private:
  QProcess process_;
};

}  // namespace marvolt::testing
