/*
 * Drives the organizer as a separate process. Start launches it with a prepended PATH and waits
 * for its main window; the other methods then find its windows through xdotool and click where the
 * skin geometry functions place the caption's menu button, the menu entries and the message box
 * buttons, relative to each window's top-left corner. Every wait polls with QTest::qWaitFor until
 * a 20 second deadline, and windows that animate open are waited on until their geometry stops
 * changing.
 */
#include "organizer_screen.h"

#include <QProcessEnvironment>
#include <QtTest>

#include "close_request.h"
#include "skin/skin_geometry.h"
#include "xdotool_driver.h"

namespace marvolt::testing {

namespace {

constexpr int kDeadlineMs = 20000;

QString Num(int v) { return QString::number(v); }

void ClickAt(const QPoint& p) {
  // A rest on the spot first: the skinned layer tracks the pointer's hover.
  Xdotool({QStringLiteral("mousemove"), Num(p.x()), Num(p.y()), QStringLiteral("sleep"), QStringLiteral("0.15"),
           QStringLiteral("click"), QStringLiteral("1")});
}

// Visible windows that xdotool matches to the process id.
QStringList WindowsOf(qint64 pid) { return VisibleWindows({QStringLiteral("--pid"), QString::number(pid)}); }

// A window whose place no longer changes (an opening animation has ended).
QRect SettledGeometry(const QString& window) {
  // Polls every 120 ms and stops once two reads in a row agree and are valid; on timeout the last
  // read is returned anyway.
  QRect last;
  QRect now = WindowGeometry(window);
  (void)QTest::qWaitFor(
      [&] {
        QTest::qWait(120);
        last = now;
        now = WindowGeometry(window);
        return now == last && now.isValid();
      },
      kDeadlineMs);
  return now;
}

}  // namespace

OrganizerScreen::~OrganizerScreen() {
  // A running organizer is killed, then waited on for up to 5 s.
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(5000);
}

QString OrganizerScreen::Start(const QString& programDir, const QString& extraPath) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // extraPath comes first, so a program in it is found before a system one of the same name.
  env.insert(QStringLiteral("PATH"), extraPath + u':' + env.value(QStringLiteral("PATH")));
  process_.setProcessEnvironment(env);
  process_.setWorkingDirectory(programDir);
  // ForwardedChannels passes the organizer's output straight to the test's own stdout and stderr.
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
  process_.start(programDir + QStringLiteral("/organizer"), {});
  if (!process_.waitForStarted()) return QStringLiteral("the organizer did not start: ") + process_.errorString();
  // The main window is found by its X class name; an empty result means none matched before the
  // deadline.
  main_ = WaitForWindow({QStringLiteral("--classname"), QStringLiteral("^kavrin$")}, kDeadlineMs);
  return main_.isEmpty() ? QStringLiteral("the main window did not appear") : QString();
}

QRect OrganizerScreen::MainGeometry() const { return WindowGeometry(main_); }

QString OrganizerScreen::WaitForWindowAt(const QPoint& point, int timeoutMs) const {
  QString found;
  (void)QTest::qWaitFor(
      [&] {
        // Every window is checked, so when several hold the point the last one listed wins.
        for (const QString& window : WindowsOf(Pid())) {
          // A point on the edge counts: the bubble's stem touches it.
          if (window != main_ && WindowGeometry(window).adjusted(-1, -1, 1, 1).contains(point)) found = window;
        }
        return !found.isEmpty();
      },
      timeoutMs);
  return found;
}

QStringList OrganizerScreen::OpenMenus() {
  return VisibleWindows({QStringLiteral("--name"), QStringLiteral("^Ex_DirectUI_Menu$")});
}

QString OrganizerScreen::OpenCommandMenu() const {
  const QRect window = MainGeometry();
  // Resolves the caption flags the window is drawn with, then clicks the centre of the menu button
  // as laid out for the window's current width.
  const int flags = skin::ResolveStyleFlags(skin::kStyleStandard | skin::kStyleMenu, true, true);
  for (const skin::CaptionButtonPlace& place : skin::CaptionButtonLayout(flags, window.width())) {
    if (place.flag == skin::kStyleMenu) ClickAt(window.topLeft() + place.rect.center());
  }
  QString menu;
  (void)QTest::qWaitFor(
      [&] {
        // The first open menu window is taken as the CommandMenu.
        menu = OpenMenus().value(0);
        return !menu.isEmpty();
      },
      kDeadlineMs);
  if (menu.isEmpty()) return {};
  // Waits for the opening animation to end, so later entry clicks use the menu's final place.
  SettledGeometry(menu);
  return menu;
}

void OrganizerScreen::CloseMenus() const {
  // The menu holds the pointer: a press outside every menu window closes
  // the tree, and lands on the bare screen here.
  ClickAt(QPoint(4, 4));
  (void)QTest::qWaitFor([] { return OpenMenus().isEmpty(); }, kDeadlineMs);
}

void OrganizerScreen::ClickEntry(const QString& menu, const std::vector<Entry>& layout, int index) const {
  std::vector<skin::MenuEntryMetrics> metrics;
  // Each entry kind becomes one metrics record with the separator and submenu flags set and the
  // last field 0.
  for (Entry e : layout) metrics.push_back({e == Entry::Separator, e == Entry::Submenu, 0});
  const QRect window = WindowGeometry(menu);
  const std::vector<QRect> rects = skin::MenuEntryRects(metrics, window.width());
  // An index outside the layout clicks nothing.
  if (index < 0 || index >= int(rects.size())) return;
  ClickAt(window.topLeft() + rects[size_t(index)].center());
}

QString OrganizerScreen::WaitForSkinBox() const {
  // The box's default caption; the organizer's boxes give none of their own.
  const QString box = WaitForWindow(
      {QStringLiteral("--all"), QStringLiteral("--pid"), QString::number(Pid()), QStringLiteral("--name"),
       QStringLiteral("^提示：$")},
      kDeadlineMs);
  if (box.isEmpty()) return {};
  SettledGeometry(box);
  return box;
}

void OrganizerScreen::PressSkinBoxButton(const QString& box, int j) const {
  const QRect window = WindowGeometry(box);
  // The button is 70 by 24 pixels, its top-left taken from the skin's layout for the box's current
  // size; the click goes to its centre.
  const QRect button(skin::MessageBoxButtonAfterResize(window.size(), j), QSize(70, 24));
  ClickAt(window.topLeft() + button.center());
}

int OrganizerScreen::Close() {
  if (process_.state() == QProcess::NotRunning) return -1;
  // -1 also covers a close message that could not be sent, a process still running after 20 s, and
  // a crash.
  if (!SendDeleteWindow(main_) || !process_.waitForFinished(kDeadlineMs)) return -1;
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

}  // namespace marvolt::testing
