// A file manager on the session bus that only records what it is asked to
// show: org.freedesktop.FileManager1 at /org/freedesktop/FileManager1.
// Usage: file_manager_standin RECORD_FILE. Each ShowItems call appends one
// line "uri uri ...|startup id"; an item whose URI holds "refuse" gets an
// error reply, as a file manager that cannot show it would give.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

class FileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  explicit FileManager(QString record) : record_(std::move(record)) {}

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    for (const QString& uri : uris) {
      if (uri.contains(QLatin1String("refuse"))) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show ") + uri);
        return;
      }
    }
    QFile file(record_);
    const QByteArray line = (uris.join(u' ') + u'|' + startupId + u'\n').toUtf8();
    if (!file.open(QIODevice::Append) || file.write(line) != line.size()) {
      sendErrorReply(QDBusError::Failed, QStringLiteral("record not written"));
    }
  }

 private:
  QString record_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: file_manager_standin RECORD_FILE\n");
    return 2;
  }
  FileManager manager(QString::fromLocal8Bit(argv[1]));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
    std::fprintf(stderr, "file_manager_standin: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  return app.exec();
}

#include "file_manager_standin.moc"
