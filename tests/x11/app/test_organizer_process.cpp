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
#include "store_fixture.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

QString Run(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString WaitForWindow(const QStringList& searchArgs, int timeoutMs = 15000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < timeoutMs) {
    const QString ids = Run(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + searchArgs);
    if (!ids.isEmpty()) return ids.split(QLatin1Char('\n')).first();
    QTest::qWait(100);
  }
  return {};
}

QByteArray Property(const QString& window, const QString& name) {
  QProcess p;
  p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name});
  p.waitForFinished(10000);
  return p.readAllStandardOutput().trimmed();
}

// Asks the window to close as a window manager's close button does.
void SendDeleteWindow(const QString& window) {
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  auto atom = [&](const char* name) {
    auto cookie = xcb_intern_atom(c.get(), 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(xcb_intern_atom_reply(c.get(), cookie, nullptr),
                                                                     &std::free);
    return r ? r->atom : xcb_atom_t{0};
  };
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window.toUInt();
  ev.type = atom("WM_PROTOCOLS");
  ev.data.data32[0] = atom("WM_DELETE_WINDOW");
  ev.data.data32[1] = XCB_CURRENT_TIME;
  // A round trip: a request still unread when the connection closes is lost
  // on a busy server.
  const xcb_void_cookie_t sent =
      xcb_send_event_checked(c.get(), 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(c.get(), sent), &std::free);
}

// A program directory: the organizer, Files/ and what the test puts there.
struct ProgramDir {
  ProgramDir() {
    QDir(dir.path()).mkpath(QStringLiteral("Files"));
    QFile::copy(QStringLiteral(ORGANIZER_PATH), Exe());
  }
  QString Exe() const { return dir.path() + QStringLiteral("/organizer"); }
  QString File(const QString& name) const { return dir.path() + QStringLiteral("/Files/") + name; }
  void Start() {
    process.setWorkingDirectory(dir.path());
    process.start(Exe(), {});
  }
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

  void startWithoutStoreShowsTheFailureAndEndsWithZero() {
    ProgramDir program;
    program.Start();
    QVERIFY(program.process.waitForStarted());
    const QString box = WaitForWindow({QStringLiteral("--name"), QStringLiteral("信息：")});
    QVERIFY2(!box.isEmpty(), "no message box appeared");
    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    Run({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(program.process.waitForFinished(15000));
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QVERIFY(!QFile::exists(program.File(QStringLiteral("kv.dit"))));
  }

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
    QTRY_VERIFY_WITH_TIMEOUT(Property(window, QStringLiteral("_NET_WM_STATE")).contains("_NET_WM_STATE_ABOVE"), 10000);
    QVERIFY(Property(window, QStringLiteral("WM_NAME")).contains("Marvolt"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(program.File(QStringLiteral("kv.dit"))), 10000);
    QTest::qWait(1500);  // the creation sequence has its own waits
    SendDeleteWindow(window);
    QVERIFY(program.process.waitForFinished(15000));
    QCOMPARE(program.process.exitCode(), 0);
    const IniFile ini(program.File(QStringLiteral("config.ini")).toStdString());
    QCOMPARE(ini.Read("外观", "高度"), std::string("570"));
    QCOMPARE(ini.Read("外观", "宽度"), std::string("289"));
  }
};

QTEST_MAIN(OrganizerProcessTest)
#include "test_organizer_process.moc"
