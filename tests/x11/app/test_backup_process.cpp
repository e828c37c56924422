// The real organizer started on eight days in a row (the clock set by
// faketime): each start leaves that day's backup of the store, and the
// newest seven stay.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "close_request.h"
#include "hotkey_settings.h"
#include "store_fixture.h"
#include "xdotool_driver.h"

using namespace marvolt::testing;

class BackupProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
    if (QStandardPaths::findExecutable(QStringLiteral("faketime")).isEmpty()) QSKIP("needs faketime");
  }

  void eightDaysOfStartsLeaveTheNewestSevenBackups() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Files"));
    const QString exe = dir.filePath(QStringLiteral("organizer"));
    QVERIFY(QFile::copy(QStringLiteral(ORGANIZER_PATH), exe));
    QVERIFY(AddTestHotkey(dir.path()));
    StoreContent content;
    content.categories = {"常用"};
    content.sections = {{"常用", "网站", 1}};
    content.items = {{"常用", "网站", "示例", "https://www.example.com/", 1}};
    QVERIFY(WriteStore(dir.filePath(QStringLiteral("Files/kv.bak")).toStdString(), content));

    // Across the end of a leap February.
    const QStringList days{"2024-02-26", "2024-02-27", "2024-02-28", "2024-02-29",
                           "2024-03-01", "2024-03-02", "2024-03-03", "2024-03-04"};
    for (const QString& day : days) {
      QProcess organizer;
      organizer.setWorkingDirectory(dir.path());
      organizer.setProcessChannelMode(QProcess::ForwardedChannels);
      // Multi-threaded libfaketime for Qt's threads; Qt's timers keep the
      // real monotonic clock.
      organizer.start(QStringLiteral("faketime"),
                      {QStringLiteral("-m"), QStringLiteral("--exclude-monotonic"), day + QStringLiteral(" 10:00:00"), exe});
      QVERIFY(organizer.waitForStarted());
      // A failed backup would stop the start at its message box first.
      const QString window = WaitForWindow({QStringLiteral("--classname"), QStringLiteral("kavrin")});
      QVERIFY2(!window.isEmpty(), qPrintable(QStringLiteral("no main window on ") + day));
      QVERIFY(VisibleWindows({QStringLiteral("--name"), QStringLiteral("^信息：$")}).isEmpty());
      QVERIFY(SendDeleteWindow(window));
      QVERIFY(organizer.waitForFinished(15000));
      QCOMPARE(organizer.exitCode(), 0);
      QVERIFY2(QFile::exists(dir.filePath(QStringLiteral("Files/backup/kv-%1.dit").arg(day))), qPrintable(day));
    }

    QStringList expected;
    for (const QString& day : days.mid(1)) expected << QStringLiteral("kv-%1.dit").arg(day);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Files/backup"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             expected);
    // A backup is a store the program opens with its password.
    const std::string newest = dir.filePath(QStringLiteral("Files/backup/kv-2024-03-04.dit")).toStdString();
    QCOMPARE(ReadRows(newest, "select * from 项目表", {"项目名", "项目路径"}),
             std::vector<std::string>({"示例|https://www.example.com/"}));
  }
};

QTEST_MAIN(BackupProcessTest)
#include "test_backup_process.moc"
