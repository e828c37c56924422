#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/open_address.h"
#include "platform/shell.h"

namespace marvolt::platform {
namespace {

// How long a file manager may take to answer, including its start by bus
// activation; past it the folder is opened instead.
constexpr int kShowItemsTimeoutMs = 5000;

class DesktopShell final : public Shell {
 public:
  bool OpenWithDefault(const QString& address) override {
    if (address.trimmed().isEmpty()) return false;
    const QUrl url = DefaultOpenUrl(address);
    return url.isValid() && QDesktopServices::openUrl(url);
  }

  bool StartProgram(const QString& program, const QStringList& arguments) override {
    if (program.isEmpty()) return false;
    // In its own folder, as a launcher would start it: programs that read
    // files beside them find them.
    const QFileInfo info(program);
    const QString folder = program.contains(u'/') ? info.absolutePath() : QString();
    return QProcess::startDetached(program, arguments, folder);
  }

  bool ShowInFolder(const QString& path) override {
    if (path.isEmpty()) return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (ShowItems(absolute)) return true;
    return OpenWithDefault(QFileInfo(absolute).absolutePath());
  }

 private:
  // org.freedesktop.FileManager1.ShowItems: the file manager opens the
  // folder with the item selected. False when no file manager on the session
  // bus offers it or the call fails.
  static bool ShowItems(const QString& absolute) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(QUrl::fromLocalFile(absolute).toEncoded())} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kShowItemsTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
  }
};

}  // namespace

std::unique_ptr<Shell> CreateDesktopShell() { return std::make_unique<DesktopShell>(); }

}  // namespace marvolt::platform
