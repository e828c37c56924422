// One close request to the real organizer while the processor is busy: it
// must end in the window's close handling (the size saved, exit code 0),
// however the request falls against the start sequence and the close
// animation.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "settings/settings_file.h"
#include "close_request.h"
#include "hotkey_settings.h"
#include "store_fixture.h"
#include "xdotool_driver.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {


// Busy loops on every core and one more, each ending by itself after a
// minute at the latest and killed when the load goes out of scope.
class ProcessorLoad {
 public:
  explicit ProcessorLoad(int loops) {
    for (int i = 0; i < loops; ++i) {
      auto p = std::make_unique<QProcess>();
      // One process each, so killing it ends the loop; bash's own clock
      // ends it after a minute without starting anything.
      p->start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                        QStringLiteral("end=$((SECONDS+60)); while ((SECONDS<end)); do :; done")});
      p->waitForStarted();
      loops_.push_back(std::move(p));
    }
  }
  ~ProcessorLoad() {
    for (auto& p : loops_) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
  ProcessorLoad(const ProcessorLoad&) = delete;
  ProcessorLoad& operator=(const ProcessorLoad&) = delete;

 private:
  std::vector<std::unique_ptr<QProcess>> loops_;
};

}  // namespace

class CloseUnderLoadTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
  }

  // The request is sent at different moments after the window appears:
  // while the start sequence may still run, and once it has ended.
  void oneCloseRequestEndsTheProgram_data() {
    QTest::addColumn<int>("delayMs");
    QTest::newRow("as soon as the window shows") << 0;
    QTest::newRow("shortly after") << 300;
    QTest::newRow("once started") << 1500;
  }
  void oneCloseRequestEndsTheProgram() {
    QFETCH(int, delayMs);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Files")));
    QVERIFY(AddTestHotkey(dir.path()));
    const QString exe = dir.path() + QStringLiteral("/organizer");
    QVERIFY(QFile::copy(QStringLiteral(ORGANIZER_PATH), exe));
    StoreContent content;
    content.categories = {"常用"};
    content.sections = {{"常用", "网站", 1}};
    content.items = {{"常用", "网站", "示例", "https://www.example.com/", 1}};
    QVERIFY(WriteStore((dir.path() + QStringLiteral("/Files/kv.bak")).toStdString(), content));

    const int cores = std::max(1, QThread::idealThreadCount());
    ProcessorLoad load(cores + 1);
    QProcess program;
    program.setWorkingDirectory(dir.path());
    program.start(exe, {});
    QVERIFY(program.waitForStarted());
    const QString window = WaitForWindow({QStringLiteral("--classname"), QStringLiteral("kavrin")}, 30000);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    if (delayMs > 0) QTest::qWait(delayMs);
    QVERIFY(SendDeleteWindow(window));
    const bool ended = program.waitForFinished(20000);
    if (!ended) {
      program.kill();
      program.waitForFinished(3000);
    }
    QVERIFY2(ended, "one close request did not end the program");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The close handling ran: it saved the window's size.
    const IniFile ini((dir.path() + QStringLiteral("/Files/config.ini")).toStdString());
    QCOMPARE(ini.Read("外观", "高度"), std::string("570"));
    QCOMPARE(ini.Read("外观", "宽度"), std::string("289"));
  }
};

QTEST_MAIN(CloseUnderLoadTest)
#include "test_close_under_load.moc"
