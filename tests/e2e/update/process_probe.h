#pragma once
// Processes the test caused to run, seen through /proc by their id: whether
// one still runs, which program it is, and a guard that ends a leftover
// updater when the test stops early. Only the process of that id whose
// executable is the expected one is ever ended.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

#include <signal.h>

namespace marvolt::testing {

// A zombie counts as ended: the updater is started detached, and whoever
// reaps it may take a while.
inline bool ProcessRunning(qint64 pid) {
  if (pid <= 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'X';
  return state != 'Z' && state != 'X';
}

inline bool WaitForProcessEnd(qint64 pid, int timeoutMs = 20000) {
  return QTest::qWaitFor([pid] { return !ProcessRunning(pid); }, timeoutMs);
}

inline QString ProcessExecutable(qint64 pid) {
  return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

class ProcessGuard {
 public:
  explicit ProcessGuard(QString executable) : executable_(std::move(executable)) {}
  ~ProcessGuard() {
    if (pid_ > 0 && ProcessRunning(pid_) && ProcessExecutable(pid_) == executable_) {
      ::kill(static_cast<pid_t>(pid_), SIGKILL);
      (void)WaitForProcessEnd(pid_, 5000);
    }
  }
  ProcessGuard(const ProcessGuard&) = delete;
  ProcessGuard& operator=(const ProcessGuard&) = delete;

  void Watch(qint64 pid) { pid_ = pid; }
  qint64 Pid() const { return pid_; }

 private:
  QString executable_;
  qint64 pid_ = 0;
};

}  // namespace marvolt::testing
