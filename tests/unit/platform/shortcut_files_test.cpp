/*
 * Tests the readers and writers of desktop shortcut files: Windows .lnk targets, freedesktop
 * launcher Exec and URL values, InternetShortcut .url files, and the WriteLocalLauncher and
 * WriteInternetShortcut writers. The .lnk input is built by LnkBytes from an LnkSpec, and every
 * other input is written as raw bytes into a temporary folder made anew for each test. Write tests
 * read the results back through desktop_entry::ReadGroup, LauncherTarget and
 * InternetShortcutAddress, so writer and reader are checked to agree. ResolveAddress and
 * LocalPathOf connect a launcher's command line to the address resolution used for opening.
 */
#include "platform/shortcut_files.h"

#include <gtest/gtest.h>

#include "qstring_print.h"
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "lnk_writer.h"
#include "platform/desktop_entry.h"
#include "platform/open_address.h"
#include "text/codepage.h"

namespace marvolt::platform {
namespace {

using testing::LnkBytes;
using testing::LnkSpec;

class ShortcutFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString root() const { return dir_.path(); }
  QString At(const QString& name) const { return root() + u'/' + name; }
  // Returns the full path so the call nests inside a reader; it uses EXPECT because ASSERT cannot
  // appear in a function returning a value, and WriteOnly truncates, so a reused name such as
  // t.lnk holds only the current case.
  QString Put(const QString& name, const QByteArray& bytes) {
    QFile file(At(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return At(name);
  }
  QByteArray Bytes(const QString& name) const {
    QFile file(At(name));
    // A file that can't be opened yields the marker text, never empty bytes, so it can't compare
    // equal to an expected empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QString Lnk(const QString& name, const LnkSpec& spec) {
    return Put(name, QByteArray::fromStdString(LnkBytes(spec)));
  }

 private:
  QTemporaryDir dir_;
};

// ---- Windows shortcuts

TEST_F(ShortcutFilesTest, WindowsShortcutGivesTargetThenArguments) {
  // The target is the path, then one blank and the arguments when those are non-empty; a base path
  // ending in a backslash takes the suffix directly, a network name gets a backslash before it,
  // code page 936 arguments come back as Unicode, and a shortcut without link info gives nullopt.
  const struct {
    const char* label;
    LnkSpec spec;
    std::optional<QString> target;
  } cases[] = {
      {"arguments", {.localBasePath = "C:\\Tools\\app.exe", .arguments = "-x"}, QStringLiteral("C:\\Tools\\app.exe -x")},
      {"no arguments", {.localBasePath = "C:\\Tools\\app.exe"}, QStringLiteral("C:\\Tools\\app.exe")},
      {"empty arguments", {.localBasePath = "C:\\Tools\\app.exe", .arguments = ""}, QStringLiteral("C:\\Tools\\app.exe")},
      {"chinese target", {.localBasePath = "D:\\工具\\记事本.exe"}, QStringLiteral("D:\\工具\\记事本.exe")},
      {"chinese arguments in utf-16",
       {.localBasePath = "C:\\a.exe", .arguments = "/打开 \"文件 一\""},
       QStringLiteral("C:\\a.exe /打开 \"文件 一\"")},
      {"chinese arguments in code page 936",
       {.localBasePath = "C:\\a.exe", .arguments = "/打开", .unicode = false},
       QStringLiteral("C:\\a.exe /打开")},
      {"path suffix", {.localBasePath = "C:\\Tools\\", .commonPathSuffix = "app.exe"}, QStringLiteral("C:\\Tools\\app.exe")},
      {"network share",
       {.netName = "\\\\server\\共享", .commonPathSuffix = "app.exe", .arguments = "-y"},
       QStringLiteral("\\\\server\\共享\\app.exe -y")},
      {"no plain target", {.arguments = "-x", .linkInfo = false}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Every case rewrites the same t.lnk, so each read sees only that case's bytes.
    EXPECT_EQ(WindowsShortcutTarget(Lnk(QStringLiteral("t.lnk"), c.spec)), c.target) << c.label;
  }
}

TEST_F(ShortcutFilesTest, UnreadableShortcutGivesNothing) {
  // Built with both a base path and arguments so each damaged copy below would otherwise give a
  // target.
  const std::string whole = LnkBytes({.localBasePath = "C:\\Tools\\app.exe", .arguments = "-x"});
  std::string badInfo = whole;
  // Only the two bytes at 0x4C change, the first bytes of that field; everything else in the
  // shortcut stays intact.
  badInfo[0x4C] = '\x7F';  // LinkInfoSize far beyond the file's end
  badInfo[0x4D] = '\x7F';
  const struct {
    const char* label;
    QByteArray bytes;
  } cases[] = {
      {"cut in its LinkInfo", QByteArray::fromStdString(whole.substr(0, 0x4C + 10))},
      {"cut in its header", QByteArray::fromStdString(whole.substr(0, 40))},
      {"LinkInfo size past the end", QByteArray::fromStdString(badInfo)},
      {"not a shortcut", QByteArray("[InternetShortcut]\r\nURL=https://www.example.com\r\n")},
      {"empty file", QByteArray()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsShortcutTarget(Put(QStringLiteral("bad.lnk"), c.bytes)), std::nullopt) << c.label;
  }
  // A missing path and a folder also give nullopt.
  EXPECT_EQ(WindowsShortcutTarget(At(QStringLiteral("missing.lnk"))), std::nullopt);
  EXPECT_EQ(WindowsShortcutTarget(root()), std::nullopt);
  // A pipe has no writer, so a reader that opened it blocking would hang the test instead of
  // returning nullopt.
  ASSERT_EQ(::mkfifo(QFile::encodeName(At(QStringLiteral("pipe.lnk"))).constData(), 0600), 0);
  EXPECT_EQ(WindowsShortcutTarget(At(QStringLiteral("pipe.lnk"))), std::nullopt);
}

// ---- Launchers read

TEST_F(ShortcutFilesTest, LauncherGivesItsCommandLineOrLink) {
  // Field codes are removed with their word, %% becomes %, escapes are undone, and the result is
  // re-quoted in the form QProcess::splitCommand reads, where a literal quote inside quotes is
  // written as three quotes; a Link entry gives its URL; missing or empty Exec, field codes only,
  // an unclosed quote, or keys outside the Desktop Entry group give nullopt.
  const struct {
    const char* label;
    QByteArray text;
    std::optional<QString> target;
  } cases[] = {
      {"%U dropped", "[Desktop Entry]\nType=Application\nExec=firefox %U\n", QStringLiteral("firefox")},
      {"%f between arguments", "[Desktop Entry]\nExec=/usr/bin/gimp -n %f --x\n", QStringLiteral("/usr/bin/gimp -n --x")},
      {"every field code", "[Desktop Entry]\nExec=app %f %F %u %U %d %D %n %N %i %c %k %v %m\n", QStringLiteral("app")},
      {"percent kept", "[Desktop Entry]\nExec=app --zoom=100%% \"50%%\"\n", QStringLiteral("app --zoom=100% 50%")},
      {"quoted program with blanks", "[Desktop Entry]\nExec=\"/opt/My App/run\" --go %u\n",
       QStringLiteral("\"/opt/My App/run\" --go")},
      {"escapes inside quotes",
       "[Desktop Entry]\nExec=app \"a \\\\\\\\ b\" \"\\\\$HOME\" \"say \\\\\"hi\\\\\"\" \"\\\\`x\\\\`\"\n",
       QStringLiteral("app \"a \\ b\" $HOME \"say \"\"\"hi\"\"\"\" `x`")},
      {"string escapes", "[Desktop Entry]\nExec=app\\sx\\tb\n", QStringLiteral("app x b")},
      {"blanks around =, comments, CR LF",
       "# made by hand\r\n[Desktop Entry]\r\nName=X\r\nExec = /usr/bin/app -a \r\n", QStringLiteral("/usr/bin/app -a")},
      {"chinese", "[Desktop Entry]\nExec=\"/opt/工具 箱/启动\"\n", QStringLiteral("\"/opt/工具 箱/启动\"")},
      {"link", "[Desktop Entry]\nType=Link\nName=Home\nURL=https://www.example.com/?a=1\n",
       QStringLiteral("https://www.example.com/?a=1")},
      {"only the Desktop Entry group", "[Desktop Entry]\nExec=app\n[Desktop Action new]\nExec=other\n",
       QStringLiteral("app")},
      {"no Exec", "[Desktop Entry]\nType=Application\nName=X\n", std::nullopt},
      {"empty Exec", "[Desktop Entry]\nExec=\n", std::nullopt},
      {"Exec of field codes only", "[Desktop Entry]\nExec=%U\n", std::nullopt},
      {"link without URL", "[Desktop Entry]\nType=Link\nExec=app\n", std::nullopt},
      {"unclosed quote", "[Desktop Entry]\nExec=\"/opt/app -x\n", std::nullopt},
      {"Exec in another group", "[Other]\nExec=app\n", std::nullopt},
      {"not a launcher", "just text\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LauncherTarget(Put(QStringLiteral("t.desktop"), c.text)), c.target) << c.label;
  }
  // A missing launcher file gives nullopt, the same as a file that is no launcher.
  EXPECT_EQ(LauncherTarget(At(QStringLiteral("missing.desktop"))), std::nullopt);
}

// Resolving the launcher's line yields a CommandLine target whose program is the full path with
// its blank, with the quoted argument kept whole and %F gone.
TEST_F(ShortcutFilesTest, LauncherCommandLineOpensTheProgramItNames) {
  ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("My App")));
  const QString program = Put(QStringLiteral("My App/run"), "#!/bin/sh\n");
  // Owner read, write and execute make the script an existing executable, which the CommandLine
  // expectation relies on.
  ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const auto line = LauncherTarget(Put(QStringLiteral("t.desktop"),
                                       "[Desktop Entry]\nExec=\"" + program.toUtf8() + "\" --go \"a b\" %F\n"));
  ASSERT_TRUE(line);
  const AddressTarget target = ResolveAddress(*line);
  EXPECT_EQ(target.kind, AddressTarget::Kind::CommandLine);
  EXPECT_EQ(target.target, program);
  EXPECT_EQ(target.arguments, (QStringList{QStringLiteral("--go"), QStringLiteral("a b")}));
}

// ---- Internet shortcuts read

TEST_F(ShortcutFilesTest, InternetShortcutGivesItsUrlKey) {
  // Section and key names match in any case and blanks around = are trimmed; a URL stored as code
  // page 936 bytes comes back as Unicode; a missing key or section gives an empty string, not
  // nullopt.
  const struct {
    const char* label;
    QByteArray bytes;
    QString address;
  } cases[] = {
      {"windows file", "[InternetShortcut]\r\nURL=https://www.example.com/\r\nIconIndex=0\r\n",
       QStringLiteral("https://www.example.com/")},
      {"names in any case", "[internetshortcut]\nurl = http://a.example.com\n", QStringLiteral("http://a.example.com")},
      {"code page 936", QByteArray("[InternetShortcut]\r\nURL=http://example.com/") +
                            QByteArray::fromStdString(*text::Utf8ToGbk("中文")) + "\r\n",
       QStringLiteral("http://example.com/中文")},
      {"no key", "[InternetShortcut]\r\nIconIndex=0\r\n", QString()},
      {"no section", "URL=http://example.com\r\n", QString()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InternetShortcutAddress(Put(QStringLiteral("t.url"), c.bytes)), c.address) << c.label;
  }
  // A missing .url file also reads as an empty string.
  EXPECT_EQ(InternetShortcutAddress(At(QStringLiteral("missing.url"))), QString());
}

// ---- Launchers written

class LauncherWriteTest : public ShortcutFilesTest {
 protected:
  // The program lies in a folder with a blank and carries a $ in its name, and the document has a
  // Chinese name with a blank, so the written values must quote or escape all of these to read
  // back.
  void SetUp() override {
    ShortcutFilesTest::SetUp();
    ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("Desktop")));
    ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("bin dir")));
    program_ = Put(QStringLiteral("bin dir/my $tool"), "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    document_ = Put(QStringLiteral("报告 1.txt"), "text");
  }
  QString desktop() const { return At(QStringLiteral("Desktop")); }
  // Reads the Desktop Entry group of a written launcher; when the file is missing Bytes gives its
  // marker text, which has no such group.
  std::optional<QHash<QString, QString>> Group(const QString& file) const {
    return desktop_entry::ReadGroup(QString::fromUtf8(Bytes(QStringLiteral("Desktop/") + file)));
  }
  QString program_;
  QString document_;
};

// A program launcher is an Application named as given, whose Path is the program's folder and
// whose Exec splits back to the program alone.
TEST_F(LauncherWriteTest, ProgramLauncherStartsItInItsFolder) {
  ASSERT_EQ(WriteLocalLauncher(desktop(), QStringLiteral("工具"), program_), LauncherWrite::Written);
  const auto group = Group(QStringLiteral("工具.desktop"));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->value(QStringLiteral("Type")), QStringLiteral("Application"));
  EXPECT_EQ(group->value(QStringLiteral("Name")), QStringLiteral("工具"));
  EXPECT_EQ(group->value(QStringLiteral("Path")), At(QStringLiteral("bin dir")));
  EXPECT_EQ(desktop_entry::SplitExec(group->value(QStringLiteral("Exec"))), QStringList{program_});
  // What the organizer reads back from its own launcher starts the same program.
  const auto line = LauncherTarget(desktop() + QStringLiteral("/工具.desktop"));
  ASSERT_TRUE(line);
  EXPECT_EQ(LocalPathOf(*line), program_);

  // stat gives the raw mode bits; the launcher file itself must carry owner-execute.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(desktop() + QStringLiteral("/工具.desktop")).constData(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
}

// A command line keeps its arguments: Path is the folder of its first word, here /bin, and
// SplitExec gives back 100% and "a b" as single arguments.
TEST_F(LauncherWriteTest, CommandLineLauncherKeepsItsArguments) {
  ASSERT_EQ(WriteLocalLauncher(desktop(), QStringLiteral("echo"), QStringLiteral("/bin/echo 100% \"a b\"")),
            LauncherWrite::Written);
  const auto group = Group(QStringLiteral("echo.desktop"));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->value(QStringLiteral("Type")), QStringLiteral("Application"));
  EXPECT_EQ(group->value(QStringLiteral("Path")), QStringLiteral("/bin"));
  EXPECT_EQ(desktop_entry::SplitExec(group->value(QStringLiteral("Exec"))),
            (QStringList{QStringLiteral("/bin/echo"), QStringLiteral("100%"), QStringLiteral("a b")}));
}

// Documents, folders and web addresses become Type=Link with a URL and no Exec; local paths use
// the encoded form of QUrl::fromLocalFile, and the web address has its blank percent-encoded.
TEST_F(LauncherWriteTest, DocumentLauncherLinksToTheFile) {
  const struct {
    QString name;
    QString path;
    QString url;
  } cases[] = {
      {QStringLiteral("报告"), document_, QString::fromLatin1(QUrl::fromLocalFile(document_).toEncoded())},
      {QStringLiteral("folder"), At(QStringLiteral("bin dir")),
       QString::fromLatin1(QUrl::fromLocalFile(At(QStringLiteral("bin dir"))).toEncoded())},
      {QStringLiteral("site"), QStringLiteral("https://www.example.com/a b"),
       QStringLiteral("https://www.example.com/a%20b")},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(WriteLocalLauncher(desktop(), c.name, c.path), LauncherWrite::Written) << c.name;
    const auto group = Group(c.name + QStringLiteral(".desktop"));
    ASSERT_TRUE(group) << c.name;
    EXPECT_EQ(group->value(QStringLiteral("Type")), QStringLiteral("Link")) << c.name;
    EXPECT_EQ(group->value(QStringLiteral("URL")), c.url) << c.name;
    EXPECT_FALSE(group->contains(QStringLiteral("Exec"))) << c.name;
    EXPECT_EQ(LauncherTarget(desktop() + u'/' + c.name + QStringLiteral(".desktop")), c.url) << c.name;
  }
  // The local document's URL is an absolute file URL with an empty host.
  EXPECT_TRUE(Group(QStringLiteral("报告.desktop"))->value(QStringLiteral("URL")).startsWith(QStringLiteral("file:///")));
}

// The old launcher is replaced whole: its Type changes and keys such as Comment are gone.
TEST_F(LauncherWriteTest, ExistingLauncherIsReplaced) {
  Put(QStringLiteral("Desktop/x.desktop"), "[Desktop Entry]\nType=Link\nURL=https://old.example.com\nComment=old\n");
  ASSERT_EQ(WriteLocalLauncher(desktop(), QStringLiteral("x"), program_), LauncherWrite::Written);
  const auto group = Group(QStringLiteral("x.desktop"));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->value(QStringLiteral("Type")), QStringLiteral("Application"));
  EXPECT_FALSE(group->contains(QStringLiteral("Comment")));
}

// Slashes in a name become underscores, so "../../x" stays in the folder as ".._.._x"; empty, ".",
// "..", names with a NUL, and names whose file already exists as a symbolic link are refused,
// whether the link leads out of the folder or at nothing.
TEST_F(LauncherWriteTest, NamesStayInsideTheFolder) {
  // A symbolic link of the launcher's name must not carry the write out.
  Put(QStringLiteral("outside.txt"), "keep");
  ASSERT_TRUE(QFile::link(At(QStringLiteral("outside.txt")), At(QStringLiteral("Desktop/evil.desktop"))));
  ASSERT_TRUE(QFile::link(At(QStringLiteral("outside.txt")), At(QStringLiteral("Desktop/evil.url"))));
  ASSERT_TRUE(QFile::link(At(QStringLiteral("nowhere.txt")), At(QStringLiteral("Desktop/dangling.desktop"))));
  ASSERT_TRUE(QFile::link(At(QStringLiteral("nowhere.txt")), At(QStringLiteral("Desktop/dangling.url"))));
  const struct {
    QString name;
    LauncherWrite result;
    QString file;  // written, when any
  } cases[] = {
      {QStringLiteral("a/b"), LauncherWrite::Written, QStringLiteral("a_b")},
      {QStringLiteral("../../x"), LauncherWrite::Written, QStringLiteral(".._.._x")},
      {QStringLiteral("/"), LauncherWrite::Written, QStringLiteral("_")},
      {QStringLiteral(".hidden"), LauncherWrite::Written, QStringLiteral(".hidden")},
      {QString(), LauncherWrite::UnsafeName, QString()},
      {QStringLiteral("."), LauncherWrite::UnsafeName, QString()},
      {QStringLiteral(".."), LauncherWrite::UnsafeName, QString()},
      {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), LauncherWrite::UnsafeName, QString()},
      {QStringLiteral("evil"), LauncherWrite::UnsafeName, QString()},
      {QStringLiteral("dangling"), LauncherWrite::UnsafeName, QString()},
  };
  for (const auto& c : cases) {
    // Taken before each case because accepted names add files that stay for the later cases.
    const QStringList before = QDir(desktop()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(WriteLocalLauncher(desktop(), c.name, document_), c.result) << c.name;
    // Both writers must give the same result for the same name.
    EXPECT_EQ(WriteInternetShortcut(desktop(), c.name, QStringLiteral("http://example.com")), c.result) << c.name;
    const QStringList after = QDir(desktop()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (c.file.isEmpty()) {
      // A refused name must leave the folder listing exactly as before, for both writers.
      EXPECT_EQ(after, before) << c.name;
    } else {
      EXPECT_TRUE(after.contains(c.file + QStringLiteral(".desktop"))) << c.name;
      EXPECT_TRUE(after.contains(c.file + QStringLiteral(".url"))) << c.name;
      // An accepted name adds exactly its .desktop and .url pair and nothing else.
      EXPECT_EQ(after.size(), before.size() + 2) << c.name;
    }
  }
  // The link targets are untouched: outside.txt keeps its bytes and the dangling target was never
  // created.
  EXPECT_EQ(Bytes(QStringLiteral("outside.txt")), QByteArray("keep"));
  EXPECT_FALSE(QFileInfo::exists(At(QStringLiteral("nowhere.txt"))));
  // Nothing was written beside the folder either.
  QStringList besides = QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  // Sorted because entryList order is compared as a whole list.
  besides.sort();
  EXPECT_EQ(besides, (QStringList{QStringLiteral("Desktop"), QStringLiteral("bin dir"), QStringLiteral("outside.txt"),
                         QStringLiteral("报告 1.txt")}));
}

// A link to another file in the same folder is written through: the new URL lands in real.url and
// alias.url stays a link.
TEST_F(LauncherWriteTest, LinkInsideTheFolderIsWrittenThrough) {
  Put(QStringLiteral("Desktop/real.url"), "[InternetShortcut]\r\nURL=http://old.example.com\r\n");
  ASSERT_TRUE(QFile::link(At(QStringLiteral("Desktop/real.url")), At(QStringLiteral("Desktop/alias.url"))));
  EXPECT_EQ(WriteInternetShortcut(desktop(), QStringLiteral("alias"), QStringLiteral("http://new.example.com")),
            LauncherWrite::Written);
  EXPECT_EQ(InternetShortcutAddress(At(QStringLiteral("Desktop/real.url"))), QStringLiteral("http://new.example.com"));
  EXPECT_TRUE(QFileInfo(At(QStringLiteral("Desktop/alias.url"))).isSymLink());
}

// A missing folder or an empty path gives Failed and creates nothing.
TEST_F(LauncherWriteTest, MissingFolderOrEmptyPathFails) {
  EXPECT_EQ(WriteLocalLauncher(At(QStringLiteral("no folder")), QStringLiteral("x"), program_), LauncherWrite::Failed);
  EXPECT_EQ(WriteInternetShortcut(At(QStringLiteral("no folder")), QStringLiteral("x"), QStringLiteral("http://a")),
            LauncherWrite::Failed);
  EXPECT_EQ(WriteLocalLauncher(desktop(), QStringLiteral("x"), QString()), LauncherWrite::Failed);
  EXPECT_FALSE(QFileInfo::exists(desktop() + QStringLiteral("/x.desktop")));
  // A folder where the file should be.
  ASSERT_TRUE(QDir(desktop()).mkpath(QStringLiteral("taken.desktop")));
  // A folder standing at the launcher's file name also gives Failed.
  EXPECT_EQ(WriteLocalLauncher(desktop(), QStringLiteral("taken"), program_), LauncherWrite::Failed);
}

// Rewriting an existing .url changes only the URL line of the [InternetShortcut] section, keeping
// [DEFAULT], the other keys and the CR LF endings byte for byte; the Chinese part of the new URL
// is stored as code page 936 bytes.
TEST_F(LauncherWriteTest, InternetShortcutKeepsTheRestOfAnExistingFile) {
  Put(QStringLiteral("Desktop/Home.url"),
      "[DEFAULT]\r\nBASEURL=http://old.example.com\r\n[InternetShortcut]\r\nURL=http://old.example.com\r\n"
      "IconIndex=0\r\nIconFile=C:\\x.ico\r\n");
  ASSERT_EQ(WriteInternetShortcut(desktop(), QStringLiteral("Home"), QStringLiteral("http://new.example.com/中文")),
            LauncherWrite::Written);
  const QByteArray expected = QByteArray("[DEFAULT]\r\nBASEURL=http://old.example.com\r\n[InternetShortcut]\r\n") +
                              "URL=http://new.example.com/" + QByteArray::fromStdString(*text::Utf8ToGbk("中文")) +
                              "\r\nIconIndex=0\r\nIconFile=C:\\x.ico\r\n";
  EXPECT_EQ(Bytes(QStringLiteral("Desktop/Home.url")), expected);

  // A new .url file with a Chinese name is written too and reads back its URL.
  ASSERT_EQ(WriteInternetShortcut(desktop(), QStringLiteral("新"), QStringLiteral("http://a.example.com")),
            LauncherWrite::Written);
  EXPECT_EQ(InternetShortcutAddress(desktop() + QStringLiteral("/新.url")), QStringLiteral("http://a.example.com"));
}

// Runs desktop-file-validate on a launcher whose name has a $, a command line holding %, a
// backslash and backquotes, and a document link; the test is skipped when the tool is not on PATH.
TEST_F(LauncherWriteTest, WrittenLaunchersPassTheValidator) {
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  ASSERT_EQ(WriteLocalLauncher(desktop(), QStringLiteral("工具 $1"), program_), LauncherWrite::Written);
  ASSERT_EQ(WriteLocalLauncher(desktop(), QStringLiteral("echo"), QStringLiteral("/bin/echo 100% \"a\\b\" `x`")),
            LauncherWrite::Written);
  ASSERT_EQ(WriteLocalLauncher(desktop(), QStringLiteral("报告"), document_), LauncherWrite::Written);
  for (const QString& file : {QStringLiteral("工具 $1.desktop"), QStringLiteral("echo.desktop"),
                              QStringLiteral("报告.desktop")}) {
    QProcess run;
    run.start(validator, {desktop() + u'/' + file});
    // waitForFinished(-1) waits without a time limit.
    ASSERT_TRUE(run.waitForFinished(-1));
    const QString output = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 0) << file << ": " << output;
    // Output mentioning "error" fails the case even when the exit code is 0.
    EXPECT_FALSE(output.contains(QStringLiteral("error"))) << file << ": " << output;
  }
}

}  // namespace
}  // namespace marvolt::platform
