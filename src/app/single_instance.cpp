#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <thread>

namespace marvolt {

namespace {

constexpr qint64 kShowMessageSize = sizeof(SingleInstance::kShowMessage) - 1;
// A peer that has not said its few bytes by then is dropped.
constexpr std::chrono::milliseconds kPeerTimeout{2000};
constexpr std::chrono::milliseconds kRetryPause{50};

// The same directory reached by another spelling (a symbolic link, "..",
// a trailing slash) gives the same name.
QString BaseName(const QString& programDir) {
  const QFileInfo info(programDir);
  QString path = info.canonicalFilePath();
  if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());
  const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return QStringLiteral("marvolt-organizer-") + QString::fromLatin1(digest);
}

// The user's private runtime folder (mode 0700): nobody else can reach the
// socket or touch the lock there.
QString RuntimeFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

}  // namespace

SingleInstance::SingleInstance(std::chrono::milliseconds answerWait, QObject* parent)
    : QObject(parent), answerWait_(answerWait) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::LockPath(const QString& programDir) {
  const QString folder = RuntimeFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + BaseName(programDir) + QStringLiteral(".lock");
}

QString SingleInstance::SocketPath(const QString& programDir) {
  const QString folder = RuntimeFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + BaseName(programDir);
}

SingleInstance::Outcome SingleInstance::TryBecomePrimary(const QString& programDir) {
  error_.clear();
  const QString lockPath = LockPath(programDir);
  const QString socketPath = SocketPath(programDir);
  if (lockPath.isEmpty()) {
    error_ = QStringLiteral("no usable runtime folder for the instance lock");
    return Outcome::NoLock;
  }
  lock_ = std::make_unique<QLockFile>(lockPath);
  // A running organizer may hold its lock for days: only a dead holder
  // (its process gone, or its id now used by another program) makes it stale.
  lock_->setStaleLockTime(0);

  const QDeadlineTimer deadline(answerWait_);
  for (;;) {
    if (lock_->tryLock(0)) {
      if (!Listen(socketPath)) error_ = QStringLiteral("later starts cannot reach this one: ") + server_->errorString();
      return Outcome::Primary;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
      error_ = QStringLiteral("cannot create the instance lock ") + lockPath;
      lock_.reset();
      return Outcome::NoLock;
    }
    // The holder may have taken the lock but not be listening yet: try again
    // until it answers, dies (its lock turns stale) or the wait is over.
    if (SendShow(socketPath)) {
      lock_.reset();
      return Outcome::HandedOver;
    }
    if (deadline.hasExpired()) {
      error_ = QStringLiteral("the organizer running in this program directory does not answer");
      lock_.reset();
      return Outcome::Failed;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

bool SingleInstance::Listen(const QString& socketPath) {
  server_ = std::make_unique<QLocalServer>();
  // Only this user may connect: the socket's permissions are the peer check.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::Accept);
  if (server_->listen(socketPath)) return true;
  if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
  // We hold the lock, so the socket is left over from an organizer that died.
  QLocalServer::removeServer(socketPath);
  return server_->listen(socketPath);
}

bool SingleInstance::SendShow(const QString& socketPath) {
  QLocalSocket socket;
  socket.connectToServer(socketPath, QIODevice::WriteOnly);
  if (!socket.waitForConnected(static_cast<int>(kPeerTimeout.count()))) return false;
  if (socket.write(kShowMessage, kShowMessageSize) != kShowMessageSize) return false;
  if (!socket.waitForBytesWritten(static_cast<int>(kPeerTimeout.count()))) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(static_cast<int>(kPeerTimeout.count()));
  return true;
}

void SingleInstance::Accept() {
  while (QLocalSocket* peer = server_->nextPendingConnection()) {
    // The server owns the peer until it is deleted here.
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Read(peer); });
    // A peer that writes and closes at once may leave its bytes for this moment.
    connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
      Read(peer);
      peer->deleteLater();
    });
    QTimer::singleShot(kPeerTimeout, peer, [peer] {
      peer->abort();
      peer->deleteLater();
    });
    if (peer->bytesAvailable() > 0) Read(peer);
  }
}

void SingleInstance::Read(QLocalSocket* peer) {
  if (peer->bytesAvailable() < kShowMessageSize) return;
  const QByteArray received = peer->readAll();
  peer->abort();
  peer->deleteLater();
  if (received == QByteArray::fromRawData(kShowMessage, kShowMessageSize)) emit ShowRequested();
}

}  // namespace marvolt
