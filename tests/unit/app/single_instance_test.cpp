// One organizer per program directory, within one process: the lock, the
// hand-over socket and what the running side accepts from a peer.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include "app/single_instance.h"

using marvolt::SingleInstance;
using Outcome = SingleInstance::Outcome;
using namespace std::chrono_literals;

namespace {

// The process's application object, with a runtime folder of its own so
// nothing here meets a real organizer's lock.
QCoreApplication& App() {
  // Static so the folder lives as long as the application; the variable is set before the
  // application object is built, so runtime paths land in this temporary folder and not in a real
  // one.
  static QTemporaryDir runtime;
  static const bool pointed = qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  // QCoreApplication needs argc and argv to stay valid for its whole life, hence static storage.
  static int argc = 1;
  static char name[] = "single_instance_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  (void)pointed;
  return app;
}

// Lets the event loop run until done() holds or the bound passes.
bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 5s) {
  // done() is checked before the deadline, so a condition already true returns at once. Each pass
  // runs a fresh event loop for 10 ms so queued socket reads and signals are delivered between
  // checks.
  const QDeadlineTimer deadline(bound);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QEventLoop loop;
    QTimer::singleShot(10ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  // Builds the one application object before any test, since sockets and signals need it.
  static void SetUpTestSuite() { App(); }

  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // A primary instance for dir, counting the show requests it gets.
  std::unique_ptr<SingleInstance> Primary(const QString& programDir) {
    auto instance = std::make_unique<SingleInstance>();
    // EXPECT rather than ASSERT: gtest's ASSERT cannot be used in a function that returns a value,
    // so a failure is recorded and the instance is still returned.
    EXPECT_EQ(instance->TryBecomePrimary(programDir), Outcome::Primary);
    EXPECT_TRUE(instance->ErrorText().isEmpty()) << instance->ErrorText().toStdString();
    // Every instance from Primary adds to the one fixture counter, so a test counts all shows
    // together.
    QObject::connect(instance.get(), &SingleInstance::ShowRequested, [this] { ++shows; });
    return instance;
  }

  QTemporaryDir dir;
  int shows = 0;
};

TEST_F(SingleInstanceTest, SecondStartHandsOverAndTheFirstIsAskedToShow) {
  const auto first = Primary(dir.path());
  EXPECT_TRUE(QFile::exists(SingleInstance::LockPath(dir.path())));

  SingleInstance second;
  // The show request reaches the first instance only once its event loop runs, hence the spin that
  // follows.
  EXPECT_EQ(second.TryBecomePrimary(dir.path()), Outcome::HandedOver);
  ASSERT_TRUE(SpinUntil([&] { return shows == 1; }));

  // The hand-over leaves the first one listening for the next start.
  SingleInstance third;
  // A third start checks the first still listens after serving one peer; the count must then reach
  // 2.
  EXPECT_EQ(third.TryBecomePrimary(dir.path()), Outcome::HandedOver);
  ASSERT_TRUE(SpinUntil([&] { return shows == 2; }));
}

// An organizer may run for days: the age of its lock says nothing.
TEST_F(SingleInstanceTest, AnOldLockOfALiveOrganizerStillHolds) {
  const auto first = Primary(dir.path());
  QFile lock(SingleInstance::LockPath(dir.path()));
  ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
  // The lock's modification time is set three days back; the start must still hand over rather
  // than take the lock as stale.
  ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
  lock.close();
  SingleInstance second;
  EXPECT_EQ(second.TryBecomePrimary(dir.path()), Outcome::HandedOver);
  EXPECT_TRUE(SpinUntil([&] { return shows == 1; }));
}

TEST_F(SingleInstanceTest, OtherSpellingsOfTheSameDirectoryHandOver) {
  const auto first = Primary(dir.path());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Files")));
  QTemporaryDir links;
  const QString link = links.path() + QStringLiteral("/program");
  ASSERT_TRUE(QFile::link(dir.path(), link));
  // A trailing slash, a detour into Files and back, and a symbolic link; each must reach the first
  // instance, so three hand-overs give three shows.
  const QString spellings[] = {
      dir.path() + QStringLiteral("/"),
      dir.path() + QStringLiteral("/Files/.."),
      link,
  };
  for (const QString& spelling : spellings) {
    SCOPED_TRACE(spelling.toStdString());
    SingleInstance later;
    EXPECT_EQ(later.TryBecomePrimary(spelling), Outcome::HandedOver);
  }
  EXPECT_TRUE(SpinUntil([&] { return shows == 3; }));
}

TEST_F(SingleInstanceTest, DifferentDirectoriesAreBothPrimary) {
  QTemporaryDir other;
  const auto first = Primary(dir.path());
  const auto second = Primary(other.path());
  // Distinct directories give distinct socket paths, so both instances stay primary at once.
  EXPECT_NE(SingleInstance::SocketPath(dir.path()), SingleInstance::SocketPath(other.path()));
}

TEST_F(SingleInstanceTest, EndingReleasesTheDirectory) {
  // The instance is destroyed at once; its lock file must be gone and a fresh primary must succeed
  // for the same directory.
  Primary(dir.path()).reset();
  EXPECT_FALSE(QFile::exists(SingleInstance::LockPath(dir.path())));
  const auto next = Primary(dir.path());
}

TEST_F(SingleInstanceTest, OnlyThisUserCanReachTheSocket) {
  const auto first = Primary(dir.path());
  const QFileInfo socket(SingleInstance::SocketPath(dir.path()));
  ASSERT_TRUE(socket.exists());
  // Any group or other permission bit on the socket file fails the test; only owner bits may
  // remain.
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(socket.permissions() & others, QFile::Permissions());
}

// Anything but the exact show message is dropped without a show.
TEST_F(SingleInstanceTest, PeersSayingAnythingElseAreIgnored) {
  const auto first = Primary(dir.path());
  // The split write below shows that "show\n" is what counts; each payload here differs from it by
  // case, an extra character, a repeat, a trailing NUL byte or sheer size (100,000 bytes).
  const QByteArray payloads[] = {
      "hello",
      "SHOW\n",
      "show!",
      "show\nshow\n",
      QByteArray("show\n\0", 6),
      QByteArray(100000, 's'),
  };
  for (const QByteArray& payload : payloads) {
    // Only the first 12 bytes go into the trace, so the 100,000-byte case stays readable.
    SCOPED_TRACE(payload.left(12).toStdString());
    QLocalSocket peer;
    peer.connectToServer(SingleInstance::SocketPath(dir.path()));
    ASSERT_TRUE(peer.waitForConnected(2000));
    ASSERT_EQ(peer.write(payload), payload.size());
    // The running side hangs up once it has seen enough.
    EXPECT_TRUE(SpinUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
    // Checked after each payload, so the first one that wrongly triggers a show is the one named
    // in the trace.
    EXPECT_EQ(shows, 0);
  }
}

TEST_F(SingleInstanceTest, ShortOrSilentPeersAreDropped) {
  const auto first = Primary(dir.path());
  // Three bytes, then nothing at all; for the empty payload write returns 0, which equals its
  // size.
  for (const QByteArray& payload : {QByteArray("sho"), QByteArray()}) {
    QLocalSocket peer;
    peer.connectToServer(SingleInstance::SocketPath(dir.path()));
    ASSERT_TRUE(peer.waitForConnected(2000));
    ASSERT_EQ(peer.write(payload), payload.size());
    EXPECT_TRUE(SpinUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
  }
  EXPECT_EQ(shows, 0);
  // The message cut in two pieces still counts.
  QLocalSocket peer;
  peer.connectToServer(SingleInstance::SocketPath(dir.path()));
  ASSERT_TRUE(peer.waitForConnected(2000));
  peer.write("sh");
  // The flush plus a 50 ms spin on a never-true condition makes the two halves arrive as separate
  // reads; SpinUntil's false result is ignored on purpose here.
  ASSERT_TRUE(peer.waitForBytesWritten(2000));
  SpinUntil([] { return false; }, 50ms);
  peer.write("ow\n");
  EXPECT_TRUE(SpinUntil([&] { return shows == 1; }));
}

// A lock and a socket left by a process that died holding them.
TEST_F(SingleInstanceTest, LeftoversOfADeadOrganizerDoNotBlock) {
  // Starting and reaping a short process yields a pid whose process has already exited.
  QProcess gone;
  gone.start(QStringLiteral("true"), {});
  ASSERT_TRUE(gone.waitForStarted());
  const qint64 deadPid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  QFile lock(SingleInstance::LockPath(dir.path()));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  // The lock is written in the layout QLockFile uses, pid, application name and host name on their
  // own lines, so it reads as held by that dead pid on this host.
  ASSERT_GT(lock.write(QByteArray::number(deadPid) + "\norganizer\n" + QSysInfo::machineHostName().toUtf8() + "\n"), 0);
  lock.close();

  const QByteArray socketPath = QFile::encodeName(SingleInstance::SocketPath(dir.path()));
  // Binds a Unix socket at the socket path and closes it without unlinking, leaving a socket file
  // no one listens on.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, so the zeroed address keeps a terminating zero after the copied path.
  ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof(address.sun_path));
  std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::close(fd);
  ASSERT_EQ(bound, 0);
  ASSERT_TRUE(QFileInfo::exists(SingleInstance::SocketPath(dir.path())));

  // The next primary must take over both the stale lock and the dead socket, then serve a later
  // start.
  const auto next = Primary(dir.path());
  SingleInstance later;
  EXPECT_EQ(later.TryBecomePrimary(dir.path()), Outcome::HandedOver);
  EXPECT_TRUE(SpinUntil([&] { return shows == 1; }));
}

// A live holder that never answers: this start must not run beside it.
TEST_F(SingleInstanceTest, ALiveHolderThatDoesNotAnswerFailsTheStart) {
  QLockFile holder(SingleInstance::LockPath(dir.path()));
  // A lock held in this process stands for a live holder that never answers; tryLock(0) takes it
  // without waiting.
  ASSERT_TRUE(holder.tryLock(0));
  // Built with 300 ms instead of the default, keeping the failing start short.
  SingleInstance later(300ms);
  EXPECT_EQ(later.TryBecomePrimary(dir.path()), Outcome::Failed);
  EXPECT_FALSE(later.ErrorText().isEmpty());
  holder.unlock();
  // Once the holder unlocks, a normal primary must succeed in the same directory.
  const auto next = Primary(dir.path());
}

}  // namespace
