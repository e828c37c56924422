// The real desktop shell: what it hands to xdg-open (a recording script
// first on PATH), what it asks the file manager on the session bus (a
// recording stand-in), and that stored command lines never reach a shell.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "platform/open_address.h"
#include "platform/shell.h"

namespace marvolt::platform {
namespace {

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

QStringList Lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool PutFile(const QString& path, const QByteArray& bytes, bool executable = false) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  file.close();
  return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

QString FileUrl(const QString& path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }

}  // namespace

class DesktopShellTest : public QObject {
  Q_OBJECT

 private:
  QString At(const QString& name) const { return dir_.path() + u'/' + name; }
  QString OpenedLog() const { return At(QStringLiteral("opened.txt")); }

  // Whether a run of the xdg-open stand-in has not ended yet. An open
  // returns once its run has been executed, so a run not seen here has
  // written its line.
  bool StandInRunning() const {
    const QByteArray script = QFile::encodeName(At(QStringLiteral("bin/xdg-open")));
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool isProcess = false;
      entry.toUInt(&isProcess);
      if (!isProcess) continue;
      QFile cmdline(proc.filePath(entry) + QStringLiteral("/cmdline"));
      if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(script)) return true;
    }
    return false;
  }

  // Everything xdg-open has been given since the last call. Runs started one
  // after another may write in either order (a busy machine often swaps
  // them), so a marker address opened last is not enough: the log is
  // complete once the marker has arrived and no run is left. The test never
  // has to wait for something not to happen.
  QStringList TakeOpened() {
    if (!shell_->OpenWithDefault(QStringLiteral("https://marker.example.com/"))) return {QStringLiteral("marker not opened")};
    if (!QTest::qWaitFor([&] {
          return Lines(OpenedLog()).contains(QStringLiteral("https://marker.example.com/")) && !StandInRunning();
        })) {
      return {QStringLiteral("marker never arrived")};
    }
    QStringList lines = Lines(OpenedLog());
    QFile::remove(OpenedLog());
    lines.removeAll(QStringLiteral("https://marker.example.com/"));
    return lines;
  }

  // Waits until a program started by the shell has run.
  bool RunMarkerProgram() {
    const QString done = At(QStringLiteral("done-%1").arg(++markers_));
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    return OpenAddress(*shell_, touch + u' ' + done) && QTest::qWaitFor([&] { return QFileInfo::exists(done); });
  }

  bool StartFileManager() {
    standin_ = std::make_unique<QProcess>();
    standin_->setProcessChannelMode(QProcess::ForwardedChannels);
    standin_->start(QStringLiteral(STANDIN_PATH), {At(QStringLiteral("shown.txt"))});
    if (!standin_->waitForStarted()) return false;
    return QTest::qWaitFor([] {
      return QDBusConnection::sessionBus().interface()->isServiceRegistered(kFileManager).value();
    });
  }

  void StopFileManager() {
    if (!standin_) return;
    standin_->terminate();
    standin_->waitForFinished();
    standin_.reset();
    QVERIFY(QTest::qWaitFor([] {
      return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kFileManager).value();
    }));
  }

  QTemporaryDir dir_;
  std::unique_ptr<Shell> shell_;
  std::unique_ptr<QProcess> standin_;
  int markers_ = 0;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside dbus-run-session");
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kFileManager).value());
    // The desktop services look xdg-open up on PATH once, at the first open.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(PutFile(At(QStringLiteral("bin/xdg-open")),
                    "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + OpenedLog().toUtf8() + "'\n", true));
    qputenv("PATH", QFile::encodeName(At(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));

    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("文件夹 一")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("tools dir")));
    QVERIFY(PutFile(At(QStringLiteral("文件夹 一/报告 1.txt")), "text"));
    QVERIFY(PutFile(At(QStringLiteral("文件夹 一/refuse.txt")), "text"));
    shell_ = CreateDesktopShell();
    QVERIFY(TakeOpened().isEmpty());
  }

  void cleanup() { StopFileManager(); }

  void opensWithTheDefaultApplication_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");
    QTest::newRow("web address") << QStringLiteral("https://www.example.com/a b?q=1")
                                 << QStringLiteral("https://www.example.com/a%20b?q=1");
    QTest::newRow("bare web address") << QStringLiteral("www.example.com") << QStringLiteral("http://www.example.com");
    QTest::newRow("mail") << QStringLiteral("mailto:someone@example.com") << QStringLiteral("mailto:someone@example.com");
    QTest::newRow("document") << At(QStringLiteral("文件夹 一/报告 1.txt")) << FileUrl(At(QStringLiteral("文件夹 一/报告 1.txt")));
    QTest::newRow("folder") << At(QStringLiteral("文件夹 一")) << FileUrl(At(QStringLiteral("文件夹 一")));
    QTest::newRow("file url") << FileUrl(At(QStringLiteral("文件夹 一/报告 1.txt")))
                              << FileUrl(At(QStringLiteral("文件夹 一/报告 1.txt")));
  }
  void opensWithTheDefaultApplication() {
    QFETCH(QString, address);
    QFETCH(QString, opened);
    QVERIFY(OpenAddress(*shell_, address));
    QCOMPARE(TakeOpened(), QStringList{opened});
  }

  void commandLineNeverReachesAShell() {
    const QString x = At(QStringLiteral("x"));
    QVERIFY(OpenAddress(*shell_, QStringLiteral("/bin/echo hi; touch ") + x));
    QVERIFY(OpenAddress(*shell_, QStringLiteral("/bin/echo $(touch ") + x + QStringLiteral(")")));
    QVERIFY(RunMarkerProgram());
    QVERIFY(!QFileInfo::exists(x));
    QVERIFY(TakeOpened().isEmpty());
  }

  void programStartsInItsOwnFolder() {
    const QString program = At(QStringLiteral("tools dir/where"));
    QVERIFY(PutFile(program, "#!/bin/sh\npwd > \"$1.part\" && mv \"$1.part\" \"$1\"\n", true));
    const QString log = At(QStringLiteral("cwd.txt"));
    QVERIFY(OpenAddress(*shell_, JoinCommand({program, log})));
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(log); }));
    QCOMPARE(Lines(log), QStringList{At(QStringLiteral("tools dir"))});
  }

  void executableThatIsNoProgramIsOpened() {
    // Marked executable (as every file on some mounts is) but no program:
    // it must be opened, never read by a shell.
    const QString ran = At(QStringLiteral("ran"));
    const QString notes = At(QStringLiteral("notes.txt"));
    QVERIFY(PutFile(notes, "touch '" + ran.toUtf8() + "'\n", true));
    QVERIFY(OpenAddress(*shell_, notes));
    QCOMPARE(TakeOpened(), QStringList{FileUrl(notes)});
    QVERIFY(RunMarkerProgram());
    QVERIFY(!QFileInfo::exists(ran));
  }

  void showInFolderWithoutFileManagerOpensTheFolder() {
    QVERIFY(shell_->ShowInFolder(At(QStringLiteral("文件夹 一/报告 1.txt"))));
    QCOMPARE(TakeOpened(), QStringList{FileUrl(At(QStringLiteral("文件夹 一")))});
    // A folder is shown in the folder that holds it.
    QVERIFY(shell_->ShowInFolder(At(QStringLiteral("文件夹 一/"))));
    QCOMPARE(TakeOpened(), QStringList{FileUrl(dir_.path())});
    QVERIFY(!shell_->ShowInFolder(QString()));
  }

  void showInFolderAsksTheFileManager() {
    QVERIFY(StartFileManager());
    const QString report = At(QStringLiteral("文件夹 一/报告 1.txt"));
    QVERIFY(shell_->ShowInFolder(report));
    // The call returns once the file manager has answered.
    QCOMPARE(Lines(At(QStringLiteral("shown.txt"))), QStringList{FileUrl(report) + u'|'});
    QVERIFY(TakeOpened().isEmpty());
  }

  void showInFolderOpensTheFolderWhenTheFileManagerFails() {
    QVERIFY(StartFileManager());
    QVERIFY(shell_->ShowInFolder(At(QStringLiteral("文件夹 一/refuse.txt"))));
    QCOMPARE(TakeOpened(), QStringList{FileUrl(At(QStringLiteral("文件夹 一")))});
  }
};

}  // namespace marvolt::platform

QTEST_MAIN(marvolt::platform::DesktopShellTest)
#include "test_desktop_shell.moc"
