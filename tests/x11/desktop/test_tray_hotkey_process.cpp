// The real organizer with a real tray host (trayer) and window manager
// (openbox): clicks on its tray icon, its call-out hotkey pressed through
// XTEST, and a hotkey another client holds at start.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "key_grabber.h"
#include "settings/settings_file.h"
#include "store_fixture.h"
#include "xdotool_driver.h"

using namespace marvolt;
using namespace marvolt::testing;
namespace key = settings::key;

namespace {

constexpr int kDeadlineMs = 15000;

QPoint Pointer() {
  const auto g = XdotoolShell({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
  return {g[QStringLiteral("X")], g[QStringLiteral("Y")]};
}

// What the root window's property holds as one window id, 0 if nothing.
quint32 RootWindowProperty(const char* name) {
  QProcess p;
  p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(name)});
  p.waitForFinished(10000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const int hash = out.indexOf(QLatin1String("# "));
  return hash < 0 ? 0 : out.mid(hash + 2).trimmed().section(QLatin1Char(','), 0, 0).toUInt(nullptr, 16);
}

bool SelectionOwned(const char* name) {
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 0, uint16_t(strlen(name)), name), nullptr), &std::free);
  if (!atom) return false;
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(c.get(), xcb_get_selection_owner(c.get(), atom->atom), nullptr), &std::free);
  return owner && owner->owner != XCB_WINDOW_NONE;
}

// A helper program on the test's display, ended with the test.
struct Helper {
  bool Start(const QString& program, const QStringList& args) {
    process.start(program, args);
    return process.waitForStarted();
  }
  ~Helper() {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished(5000);
  }
  QProcess process;
};

// A program directory: the organizer, a small store and the settings.
class Organizer {
 public:
  Organizer(const char* tray, int modifiers, char letter, const QString& text) {
    QDir(dir_.path()).mkpath(QStringLiteral("Files"));
    StoreContent content;
    content.categories = {"常用"};
    content.sections = {{"常用", "网站", 1}};
    const SettingsFile settings(dir_.path().toStdString());
    prepared_ = QFile::copy(QStringLiteral(ORGANIZER_PATH), dir_.filePath(QStringLiteral("organizer"))) &&
                WriteStore(dir_.filePath(QStringLiteral("Files/kv.bak")).toStdString(), content) &&
                settings.Write(key::kTrayIcon, tray) == WriteResult::Ok &&
                settings.Write(key::kHotkeyModifiers, std::to_string(modifiers)) == WriteResult::Ok &&
                settings.Write(key::kHotkeyLetter, std::to_string(int(letter))) == WriteResult::Ok &&
                settings.Write(key::kHotkeyText, text.toStdString()) == WriteResult::Ok &&
                // The user's desktop is left alone.
                settings.Write(key::kDesktopShortcutMade, "是") == WriteResult::Ok;
  }
  ~Organizer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool Start() {
    if (!prepared_) return false;
    process_.setWorkingDirectory(dir_.path());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(dir_.filePath(QStringLiteral("organizer")), {});
    return process_.waitForStarted();
  }
  // The main window once it is on screen; empty when it did not come.
  QString WaitForMainWindow() const {
    QString window;
    (void)QTest::qWaitFor(
        [&] {
          window = VisibleWindows({QStringLiteral("--classname"), QStringLiteral("kavrin")}).value(0);
          return !window.isEmpty();
        },
        kDeadlineMs);
    return window;
  }
  // The tray icon: the organizer's small window embedded in the tray.
  QString WaitForTrayIcon() const {
    QString icon;
    (void)QTest::qWaitFor(
        [&] {
          for (const QString& w : VisibleWindows({QStringLiteral("--pid"), QString::number(process_.processId())})) {
            const QRect g = WindowGeometry(w);
            if (g.width() <= 64 && g.height() <= 64) icon = w;
          }
          return !icon.isEmpty();
        },
        kDeadlineMs);
    return icon;
  }
  const QProcess& Process() const { return process_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  bool prepared_ = false;
};

bool IsVisible(const QString& window) {
  return VisibleWindows({QStringLiteral("--classname"), QStringLiteral("kavrin")}).contains(window);
}

QStringList OpenMenus() { return VisibleWindows({QStringLiteral("--name"), QStringLiteral("^Ex_DirectUI_Menu$")}); }

// How far a point lies outside a rectangle (0 inside).
int DistanceOutside(const QRect& r, const QPoint& p) {
  const int dx = std::max({r.left() - p.x(), 0, p.x() - r.right()});
  const int dy = std::max({r.top() - p.y(), 0, p.y() - r.bottom()});
  return std::max(dx, dy);
}

}  // namespace

class TrayHotkeyProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    for (const char* tool : {"trayer", "openbox", "xprop"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh test)").arg(tool)));
      }
    }
    if (!SelectionOwned("WM_S0")) {
      // Windows that map get no focus of their own: only an activation
      // request makes a window active.
      QVERIFY(config_.open());
      config_.write("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                    "  <focus><focusNew>no</focusNew></focus>\n</openbox_config>\n");
      config_.close();
      QVERIFY(windowManager_.Start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"),
                                                                QStringLiteral("--config-file"), config_.fileName()}));
      QVERIFY2(QTest::qWaitFor([] { return RootWindowProperty("_NET_SUPPORTING_WM_CHECK") != 0; }, kDeadlineMs),
               "openbox did not take over the screen");
    }
    if (!SelectionOwned("_NET_SYSTEM_TRAY_S0")) {
      QVERIFY(tray_.Start(QStringLiteral("trayer"),
                          {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                           QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                           QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                           QStringLiteral("true")}));
      QVERIFY2(QTest::qWaitFor([] { return SelectionOwned("_NET_SYSTEM_TRAY_S0"); }, kDeadlineMs),
               "trayer did not become the tray");
    }
  }

  // Left click, double click and right click each open the CommandMenu at
  // the pointer, one menu at a time.
  void trayClicksOpenTheCommandMenu() {
    Organizer organizer("显示", 7, 'Z', QStringLiteral("Ctrl+Shift+Alt+Z"));
    QVERIFY(organizer.Start());
    QVERIFY2(!organizer.WaitForMainWindow().isEmpty(), "the main window did not appear");
    const QString icon = organizer.WaitForTrayIcon();
    QVERIFY2(!icon.isEmpty(), "no tray icon appeared");
    const QRect iconRect = WindowGeometry(icon);
    struct Click {
      const char* name;
      QStringList args;
    };
    const Click clicks[] = {
        {"left", {QStringLiteral("click"), QStringLiteral("1")}},
        {"double", {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                    QStringLiteral("80"), QStringLiteral("1")}},
        {"right", {QStringLiteral("click"), QStringLiteral("3")}},
    };
    for (const Click& click : clicks) {
      Xdotool({QStringLiteral("mousemove"), QString::number(iconRect.center().x()),
               QString::number(iconRect.center().y())});
      Xdotool(click.args);
      QVERIFY2(QTest::qWaitFor([] { return !OpenMenus().isEmpty(); }, kDeadlineMs), click.name);
      const QStringList menus = OpenMenus();
      QVERIFY2(menus.size() == 1, click.name);
      QVERIFY2(DistanceOutside(WindowGeometry(menus.front()), Pointer()) <= 40, click.name);
      Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
      QVERIFY2(QTest::qWaitFor([] { return OpenMenus().isEmpty(); }, kDeadlineMs), click.name);
    }
  }

  // The hotkey hides the window and calls it out again, active, also when
  // another window had the keyboard and when it had been minimised; with
  // the tray wanted, hiding places the icon.
  void hotkeyHidesAndCallsOutTheWindow() {
    Organizer organizer("隐藏", 5, 'Q', QStringLiteral("Ctrl+Alt+Q"));
    QVERIFY(organizer.Start());
    const QString window = organizer.WaitForMainWindow();
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    const quint32 id = window.toUInt();

    // Another window has the keyboard.
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    Xdotool({QStringLiteral("windowactivate"), QString::number(other.winId())});
    QVERIFY(QTest::qWaitFor([&] { return RootWindowProperty("_NET_ACTIVE_WINDOW") == other.winId(); }, kDeadlineMs));

    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    QVERIFY2(QTest::qWaitFor([&] { return !IsVisible(window); }, kDeadlineMs), "the hotkey did not hide the window");
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    QVERIFY2(QTest::qWaitFor([&] { return IsVisible(window); }, kDeadlineMs), "the hotkey did not call the window out");
    QVERIFY2(QTest::qWaitFor([&] { return RootWindowProperty("_NET_ACTIVE_WINDOW") == id; }, kDeadlineMs),
             "the window called out is not the active one");

    // Minimised: the window leaves the screen; the hotkey brings it back.
    Xdotool({QStringLiteral("windowactivate"), QString::number(other.winId())});
    Xdotool({QStringLiteral("windowminimize"), window});
    QVERIFY2(QTest::qWaitFor([&] { return !IsVisible(window); }, kDeadlineMs), "minimising did not hide the window");
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    QVERIFY2(QTest::qWaitFor([&] { return IsVisible(window); }, kDeadlineMs), "the hotkey did not restore the window");
    QVERIFY(QTest::qWaitFor([&] { return RootWindowProperty("_NET_ACTIVE_WINDOW") == id; }, kDeadlineMs));
  }

  // Another client holds the combination: the start stops at the message
  // box, goes on once it is answered, and the presses stay with the holder.
  void heldHotkeyIsReportedAtStart() {
    KeyGrabber holder;
    QVERIFY(holder.Grab(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, 'q'));
    Organizer organizer("隐藏", 5, 'Q', QStringLiteral("Ctrl+Alt+Q"));
    QVERIFY(organizer.Start());
    QString box;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   box = VisibleWindows({QStringLiteral("--pid"), QString::number(organizer.Process().processId()),
                                         QStringLiteral("--name"), QStringLiteral("^信息：$")})
                             .value(0);
                   return !box.isEmpty();
                 },
                 kDeadlineMs),
             "no message box at start");
    // The start waits for the answer: the main window is not shown yet.
    QVERIFY(VisibleWindows({QStringLiteral("--classname"), QStringLiteral("kavrin")}).isEmpty());
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString window = organizer.WaitForMainWindow();
    QVERIFY2(!window.isEmpty(), "the program did not go on after the message");
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    QVERIFY(QTest::qWaitFor([&] { return holder.Presses() == 1; }, kDeadlineMs));
    QVERIFY(IsVisible(window));
    QCOMPARE(organizer.Process().state(), QProcess::Running);
  }

 private:
  QTemporaryFile config_;
  Helper windowManager_;
  Helper tray_;
};

QTEST_MAIN(TrayHotkeyProcessTest)
#include "test_tray_hotkey_process.moc"
