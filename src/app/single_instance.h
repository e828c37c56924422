#pragma once
// One organizer per program directory. The first start holds a lock and
// listens on a local socket, both named after the directory; a later start
// asks the running one to show its window and ends. No widget is involved:
// the caller decides what "show" means.
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace marvolt {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    // This process holds the directory; it runs.
    Primary,
    // The running organizer of this directory got the request to show itself;
    // this process ends without touching anything.
    HandedOver,
    // A live organizer holds the directory but did not take the request;
    // this process must not run either.
    Failed,
    // No lock can be made at all (the runtime folder is unusable); nothing
    // guards the directory.
    NoLock,
  };

  // The exact bytes a second start sends; anything else is ignored.
  static constexpr char kShowMessage[] = "show\n";

  // answerWait bounds how long a second start keeps trying to reach the
  // holder of the lock (it may be between taking the lock and listening).
  explicit SingleInstance(std::chrono::milliseconds answerWait = std::chrono::seconds(5),
                          QObject* parent = nullptr);
  ~SingleInstance() override;

  // Call once, after the application object exists (the lock records the
  // program's name to tell a live holder from a recycled process id).
  Outcome TryBecomePrimary(const QString& programDir);
  // Why the last attempt was not Primary, or why Primary has no hand-over.
  QString ErrorText() const { return error_; }
  // Where the lock file and the socket of a program directory live.
  static QString LockPath(const QString& programDir);
  static QString SocketPath(const QString& programDir);

 signals:
  // A later start of the same program directory asked to show the window.
  void ShowRequested();

 private:
  bool Listen(const QString& socketPath);
  bool SendShow(const QString& socketPath);
  void Accept();
  void Read(QLocalSocket* peer);

  std::chrono::milliseconds answerWait_;
  QString error_;
  // The server goes before the lock is released: a start during our exit
  // then waits for the lock instead of talking to a closing server.
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace marvolt
