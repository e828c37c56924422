// The real organizer on a small real screen (its own 800 x 600 Xvfb): a
// stored size beyond the screen is bounded by it, the window is all there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "hotkey_settings.h"
#include "store_fixture.h"

using namespace marvolt::testing;

namespace {

// An X server of the test's own, 800 x 600, on a free display.
class SmallScreen {
 public:
  SmallScreen() {
    // Display numbers 150 to 249 are tried in turn, and the loop stops as soon as one of them
    // gives display_.
    for (int n = 150; n < 250 && display_.isEmpty(); ++n) {
      // A lock file means another server holds that display number.
      if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
      server_.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("800x600x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
      // If Xvfb cannot be started at all, display_ stays empty and the test reports "no Xvfb".
      if (!server_.waitForStarted(5000)) return;
      for (int i = 0; i < 50; ++i) {
        // The socket file is polled for up to 50 times 100 ms, five seconds; its existence marks
        // the server as ready.
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
          display_ = QStringLiteral(":%1").arg(n);
          break;
        }
        // An Xvfb that exited, for example because the display was taken, stops the polling and
        // the next number is tried.
        if (server_.state() != QProcess::Running) break;
        QTest::qWait(100);
      }
    }
  }
  ~SmallScreen() {
    server_.terminate();
    server_.waitForFinished(5000);
  }
  const QString& Display() const { return display_; }

  // xdotool against this screen.
  QString Xdotool(const QStringList& args) const {
    // Only DISPLAY is changed; the rest of the test's environment is passed on.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }

 private:
  QProcess server_;
  QString display_;
};

}  // namespace

class SmallScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // Three rows: no config.ini, so the size comes from the form, and two configs written byte for
  // byte with CRLF lines, one with the values 5000 and 300, one with 99999999999 twice, which is
  // beyond the range of a 32-bit int.
  void theWindowFitsTheScreen_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::newRow("form size") << QByteArray();
    QTest::newRow("tall") << QByteArray("[\xcd\xe2\xb9\xdb]\r\n\xb8\xdf\xb6\xc8=5000\r\n\xbf\xed\xb6\xc8=300\r\n");
    QTest::newRow("saturating") << QByteArray("[\xcd\xe2\xb9\xdb]\r\n\xb8\xdf\xb6\xc8=99999999999\r\n\xbf\xed\xb6\xc8=99999999999\r\n");
  }
  void theWindowFitsTheScreen() {
    QFETCH(QByteArray, config);
    // Each row gets its own server, so no window from an earlier row is left on screen.
    SmallScreen screen;
    QVERIFY2(!screen.Display().isEmpty(), "no Xvfb");
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Files"));
    QVERIFY(QFile::copy(QStringLiteral(ORGANIZER_PATH), dir.filePath(QStringLiteral("organizer"))));
    StoreContent content;
    content.categories = {"常用"};
    content.sections = {{"常用", "网站", 1}};
    QVERIFY(WriteStore(dir.filePath(QStringLiteral("Files/kv.dit")).toStdString(), content));
    if (!config.isEmpty()) {
      QFile ini(dir.filePath(QStringLiteral("Files/config.ini")));
      QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write(config) == config.size());
    }
    QVERIFY(AddTestHotkey(dir.path()));
    QProcess organizer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), screen.Display());
    // Forces the xcb platform, so Qt connects to the Xvfb display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    organizer.setProcessEnvironment(env);
    organizer.setWorkingDirectory(dir.path());
    organizer.start(dir.filePath(QStringLiteral("organizer")), {});
    QVERIFY(organizer.waitForStarted());
    QString window;
    // Polls up to 150 times 100 ms, fifteen seconds; when search lists several windows, the first
    // line is taken.
    for (int i = 0; i < 150 && window.isEmpty(); ++i) {
      window = screen.Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                               QStringLiteral("kavrin")})
                   .section(QLatin1Char('\n'), 0, 0);
      if (window.isEmpty()) QTest::qWait(100);
    }
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTest::qWait(1500);  // the creation sequence moves it to the right edge
    const QStringList shell =
        screen.Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(QLatin1Char('\n'));
    QMap<QString, int> geometry;
    for (const QString& line : shell) geometry[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1).toInt();
    QVERIFY2(geometry[QStringLiteral("X")] >= 0, qPrintable(shell.join(QLatin1Char(' '))));
    QVERIFY2(geometry[QStringLiteral("Y")] >= 0, qPrintable(shell.join(QLatin1Char(' '))));
    // The window must lie wholly on the 800 by 600 screen: X=500 with WIDTH=300 ends at 800 and
    // passes, X=501 fails.
    QVERIFY2(geometry[QStringLiteral("X")] + geometry[QStringLiteral("WIDTH")] <= 800, qPrintable(shell.join(QLatin1Char(' '))));
    QVERIFY2(geometry[QStringLiteral("Y")] + geometry[QStringLiteral("HEIGHT")] <= 600, qPrintable(shell.join(QLatin1Char(' '))));
    // Bounding must not shrink the window far below the screen height.
    QVERIFY(geometry[QStringLiteral("HEIGHT")] >= 500);
    // Killed rather than closed, since nothing the organizer would save on close is checked here.
    organizer.kill();
    organizer.waitForFinished(5000);
  }
};

QTEST_MAIN(SmallScreenTest)
#include "test_small_screen.moc"
