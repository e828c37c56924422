// The real organizer's marker, dragged with the X server's pointer from the
// main window onto a window of another program and released there: the
// AddPageWindow opens filled with what lies under the pointer (a Chromium
// page's title and address read over the accessibility bus, or a plain
// window's title), and its "添加" button stores that as an item of the open
// section, as the store file shows once the organizer has closed. Runs in a
// D-Bus session of its own, shared by the organizer and the browser.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "close_request.h"
#include "hotkey_settings.h"
#include "picker_rig.h"
#include "platform/page_picker.h"
#include "store_fixture.h"
#include "xdotool_driver.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

const QString kPageTitle = QStringLiteral("鲸鱼的网页：收藏测试");
const QString kWindowTitle = QStringLiteral("标题 窗口");
// Left of the organizer, which keeps to the right edge of the screen.
const QRect kBrowserPlace(20, 40, 760, 620);
const QRect kTerminalPlace(40, 120, 400, 200);

QByteArray PageHtml() {
  return QByteArrayLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + kPageTitle.toUtf8() +
         QByteArrayLiteral("</title></head><body><h1>蓝鲸</h1><p>") + QByteArray(2000, 'x') +
         QByteArrayLiteral("</p></body></html>");
}

QString Num(int v) { return QString::number(v); }

// The main window's marker (34 x 34 at 13, 40 of its client area).
QPoint MarkerCentre(const QRect& mainWindow) { return mainWindow.topLeft() + QPoint(13 + 17, 40 + 17); }
// The AddPageWindow's button "添加" (72 x 32 at 376, 272).
QPoint AddButtonCentre(const QRect& pageWindow) { return pageWindow.topLeft() + QPoint(376 + 36, 272 + 16); }

// A program directory with one category and one section, the organizer
// running on it.
class Organizer {
 public:
  Organizer() {
    QDir(dir_.path()).mkpath(QStringLiteral("Files"));
    QFile::copy(QStringLiteral(ORGANIZER_PATH), dir_.filePath(QStringLiteral("organizer")));
    QFile::copy(QStringLiteral(SHIP_DIR "/Files/w.ico"), dir_.filePath(QStringLiteral("Files/w.ico")));
    StoreContent content;
    content.categories = {"常用"};
    content.sections = {{"常用", "网站", 1}};
    prepared_ = WriteStore(dir_.filePath(QStringLiteral("Files/kv.bak")).toStdString(), content) &&
                AddTestHotkey(dir_.path());
  }
  ~Organizer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  // Starts it and waits until its main window is there and its store made.
  bool Start() {
    if (!prepared_) return false;
    process_.setWorkingDirectory(dir_.path());
    process_.start(dir_.filePath(QStringLiteral("organizer")), {});
    if (!process_.waitForStarted()) return false;
    window_ = WaitForWindow({QStringLiteral("--classname"), QStringLiteral("kavrin")});
    if (window_.isEmpty() || !QTest::qWaitFor([this] { return QFile::exists(Store()); }, 15000)) return false;
    QTest::qWait(1500);  // the creation sequence has its own waits
    return true;
  }

  QString Window() const { return window_; }
  QString Store() const { return dir_.filePath(QStringLiteral("Files/kv.dit")); }

  std::vector<std::string> SectionItems() const {
    return ReadRows(Store().toStdString(), "select * from 项目表 where 分类名='常用' and 栏目名='网站'",
                    {"项目名", "项目路径", "项目备注"});
  }

  // Closes it as a window manager's close button does; its exit code.
  int Close() {
    if (!SendDeleteWindow(window_) || !process_.waitForFinished(15000)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString window_;
  bool prepared_ = false;
};

}  // namespace

class CaptureProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
  }

  void releaseOverChromiumPageAddsThePage() {
    if (!Chromium::Installed()) QSKIP("Chromium is not installed (/usr/bin/chromium)");
    QElapsedTimer total;
    total.start();
    const PageServer server(PageHtml());
    const Chromium browser(server.Url(), kBrowserPlace);
    Organizer organizer;
    QVERIFY2(organizer.Start(), "the organizer did not start");

    // The page is shown and readable on the bus before the marker moves:
    // Chromium needs a moment for both.
    const auto picker = platform::CreatePagePicker();
    const QPoint onPage = kBrowserPlace.center();
    const platform::PickedWindow seen = PickUntil(
        *picker, onPage, [](const auto& p) { return p.kind == platform::PickedWindow::Kind::Page && p.title == kPageTitle; },
        60000);
    QCOMPARE(seen.title, kPageTitle);
    qInfo("browser and organizer ready after %lld ms", static_cast<long long>(total.elapsed()));

    const QStringList rows = CaptureAndAdd(organizer, onPage);
    QCOMPARE(rows, QStringList{kPageTitle + u'|' + server.Url().toString() + QStringLiteral("|\u3000")});
    qInfo("whole case: %lld ms", static_cast<long long>(total.elapsed()));
  }

  // xterm names its window in COMPOUND_TEXT; the address field stays empty
  // and the button puts the scheme in front of nothing.
  void releaseOverPlainWindowAddsItsTitle() {
    if (!QFile::exists(QStringLiteral("/usr/bin/xterm"))) QSKIP("xterm is not installed");
    Program terminal;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));  // it reads its arguments in this encoding
    terminal.process.setProcessEnvironment(env);
    terminal.process.start(QStringLiteral("xterm"),
                           {QStringLiteral("-T"), kWindowTitle, QStringLiteral("-geometry"),
                            QStringLiteral("50x12+%1+%2").arg(kTerminalPlace.x()).arg(kTerminalPlace.y())});
    Organizer organizer;
    QVERIFY2(organizer.Start(), "the organizer did not start");
    QVERIFY2(!WaitForWindow({QStringLiteral("--name"), QStringLiteral("^") + kWindowTitle + u'$'}).isEmpty(),
             "xterm did not appear");

    const QStringList rows = CaptureAndAdd(organizer, kTerminalPlace.topLeft() + QPoint(100, 60));
    QCOMPARE(rows, QStringList{kWindowTitle + QStringLiteral("|http://|\u3000")});
  }

 private:
  // Drags the organizer's marker onto the point, presses "添加" in the
  // AddPageWindow that opens, closes the organizer; the section's items.
  QStringList CaptureAndAdd(Organizer& organizer, const QPoint& target) {
    const QRect mainWindow = WindowGeometry(organizer.Window());
    if (!mainWindow.isValid()) return {QStringLiteral("no main window geometry")};
    QProcess hand;
    hand.start(QStringLiteral("xdotool"), DragGesture(MarkerCentre(mainWindow), target));
    if (!hand.waitForFinished(30000) || hand.exitCode() != 0) return {QStringLiteral("xdotool drag failed")};

    const QStringList pageWindowSearch{QStringLiteral("--name"), QStringLiteral("^添加网页$")};
    const QString pageWindow = WaitForWindow(pageWindowSearch);
    if (pageWindow.isEmpty()) return {QStringLiteral("the AddPageWindow did not open")};
    const QString caption = Xdotool({QStringLiteral("getwindowname"), pageWindow});
    if (caption != QStringLiteral("添加网页")) return {QStringLiteral("AddPageWindow caption: ") + caption};
    const QPoint button = AddButtonCentre(WindowGeometry(pageWindow));
    Xdotool({QStringLiteral("mousemove"), Num(button.x()), Num(button.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    if (!WaitUntilGone(pageWindowSearch, pageWindow)) return {QStringLiteral("the AddPageWindow did not close")};

    // The item is written while the organizer runs; then it closes cleanly.
    if (!QTest::qWaitFor([&] { return !organizer.SectionItems().empty(); }, 15000)) {
      return {QStringLiteral("nothing stored")};
    }
    const int exitCode = organizer.Close();
    if (exitCode != 0) return {QStringLiteral("organizer exit code %1").arg(exitCode)};
    QStringList rows;
    for (const std::string& row : organizer.SectionItems()) rows << QString::fromStdString(row);
    return rows;
  }
};

QTEST_MAIN(CaptureProcessTest)
#include "test_capture_process.moc"
