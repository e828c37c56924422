#pragma once
// Driving the X server as a user does, through xdotool, for the tests that
// run real programs under Xvfb. Every wait polls against a deadline.
#include <QElapsedTimer>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QtTest>

namespace marvolt::testing {

// xdotool's output, trimmed.
inline QString Xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The visible windows a search finds.
inline QStringList VisibleWindows(const QStringList& searchArgs) {
  const QString ids = Xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + searchArgs);
  return ids.isEmpty() ? QStringList() : ids.split(QLatin1Char('\n'));
}

// The first visible window the search finds before the deadline; "" when none.
inline QString WaitForWindow(const QStringList& searchArgs, int timeoutMs = 20000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < timeoutMs) {
    const QStringList ids = VisibleWindows(searchArgs);
    if (!ids.isEmpty()) return ids.first();
    QTest::qWait(50);
  }
  return {};
}

// Whether the window is gone from the screen before the deadline.
inline bool WaitUntilGone(const QStringList& searchArgs, const QString& window, int timeoutMs = 20000) {
  return QTest::qWaitFor([&] { return !VisibleWindows(searchArgs).contains(window); }, timeoutMs);
}

// The values of an xdotool "--shell" answer (X=…, Y=…).
inline QMap<QString, int> XdotoolShell(const QStringList& args) {
  QMap<QString, int> values;
  for (const QString& line : Xdotool(args).split(QLatin1Char('\n'))) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0) values[line.left(eq)] = line.mid(eq + 1).toInt();
  }
  return values;
}

// The window's place on the screen.
inline QRect WindowGeometry(const QString& window) {
  const auto g = XdotoolShell({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
  return {g.value(QStringLiteral("X")), g.value(QStringLiteral("Y")), g.value(QStringLiteral("WIDTH")),
          g.value(QStringLiteral("HEIGHT"))};
}

// xdotool arguments that move the pointer from one point to another in
// small steps, as a hand does.
inline QStringList MoveInSteps(QPoint from, QPoint to, int steps = 20) {
  QStringList args;
  for (int i = 1; i <= steps; ++i) {
    const QPoint at = from + (to - from) * i / steps;
    args << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
         << QStringLiteral("sleep") << QStringLiteral("0.03");
  }
  return args;
}

// Press at one point, move to the other in steps, rest, release.
inline QStringList DragGesture(QPoint from, QPoint to, const QString& restBeforeRelease = QStringLiteral("0.3")) {
  QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                   QStringLiteral("sleep"),     QStringLiteral("0.3"),     QStringLiteral("mousedown"),
                   QStringLiteral("1"),         QStringLiteral("sleep"),   QStringLiteral("0.3")};
  args << MoveInSteps(from, to);
  args << QStringLiteral("sleep") << restBeforeRelease << QStringLiteral("mouseup") << QStringLiteral("1");
  return args;
}

}  // namespace marvolt::testing
