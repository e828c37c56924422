// The real organizer and the launcher it puts on the desktop at its first
// start, started the way a desktop starts it: from another working
// directory, honouring the launcher's Path=. The organizer reads its menu
// icon "menu_exit.png" and its search button's image "s.png" from the
// current directory, so a launcher that started it elsewhere would show
// menus without icons and a bare search button. The images here are flat
// colours found nowhere else on screen, so their pixels can be counted.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>

#include "close_request.h"
#include "platform/desktop_entry.h"
#include "settings/settings_file.h"
#include "skin/skin_geometry.h"
#include "store_fixture.h"
#include "xdotool_driver.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

constexpr QRgb kMenuIconColour = qRgb(0xF0, 0x0F, 0xE1);
constexpr QRgb kSearchImageColour = qRgb(0x0E, 0xE1, 0x3C);

int CountColour(const QRect& area, QRgb colour) {
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  int count = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) count += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  }
  return count;
}

bool SaveFlatImage(const QString& path, int side, QRgb colour) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(path, "png");
}

// Alive and not a zombie: an orphan's parent may be slow to reap it.
bool Alive(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype paren = text.lastIndexOf(')');
  return paren >= 0 && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

// What a started organizer shows.
struct Look {
  int searchImage = 0;  // pixels of s.png on the search button
  int menuIcons = 0;    // pixels of menu_exit.png in the open command menu
  bool menuOpened = false;
};

// A program directory (with a blank and Chinese in its name) holding the
// organizer, its template store and the two images, and a desktop folder
// named through the XDG user dirs.
class Installation {
 public:
  Installation() {
    program_ = root_.filePath(QStringLiteral("Marvolt 程序"));
    desktop_ = root_.filePath(QStringLiteral("桌面"));
    QDir().mkpath(program_ + QStringLiteral("/Files"));
    QDir().mkpath(desktop_);
    QFile dirs(root_.filePath(QStringLiteral("user-dirs.dirs")));
    StoreContent content;
    content.categories = {"常用"};
    content.sections = {{"常用", "网站", 1}};
    // The shipped settings (with their hotkey) and icons; the test's own
    // images and store.
    prepared_ = QFile::copy(QStringLiteral(ORGANIZER_PATH), Executable()) &&
                QFile::copy(QStringLiteral(SHIP_DIR "/Files/config.ini"), program_ + QStringLiteral("/Files/config.ini")) &&
                QFile::copy(QStringLiteral(SHIP_DIR "/Files/w.ico"), program_ + QStringLiteral("/Files/w.ico")) &&
                QFile::copy(QStringLiteral(SHIP_DIR "/marvolt.png"), program_ + QStringLiteral("/marvolt.png")) &&
                WriteStore((program_ + QStringLiteral("/Files/kv.bak")).toStdString(), content) &&
                SaveFlatImage(program_ + QStringLiteral("/menu_exit.png"), 16, kMenuIconColour) &&
                SaveFlatImage(program_ + QStringLiteral("/s.png"), 24, kSearchImageColour) &&
                dirs.open(QIODevice::WriteOnly) && dirs.write(("XDG_DESKTOP_DIR=\"" + desktop_ + "\"\n").toUtf8()) > 0;
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.path());
  }
  bool Prepared() const { return prepared_; }
  QString ProgramDir() const { return program_; }
  QString Executable() const { return program_ + QStringLiteral("/organizer"); }
  QString Launcher() const { return desktop_ + QStringLiteral("/organizer.desktop"); }
  QStringList DesktopListing() const {
    return QDir(desktop_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  std::string Mark() const {
    return IniFile((program_ + QStringLiteral("/Files/config.ini")).toStdString()).Read("桌面", "快捷");
  }
  const QProcessEnvironment& Environment() const { return env_; }

 private:
  QTemporaryDir root_;
  QString program_;
  QString desktop_;
  QProcessEnvironment env_;
  bool prepared_ = false;
};

// One running organizer, however it was started; closed (or, failing
// that, killed) at the end.
class Organizer {
 public:
  Organizer() = default;
  Organizer(const Organizer&) = delete;
  Organizer& operator=(const Organizer&) = delete;
  ~Organizer() {
    if (pid_ > 0 && Alive(pid_) && !Close()) ::kill(static_cast<pid_t>(pid_), SIGKILL);
  }

  // Waits for its main window; the creation sequence has its own waits.
  bool Attach() {
    window_ = WaitForWindow({QStringLiteral("--classname"), QStringLiteral("kavrin")});
    if (window_.isEmpty()) return false;
    pid_ = Xdotool({QStringLiteral("getwindowpid"), window_}).toLongLong();
    QTest::qWait(2000);
    return pid_ > 0;
  }
  QString WorkingDirectory() const {
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid_)).canonicalFilePath();
  }

  Look Measure() const {
    Look look;
    const QRect window = WindowGeometry(window_);
    look.searchImage = CountColour(window, kSearchImageColour);
    QRect button;
    // The main window has the minimise and maximise boxes.
    const int flags = skin::ResolveStyleFlags(skin::kStyleStandard | skin::kStyleMenu, true, true);
    for (const auto& place : skin::CaptionButtonLayout(flags, window.width())) {
      if (place.flag == skin::kStyleMenu) button = place.rect.translated(window.topLeft());
    }
    if (button.isEmpty()) return look;
    // No --sync: it waits for a motion that never comes when the pointer
    // is already there from the previous start.
    Xdotool({QStringLiteral("mousemove"), QString::number(button.center().x()), QString::number(button.center().y()),
             QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")});
    const QString popup = WaitForWindow({QStringLiteral("--name"), QStringLiteral("Ex_DirectUI_Menu")}, 10000);
    if (popup.isEmpty()) return look;
    look.menuOpened = true;
    QTest::qWait(1000);  // its opening animation
    look.menuIcons = CountColour(WindowGeometry(popup), kMenuIconColour);
    Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTest::qWait(500);
    return look;
  }

  bool Close() {
    if (window_.isEmpty() || !SendDeleteWindow(window_)) return false;
    return QTest::qWaitFor([this] { return !Alive(pid_); }, 15000);
  }

 private:
  QString window_;
  qint64 pid_ = 0;
};

// A plain start: the program run in that working directory.
bool StartIn(QProcess& process, const Installation& at, const QString& workingDirectory) {
  process.setProcessEnvironment(at.Environment());
  process.setWorkingDirectory(workingDirectory);
  process.start(at.Executable(), {});
  return process.waitForStarted();
}

// A start the way a desktop starts a launcher: `gio launch` where it is
// installed, else the Exec line run in the Path= directory as a desktop
// would. The caller's own directory is elsewhere.
bool LaunchAsADesktopDoes(const Installation& at, const QString& launcher, const QString& elsewhere) {
  const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
  if (!gio.isEmpty()) {
    QProcess p;
    p.setProcessEnvironment(at.Environment());
    p.setWorkingDirectory(elsewhere);
    // The organizer inherits these; a pipe closed behind it would end it.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(gio, {QStringLiteral("launch"), launcher});
    return p.waitForFinished(30000) && p.exitCode() == 0;
  }
  QFile file(launcher);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const auto entry = platform::desktop_entry::ReadGroup(QString::fromUtf8(file.readAll()));
  if (!entry) return false;
  const auto pieces = platform::desktop_entry::SplitExec(entry->value(QStringLiteral("Exec")));
  if (!pieces || pieces->isEmpty()) return false;
  const QString path = entry->value(QStringLiteral("Path"));
  return QProcess::startDetached(pieces->front(), pieces->mid(1), path.isEmpty() ? elsewhere : path);
}

}  // namespace

class DesktopLauncherProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
  }

  void launcherStartsTheProgramInItsDirectory() {
    Installation at;
    QVERIFY(at.Prepared());
    const QString elsewhere = QDir::rootPath();

    // First start, from the program directory: the launcher appears and is
    // recorded.
    Look fromProgramDir;
    {
      QProcess process;
      QVERIFY(StartIn(process, at, at.ProgramDir()));
      Organizer organizer;
      QVERIFY2(organizer.Attach(), "the main window did not appear");
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(at.Launcher()), 15000);
      fromProgramDir = organizer.Measure();
      QVERIFY(organizer.Close());
      QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 15000);
      QCOMPARE(process.exitCode(), 0);
    }
    QVERIFY(fromProgramDir.menuOpened);
    QVERIFY2(fromProgramDir.menuIcons > 0, "no menu icons even in the program directory");
    QVERIFY2(fromProgramDir.searchImage > 0, "no search image even in the program directory");
    QCOMPARE(at.DesktopListing(), QStringList{QStringLiteral("organizer.desktop")});
    QCOMPARE(at.Mark(), std::string("是"));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
      QProcess validate;
      validate.start(validator, {at.Launcher()});
      QVERIFY(validate.waitForFinished(30000));
      const QByteArray complaints = validate.readAllStandardOutput() + validate.readAllStandardError();
      QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());
    }

    // Through its launcher, from elsewhere: the same look, in its directory.
    {
      QVERIFY(LaunchAsADesktopDoes(at, at.Launcher(), elsewhere));
      Organizer organizer;
      QVERIFY2(organizer.Attach(), "the launcher started no organizer");
      QCOMPARE(organizer.WorkingDirectory(), QFileInfo(at.ProgramDir()).canonicalFilePath());
      const Look look = organizer.Measure();
      QVERIFY(look.menuOpened);
      QCOMPARE(look.menuIcons, fromProgramDir.menuIcons);
      QCOMPARE(look.searchImage, fromProgramDir.searchImage);
      QVERIFY(organizer.Close());
    }

    // What a launcher without Path= would give: the check above can fail.
    {
      QProcess process;
      QVERIFY(StartIn(process, at, elsewhere));
      Organizer organizer;
      QVERIFY(organizer.Attach());
      const Look look = organizer.Measure();
      QVERIFY(look.menuOpened);
      QCOMPARE(look.menuIcons, 0);
      QCOMPARE(look.searchImage, 0);
      QVERIFY(organizer.Close());
      QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 15000);
    }

    // Later starts left the desktop and the record as they were.
    QCOMPARE(at.DesktopListing(), QStringList{QStringLiteral("organizer.desktop")});
    QCOMPARE(at.Mark(), std::string("是"));
  }
};

QTEST_MAIN(DesktopLauncherProcessTest)
#include "test_desktop_launcher_process.moc"
