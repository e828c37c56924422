// The real organizer program under an X server: how it starts, shows itself
// to the window system and ends.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "settings/settings_file.h"
#include "close_request.h"
#include "hotkey_settings.h"
#include "store_fixture.h"
#include "xdotool_driver.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Runs xprop on the window id and returns its trimmed output, for example the whole WM_CLASS line;
// when xprop fails or runs past ten seconds, only what it printed so far comes back, and callers
// then fail their contains checks.
QByteArray Property(const QString& window, const QString& name) {
  QProcess p;
  p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name});
  p.waitForFinished(10000);
  return p.readAllStandardOutput().trimmed();
}


// A program directory: the organizer, Files/ and what the test puts there.
struct ProgramDir {
  // Files/ is created before anything writes into it, then the organizer binary is copied in under
  // the name "organizer" and AddTestHotkey is applied to the directory.
  ProgramDir() {
    QDir(dir.path()).mkpath(QStringLiteral("Files"));
    QFile::copy(QStringLiteral(ORGANIZER_PATH), Exe());
    AddTestHotkey(dir.path());
  }
  QString Exe() const { return dir.path() + QStringLiteral("/organizer"); }
  QString File(const QString& name) const { return dir.path() + QStringLiteral("/Files/") + name; }
  // The working directory is the program directory, so whatever the organizer resolves against its
  // current directory lands here; Start does not wait, callers wait on the process or on its
  // window.
  void Start() {
    process.setWorkingDirectory(dir.path());
    process.start(Exe(), {});
  }
  // process is declared after dir, so it is destroyed first, while the directory it runs in still
  // exists.
  QTemporaryDir dir;
  QProcess process;
};

}  // namespace

class OrganizerProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
  }

  // No store file is written, so the organizer has none to open; the test accepts its message box
  // and expects a normal exit with code 0 and no kv.dit left behind.
  void startWithoutStoreShowsTheFailureAndEndsWithZero() {
    ProgramDir program;
    program.Start();
    QVERIFY(program.process.waitForStarted());
    const QString box = WaitForWindow({QStringLiteral("--name"), QStringLiteral("信息：")});
    QVERIFY2(!box.isEmpty(), "no message box appeared");
    // --sync waits until the box really has focus, so the Return that follows goes to it and not
    // to another window.
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(program.process.waitForFinished(15000));
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QVERIFY(!QFile::exists(program.File(QStringLiteral("kv.dit"))));
  }

  // Only kv.bak is written, so a kv.dit that appears later was made by the running organizer
  // itself.
  void runningWindowIsOnTopWithItsClassAndSavesItsSizeOnClose() {
    ProgramDir program;
    StoreContent content;
    content.categories = {"常用"};
    content.sections = {{"常用", "网站", 1}};
    content.items = {{"常用", "网站", "示例", "https://www.example.com/", 1}};
    QVERIFY(WriteStore(program.File(QStringLiteral("kv.bak")).toStdString(), content));
    program.Start();
    const QString window = WaitForWindow({QStringLiteral("--classname"), QStringLiteral("kavrin")});
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QVERIFY(Property(window, QStringLiteral("WM_CLASS")).contains("\"kavrin\", \"kavrin\""));
    // Polled for up to ten seconds because the above state may be set after the window is mapped.
    QTRY_VERIFY_WITH_TIMEOUT(Property(window, QStringLiteral("_NET_WM_STATE")).contains("_NET_WM_STATE_ABOVE"), 10000);
    QVERIFY(Property(window, QStringLiteral("WM_NAME")).contains("Marvolt"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(program.File(QStringLiteral("kv.dit"))), 10000);
    QTest::qWait(1500);  // the creation sequence has its own waits
    // The close comes as a window request rather than a kill, so the organizer's own shutdown
    // runs, and only that writes config.ini.
    QVERIFY(SendDeleteWindow(window));
    QVERIFY(program.process.waitForFinished(15000));
    QCOMPARE(program.process.exitCode(), 0);
    const IniFile ini(program.File(QStringLiteral("config.ini")).toStdString());
    QCOMPARE(ini.Read("外观", "高度"), std::string("570"));
    QCOMPARE(ini.Read("外观", "宽度"), std::string("289"));
  }
};

QTEST_MAIN(OrganizerProcessTest)
#include "test_organizer_process.moc"
