// The program's own launcher on the desktop, through the real main window:
// its start and the entry "创建桌面图标" of the about menu. The desktop is
// found the way the program finds it, through the XDG user dirs.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "lnk_writer.h"
#include "main_window_harness.h"
#include "platform/desktop_entry.h"
#include "settings/settings_file.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

StoreContent SmallStore() {
  StoreContent c;
  c.categories = {"常用"};
  c.sections = {{"常用", "网站", 1}};
  return c;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A desktop folder named by $XDG_CONFIG_HOME/user-dirs.dirs, a program
// directory holding the (stand-in) executable "organizer", and the window.
class Desk {
 public:
  Desk() {
    desktop_ = config_.filePath(QStringLiteral("桌面"));
    QDir().mkpath(desktop_);
    QFile dirs(config_.filePath(QStringLiteral("user-dirs.dirs")));
    dirs.open(QIODevice::WriteOnly);
    dirs.write(("XDG_DESKTOP_DIR=\"" + desktop_ + "\"\n").toUtf8());
    dirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    h.ownShortcut.desktopFolder.clear();  // the user's desktop, as the system names it
    QFile program(Program());
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    prepared_ = dirs.error() == QFile::NoError && program.error() == QFile::NoError &&
                h.WriteStoreFile(SmallStore()) &&
                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) == desktop_;
  }
  ~Desk() { qunsetenv("XDG_CONFIG_HOME"); }
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  bool Prepared() const { return prepared_; }
  QString Desktop() const { return desktop_; }
  QString OnDesktop(const QString& name) const { return desktop_ + u'/' + name; }
  QString Program() const { return h.ownShortcut.programPath; }
  QString Launcher() const { return OnDesktop(QStringLiteral("organizer.desktop")); }
  QString Config() const { return h.FilePath(QStringLiteral("config.ini")); }

  QStringList Listing() const {
    QStringList names = QDir(desktop_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
  }
  std::string Mark() const { return IniFile(Config().toStdString()).Read("桌面", "快捷"); }

  // A new start of the program on the same directories.
  bool Start() {
    h.window.reset();
    h.Start();
    return h.started;
  }

  // Runs the about menu's entry the way a click on it does.
  bool RunMenuEntry() {
    skin::SkinMenu& menu = h.window->Objects().AboutSubmenu;
    for (int i = 1; i <= menu.Count(); ++i) {
      if (menu.Item(i).text == QStringLiteral("创建桌面图标") && menu.Item(i).action.Routine()) {
        menu.Item(i).action.Routine()();
        return true;
      }
    }
    return false;
  }

  MainWindowHarness h;

 private:
  QTemporaryDir config_;
  QString desktop_;
  bool prepared_ = false;
};

// desktop-file-validate's complaints; empty when it has none.
QString ValidatorComplaints(const QString& file) {
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validator.isEmpty()) return {};
  QProcess run;
  run.start(validator, {file});
  run.waitForFinished(30000);
  const QString output = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError()).trimmed();
  if (run.exitCode() != 0 && output.isEmpty()) return QStringLiteral("exit code %1").arg(run.exitCode());
  return output;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

Q_DECLARE_METATYPE(std::function<void(const Desk&)>)

class DesktopShortcutTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartMakesTheLauncherOnceMenuMakesItAgain() {
    Desk d;
    QVERIFY(d.Prepared());
    QVERIFY(d.Start());
    QCOMPARE(d.Listing(), QStringList{QStringLiteral("organizer.desktop")});
    QCOMPARE(d.Mark(), std::string("是"));
    QVERIFY(QFileInfo(d.Launcher()).permissions() & QFile::ExeOwner);
    const auto entry = platform::desktop_entry::ReadGroup(QString::fromUtf8(Bytes(d.Launcher())));
    QVERIFY(entry);
    QCOMPARE(entry->value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(platform::desktop_entry::SplitExec(entry->value(QStringLiteral("Exec"))), QStringList{d.Program()});
    QCOMPARE(entry->value(QStringLiteral("Path")), d.h.ProgramDir());
    QCOMPARE(entry->value(QStringLiteral("Icon")), d.h.ProgramDir() + QStringLiteral("/marvolt.png"));
    const QString complaints = ValidatorComplaints(d.Launcher());
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));

    // Made once: a later start neither looks nor brings back a deleted one.
    QVERIFY(QFile::remove(d.Launcher()));
    const QByteArray settings = Bytes(d.Config());
    QVERIFY(d.Start());
    QCOMPARE(d.Listing(), QStringList());
    QCOMPARE(Bytes(d.Config()), settings);

    // The menu entry makes it whenever none is there ...
    QVERIFY(d.RunMenuEntry());
    QCOMPARE(d.Listing(), QStringList{QStringLiteral("organizer.desktop")});
    // ... and never a second one.
    QVERIFY(QFile::rename(d.Launcher(), d.OnDesktop(QStringLiteral("Marvolt.desktop"))));
    QVERIFY(d.RunMenuEntry());
    QCOMPARE(d.Listing(), QStringList{QStringLiteral("Marvolt.desktop")});
    QCOMPARE(Bytes(d.Config()), settings);
  }

  // What is on the desktop before the first start, and whether the start
  // then makes the launcher (and records it).
  void whatOnTheDesktopCounts_data() {
    using Setup = std::function<void(const Desk&)>;
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("made");
    QTest::newRow("launcher under another name, letter case differs")
        << Setup([](const Desk& d) {
             WriteFile(d.OnDesktop(QStringLiteral("我的.desktop")),
                       "[Desktop Entry]\nType=Application\nName=x\nExec=" + QFile::encodeName(d.Program().toUpper()) +
                           " %f\n");
           })
        << false;
    QTest::newRow("symbolic link under another name, letter case differs")
        << Setup([](const Desk& d) { QVERIFY(QFile::link(d.Program().toUpper(), d.OnDesktop(QStringLiteral("快捷")))); })
        << false;
    QTest::newRow("symbolic link")
        << Setup([](const Desk& d) { QVERIFY(QFile::link(d.Program(), d.OnDesktop(QStringLiteral(".隐藏")))); })
        << false;
    QTest::newRow("windows shortcut")
        << Setup([](const Desk& d) {
             WriteFile(d.OnDesktop(QStringLiteral("程序.lnk")),
                       QByteArray::fromStdString(LnkBytes({.localBasePath = d.Program().toStdString()})));
           })
        << false;
    QTest::newRow("launcher of another program")
        << Setup([](const Desk& d) {
             WriteFile(d.OnDesktop(QStringLiteral("organizer2.desktop")),
                       "[Desktop Entry]\nType=Application\nName=x\nExec=" + QFile::encodeName(d.Program()) + "2\n");
           })
        << true;
    QTest::newRow("folder named like a shortcut")
        << Setup([](const Desk& d) { QVERIFY(QDir(d.Desktop()).mkpath(QStringLiteral("x.lnk"))); }) << true;
  }
  void whatOnTheDesktopCounts() {
    QFETCH(std::function<void(const Desk&)>, setup);
    QFETCH(bool, made);
    Desk d;
    QVERIFY(d.Prepared());
    setup(d);
    if (QTest::currentTestFailed()) return;
    const QStringList before = d.Listing();
    QVERIFY(d.Start());
    QStringList expected = before;
    if (made) expected = QStringList(before) << QStringLiteral("organizer.desktop");
    expected.sort();
    QCOMPARE(d.Listing(), expected);
    QCOMPARE(d.Mark(), made ? std::string("是") : std::string());
  }

  // Only the exact text "是" tells a start that the launcher was made.
  void startLooksUnlessRecorded_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("made");
    QTest::newRow("是") << QByteArray("[\xd7\xc0\xc3\xe6]\r\n\xbf\xec\xbd\xdd=\xca\xc7\r\n") << false;
    QTest::newRow("否") << QByteArray("[\xd7\xc0\xc3\xe6]\r\n\xbf\xec\xbd\xdd=\xb7\xf1\r\n") << true;
    QTest::newRow("empty") << QByteArray("[\xd7\xc0\xc3\xe6]\r\n\xbf\xec\xbd\xdd=\r\n") << true;
    QTest::newRow("是是") << QByteArray("[\xd7\xc0\xc3\xe6]\r\n\xbf\xec\xbd\xdd=\xca\xc7\xca\xc7\r\n") << true;
  }
  void startLooksUnlessRecorded() {
    QFETCH(QByteArray, config);
    QFETCH(bool, made);
    Desk d;
    QVERIFY(d.Prepared());
    d.h.WriteConfig(config);
    QVERIFY(d.Start());
    QCOMPARE(QFile::exists(d.Launcher()), made);
    QCOMPARE(d.Mark(), std::string("是"));
    if (!made) QCOMPARE(Bytes(d.Config()), config);
  }

  // Settings that cannot take the record: a start writes no launcher (a
  // later one would bring back what the user deleted); the menu entry
  // still does, as asked.
  void unrecordableSettings() {
    Desk d;
    QVERIFY(d.Prepared());
    QVERIFY(QDir().mkpath(d.Config()));  // a folder where the file should be: unwritable even by root
    QVERIFY(d.Start());
    QCOMPARE(d.Listing(), QStringList());
    QVERIFY(d.h.questions.messages.isEmpty());
    QVERIFY(d.RunMenuEntry());
    QCOMPARE(d.Listing(), QStringList{QStringLiteral("organizer.desktop")});
    QVERIFY(d.h.questions.messages.isEmpty());
  }

  // No desktop folder at all: recorded all the same, nothing written, no
  // question asked.
  void missingDesktopFolder() {
    Desk d;
    QVERIFY(d.Prepared());
    QVERIFY(QDir(d.Desktop()).removeRecursively());
    QVERIFY(d.Start());
    QVERIFY(!QFileInfo::exists(d.Desktop()));
    QCOMPARE(d.Mark(), std::string("是"));
    QVERIFY(d.h.questions.messages.isEmpty());
  }
};

QTEST_MAIN(DesktopShortcutTest)
#include "test_desktop_shortcut.moc"
