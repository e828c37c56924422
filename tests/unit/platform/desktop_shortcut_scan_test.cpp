/*
 * Tests how FolderHasShortcutTo decides whether a folder holds something that starts a given
 * program, and how WriteProgramLauncher writes the program's own launcher. The fixture builds a
 * temporary root with a program folder and a desktop folder. Each table case empties the desktop,
 * lets its setup write launchers, symbolic links or Windows shortcuts into it, and compares the
 * scan's answer. Other tests cover folders reached through links, PATH lookup of bare names,
 * missing folders, and launchers for paths that are hard to quote.
 */
#include "platform/desktop_shortcut_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

#include "lnk_writer.h"
#include "platform/desktop_entry.h"
#include "platform/shortcut_files.h"
#include "qstring_print.h"

namespace marvolt::platform {
namespace {

using testing::LnkBytes;
using testing::LnkSpec;

// A program in a folder with a blank and Chinese in its name, and a desktop
// folder beside it.
class DesktopScanTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    // The blank and the Chinese in the folder name mean that every path needs quoting and
    // non-ASCII handling.
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Marvolt 程序")));
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("桌面")));
    program_ = root_.filePath(QStringLiteral("Marvolt 程序/organizer"));
    Write(program_, "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  QString desktop() const { return root_.filePath(QStringLiteral("桌面")); }
  QString OnDesktop(const QString& name) const { return desktop() + u'/' + name; }
  QString root() const { return root_.path(); }
  const QString& program() const { return program_; }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // Writes a minimal application launcher on the desktop, with the given lines added after Type
  // and Name.
  void Launcher(const QString& name, const QString& lines) {
    Write(OnDesktop(name), ("[Desktop Entry]\nType=Application\nName=x\n" + lines + u'\n').toUtf8());
  }
  // Builds the Exec line the way the product quotes it: JoinExec first, then EscapeValue.
  void Exec(const QString& name, const QStringList& pieces) {
    Launcher(name, QStringLiteral("Exec=") + desktop_entry::EscapeValue(desktop_entry::JoinExec(pieces)));
  }
  // The .lnk bytes come from LnkBytes, so each case sets only the fields it needs.
  void Lnk(const QString& name, const LnkSpec& spec) {
    Write(OnDesktop(name), QByteArray::fromStdString(LnkBytes(spec)));
  }
  void Link(const QString& name, const QString& target) {
    ASSERT_TRUE(QFile::link(target, OnDesktop(name))) << name;
  }

 private:
  QTemporaryDir root_;
  QString program_;
};

TEST_F(DesktopScanTest, FindsWhatPointsToTheProgram) {
  using Setup = std::function<void(DesktopScanTest&)>;
  // Each case names itself for SCOPED_TRACE, fills the emptied desktop, and says whether the scan
  // should find the program.
  const struct {
    const char* label;
    Setup setup;
    bool found;
  } cases[] = {
      {"empty desktop", [](DesktopScanTest&) {}, false},
      {"launcher under another name", [](DesktopScanTest& t) { t.Exec("我的工具.desktop", {t.program()}); }, true},
      {"launcher, letter case differs",
       [](DesktopScanTest& t) { t.Exec("a.desktop", {t.program().toUpper()}); }, true},
      {"launcher with arguments and field codes",
       [](DesktopScanTest& t) { t.Launcher("a.desktop", "Exec=\"" + t.program() + "\" --x %U"); }, true},
      {"launcher in a hidden file", [](DesktopScanTest& t) { t.Exec(".a.desktop", {t.program()}); }, true},
      {"launcher's extension in capitals", [](DesktopScanTest& t) { t.Exec("A.DESKTOP", {t.program()}); }, true},
      {"launcher of another program", [](DesktopScanTest& t) { t.Exec("a.desktop", {"/bin/true", t.program()}); },
       false},
      {"launcher of a relative program", [](DesktopScanTest& t) { t.Exec("a.desktop", {"./organizer"}); }, false},
      {"launcher text in a file that is no launcher", [](DesktopScanTest& t) { t.Exec("a.txt", {t.program()}); },
       false},
      {"launcher with an unclosed quote",
       [](DesktopScanTest& t) { t.Launcher("a.desktop", "Exec=\"" + t.program()); }, false},
      {"link launcher to the file",
       [](DesktopScanTest& t) {
         // A Type=Link launcher matches through a file URL in its URL key.
         t.Write(t.OnDesktop("l.desktop"), "[Desktop Entry]\nType=Link\nName=l\nURL=" +
                                               QUrl::fromLocalFile(t.program()).toEncoded() + "\n");
       },
       true},
      {"symbolic link", [](DesktopScanTest& t) { t.Link("快捷", t.program()); }, true},
      {"symbolic link, letter case differs (dangling)",
       [](DesktopScanTest& t) { t.Link("快捷", t.program().toUpper()); }, true},
      {"chain of symbolic links",
       [](DesktopScanTest& t) {
         // The scan follows a link that points to another link to the program.
         ASSERT_TRUE(QFile::link(t.program(), t.root() + QStringLiteral("/middle")));
         t.Link("快捷", t.root() + QStringLiteral("/middle"));
       },
       true},
      {"symbolic link to the program's folder",
       [](DesktopScanTest& t) { t.Link("folder", QFileInfo(t.program()).absolutePath()); }, false},
      {"windows shortcut", [](DesktopScanTest& t) { t.Lnk("o.lnk", {.localBasePath = t.program().toStdString()}); },
       true},
      {"windows shortcut, letter case differs",
       [](DesktopScanTest& t) { t.Lnk("o.lnk", {.localBasePath = t.program().toUpper().toStdString()}); }, true},
      {"windows shortcut with arguments",
       [](DesktopScanTest& t) { t.Lnk("o.lnk", {.localBasePath = t.program().toStdString(), .arguments = "-x"}); },
       true},
      {"windows shortcut under another extension",
       [](DesktopScanTest& t) { t.Lnk("o.dat", {.localBasePath = t.program().toStdString()}); }, true},
      {"windows shortcut to another file",
       [](DesktopScanTest& t) { t.Lnk("o.lnk", {.localBasePath = t.program().toStdString() + "2"}); }, false},
      {"windows shortcut without a target path",
       [](DesktopScanTest& t) { t.Lnk("o.lnk", {.linkInfo = false}); }, false},
      {"damaged windows shortcut", [](DesktopScanTest& t) { t.Write(t.OnDesktop("o.lnk"), "L\0\0\0garbage"); },
       false},
      {"folders named like shortcuts",
       [](DesktopScanTest& t) {
         // Folders named like shortcuts are passed over, and the scan does not look inside them
         // for inner.lnk.
         ASSERT_TRUE(QDir(t.desktop()).mkpath(QStringLiteral("x.lnk")));
         ASSERT_TRUE(QDir(t.desktop()).mkpath(QStringLiteral("organizer.desktop")));
         t.Lnk("x.lnk/inner.lnk", {.localBasePath = t.program().toStdString()});
       },
       false},
      {"pipes named like shortcuts are not read",
       [](DesktopScanTest& t) {
         // Opening a FIFO for reading blocks until a writer appears, so reaching the assertion
         // shows the scan passed over these names.
         for (const char* name : {"p.lnk", "p.desktop"}) {
           ASSERT_EQ(::mkfifo(QFile::encodeName(t.OnDesktop(name)).constData(), 0600), 0);
         }
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from an empty desktop, so files left by the previous case cannot change the
    // answer.
    ASSERT_TRUE(QDir(desktop()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(desktop()));
    c.setup(*this);
    EXPECT_EQ(FolderHasShortcutTo(desktop(), program()), c.found);
  }
}

// Paths are compared after links are resolved, so the program matches whether the launcher or the
// query goes through the linked folder.
TEST_F(DesktopScanTest, ProgramReachedThroughALinkedFolderMatchesItsRealPath) {
  const QString linked = root() + QStringLiteral("/via");
  ASSERT_TRUE(QFile::link(QFileInfo(program()).absolutePath(), linked));
  Exec(QStringLiteral("a.desktop"), {program()});
  EXPECT_TRUE(FolderHasShortcutTo(desktop(), linked + QStringLiteral("/organizer")));
  Exec(QStringLiteral("a.desktop"), {linked + QStringLiteral("/organizer")});
  EXPECT_TRUE(FolderHasShortcutTo(desktop(), program()));
}

// A bare program name is the one on PATH, as for the desktop that starts it.
TEST_F(DesktopScanTest, BareNameIsLookedUpOnPath) {
  // PATH is saved here and restored at the end; the bare name matches only once the program's
  // folder comes first on PATH.
  const QByteArray path = qgetenv("PATH");
  Exec(QStringLiteral("a.desktop"), {QStringLiteral("organizer")});
  EXPECT_FALSE(FolderHasShortcutTo(desktop(), program()));
  qputenv("PATH", QFile::encodeName(QFileInfo(program()).absolutePath()) + ':' + path);
  EXPECT_TRUE(FolderHasShortcutTo(desktop(), program()));
  qputenv("PATH", path);
}

TEST_F(DesktopScanTest, MissingFolderHoldsNone) {
  // A folder that does not exist, or an empty folder path, holds no shortcut.
  EXPECT_FALSE(FolderHasShortcutTo(root() + QStringLiteral("/nowhere"), program()));
  EXPECT_FALSE(FolderHasShortcutTo(QString(), program()));
}

// ---- The program's own launcher

TEST_F(DesktopScanTest, ProgramLauncherStartsTheProgramInItsFolder) {
  // The icon file is never created; the launcher only records its path.
  const QString icon = root() + QStringLiteral("/Marvolt 程序/marvolt.png");
  ASSERT_EQ(WriteProgramLauncher(desktop(), QStringLiteral("organizer"), program(), icon), LauncherWrite::Written);
  const QString file = OnDesktop(QStringLiteral("organizer.desktop"));
  // The written launcher carries the owner's execute bit.
  EXPECT_TRUE(QFileInfo(file).permissions() & QFile::ExeOwner);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const auto group = desktop_entry::ReadGroup(QString::fromUtf8(f.readAll()));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->value(QStringLiteral("Type")), QStringLiteral("Application"));
  EXPECT_EQ(group->value(QStringLiteral("Name")), QStringLiteral("organizer"));
  // The program path contains a blank, so Exec holds it in double quotes, and SplitExec gives back
  // the single piece.
  EXPECT_EQ(group->value(QStringLiteral("Exec")), u'"' + program() + u'"');
  EXPECT_EQ(desktop_entry::SplitExec(group->value(QStringLiteral("Exec"))), QStringList{program()});
  EXPECT_EQ(group->value(QStringLiteral("Path")), QFileInfo(program()).absolutePath());
  EXPECT_EQ(group->value(QStringLiteral("Icon")), icon);
  // The launcher just written is found by the same scan the other tests use.
  EXPECT_TRUE(FolderHasShortcutTo(desktop(), program()));
}

// Quoting the Desktop Entry way: the launcher gives the path back, and the
// validator has nothing to say, icon file or not.
TEST_F(DesktopScanTest, ProgramLauncherKeepsAnyPathIntact) {
  // The validator is optional: the round-trip checks run for every folder, and validation is added
  // only when the tool is found.
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  // The folder names bring a blank, percent, quotes, dollar, backticks, backslash, semicolon and
  // ampersand, to test each quoting rule.
  for (const QString& folder : {QStringLiteral("plain"), QStringLiteral("a b"), QStringLiteral("100% \"q\" $HOME `x`"),
                                QStringLiteral("back\\slash;&"), QStringLiteral("程序 'x'")}) {
    SCOPED_TRACE(folder.toStdString());
    ASSERT_TRUE(QDir(root()).mkpath(folder));
    const QString exe = root() + u'/' + folder + QStringLiteral("/organizer.bin");
    Write(exe, "#!/bin/sh\n");
    ASSERT_TRUE(QDir(desktop()).removeRecursively() && QDir().mkpath(desktop()));
    ASSERT_EQ(WriteProgramLauncher(desktop(), QStringLiteral("organizer"), exe, QFileInfo(exe).absolutePath() + "/marvolt.png"),
              LauncherWrite::Written);
    const QString file = OnDesktop(QStringLiteral("organizer.desktop"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto group = desktop_entry::ReadGroup(QString::fromUtf8(f.readAll()));
    ASSERT_TRUE(group);
    EXPECT_EQ(desktop_entry::SplitExec(group->value(QStringLiteral("Exec"))), QStringList{exe});
    EXPECT_EQ(group->value(QStringLiteral("Path")), QFileInfo(exe).absolutePath());
    EXPECT_TRUE(FolderHasShortcutTo(desktop(), exe));
    if (validator.isEmpty()) continue;
    QProcess run;
    run.start(validator, {file});
    ASSERT_TRUE(run.waitForFinished(-1));
    const QString output = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_FALSE(output.contains(QStringLiteral("error"))) << output;
  }
  // Skipping only at the end, after all the path checks have run, marks the run as incomplete
  // without losing those checks.
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
}

TEST_F(DesktopScanTest, ProgramLauncherRefusesWhatItCannotWrite) {
  // A desktop folder that does not exist gives Failed.
  EXPECT_EQ(WriteProgramLauncher(root() + QStringLiteral("/nowhere"), QStringLiteral("organizer"), program(), {}),
            LauncherWrite::Failed);
  // A directory that already holds the launcher's name makes the write Failed.
  ASSERT_TRUE(QDir(desktop()).mkpath(QStringLiteral("organizer.desktop")));
  EXPECT_EQ(WriteProgramLauncher(desktop(), QStringLiteral("organizer"), program(), {}), LauncherWrite::Failed);
  // An empty launcher name is refused as UnsafeName.
  EXPECT_EQ(WriteProgramLauncher(desktop(), QString(), program(), {}), LauncherWrite::UnsafeName);
}

}  // namespace
}  // namespace marvolt::platform
