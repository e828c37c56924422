/*
 * Drives the updater's windows with xdotool clicks and screen grabs at fixed client offsets.
 * WaitForMainWindow must come first: it finds the 390×350 form and stores the pid that every later
 * window search uses. WaitForDownloadWindow must precede ProgressShown and PressCancel, which
 * place themselves from that window's origin. WaitForBox treats any other window of the process as
 * a message box.
 */
#include "updater_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "screen_probe.h"
#include "xdotool_driver.h"

namespace marvolt::testing {

namespace {

constexpr int kDeadlineMs = 20000;
// The form's places (client coordinates; no window manager adds a frame).
const QSize kMainSize(390, 350);
const QRect kNotesBox(8, 16, 360, 216);
const QRect kUpdateButton(104, 248, 144, 32);
const QRect kCancelButton(285, 185, 75, 25);
const QRect kProgressBar(10, 145, 355, 25);

QString Num(int v) { return QString::number(v); }

void ClickAt(const QPoint& p) {
  Xdotool({QStringLiteral("mousemove"), Num(p.x()), Num(p.y()), QStringLiteral("sleep"), QStringLiteral("0.15"),
           QStringLiteral("click"), QStringLiteral("1")});
}

QStringList WindowsOf(qint64 pid) { return VisibleWindows({QStringLiteral("--pid"), QString::number(pid)}); }

}  // namespace

// With a pid, only that process's windows are searched, else any window whose class name is
// exactly "update"; the last visible one of exactly kMainSize wins.
QString UpdaterScreen::WaitForMainWindow(qint64 pid) {
  const QStringList search = pid > 0 ? QStringList{QStringLiteral("--pid"), QString::number(pid)}
                                     : QStringList{QStringLiteral("--classname"), QStringLiteral("^update$")};
  (void)QTest::qWaitFor(
      [&] {
        for (const QString& window : VisibleWindows(search)) {
          if (WindowGeometry(window).size() == kMainSize) main_ = window;
        }
        return !main_.isEmpty();
      },
      kDeadlineMs);
  if (main_.isEmpty()) return QStringLiteral("the updater's window did not appear");
  // A reply that is not a number parses to 0, which is reported as no process.
  pid_ = Xdotool({QStringLiteral("getwindowpid"), main_}).toLongLong();
  return pid_ > 0 ? QString() : QStringLiteral("the updater's window names no process");
}

QString UpdaterScreen::CopyNotes() const {
  // Cleared first so that text left on the clipboard is not taken for the copy; an empty result
  // means nothing arrived before the deadline.
  QGuiApplication::clipboard()->clear();
  const QPoint inBox = WindowGeometry(main_).topLeft() + kNotesBox.topLeft() + QPoint(30, 30);
  ClickAt(inBox);
  Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
  QString text;
  (void)QTest::qWaitFor(
      [&] {
        text = ClipboardText();
        return !text.isEmpty();
      },
      kDeadlineMs);
  return text;
}

void UpdaterScreen::PressUpdate() const { ClickAt(UpdateButtonCenter()); }

QPoint UpdaterScreen::UpdateButtonCenter() const { return WindowGeometry(main_).topLeft() + kUpdateButton.center(); }

QString UpdaterScreen::WaitForDownloadWindow() {
  // --all makes xdotool require both the pid and the name to match, not either one.
  download_ = WaitForWindow(
      {QStringLiteral("--all"), QStringLiteral("--pid"), QString::number(pid_), QStringLiteral("--name"),
       QStringLiteral("^自动更新$")},
      kDeadlineMs);
  return download_;
}

// True only while the recorded window is among the process's visible windows.
bool UpdaterScreen::DownloadWindowShown() const { return !download_.isEmpty() && WindowsOf(pid_).contains(download_); }

// Counts pixels whose blue exceeds red by more than 60, which white never does. For example, 175
// such pixels out of 349 (355 − 6) gives about 0.50; a failed grab gives 0.
double UpdaterScreen::ProgressShown() const {
  // The bar's middle row inside its frame; the filled part is drawn in the
  // highlight colour, a blue, the rest in white.
  const QRect row(kProgressBar.x() + 3, kProgressBar.center().y(), kProgressBar.width() - 6, 1);
  const QImage image = GrabScreen(row.translated(WindowGeometry(download_).topLeft()));
  if (image.isNull()) return 0;
  int filled = 0;
  for (int x = 0; x < image.width(); ++x) {
    const QRgb p = image.pixel(x, 0);
    if (qBlue(p) - qRed(p) > 60) ++filled;
  }
  return double(filled) / image.width();
}

void UpdaterScreen::PressCancel() const { ClickAt(WindowGeometry(download_).topLeft() + kCancelButton.center()); }

// Returns the last such window listed, or "" after the deadline.
QString UpdaterScreen::WaitForBox() const {
  QString box;
  (void)QTest::qWaitFor(
      [&] {
        for (const QString& window : WindowsOf(pid_)) {
          if (window != main_ && window != download_) box = window;
        }
        return !box.isEmpty();
      },
      kDeadlineMs);
  return box;
}

// Static, so it can answer a box by its window id alone; true once the box has left every visible
// window, false after three tries of up to 3 s each.
bool UpdaterScreen::AnswerBox(const QString& box, const QString& key) {
  const QStringList everyWindow{QStringLiteral("--name"), QStringLiteral(".*")};
  // Without a window manager the focus is the test's to give; a key that
  // went elsewhere because the focus came late is pressed again, on the
  // same box only.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    Xdotool({QStringLiteral("key"), key});
    if (QTest::qWaitFor([&] { return !VisibleWindows(everyWindow).contains(box); }, 3000)) {
      if (attempt > 1) qWarning("the box took the key at attempt %d", attempt);
      return true;
    }
  }
  return false;
}


}  // namespace marvolt::testing
