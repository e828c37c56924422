/*
 * Checks how OpenAddress turns a typed address into exactly one action on a Shell, using a
 * recording shell so nothing is really opened or started. Each test gets a fresh temporary folder
 * holding documents, folders and owner-executable scripts, some with blanks or Chinese in their
 * names. Each test calls the function under test and compares the recorded call lines, or in the
 * last three tests the function's return value. LocalPathOf, DefaultOpenUrl and JoinCommand are
 * checked beside it as plain functions, the last by splitting its output again with
 * QProcess::splitCommand.
 */
#include "platform/open_address.h"

#include <gtest/gtest.h>

#include "qstring_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/shell.h"

namespace marvolt::platform {
namespace {

// Records what would have been opened or started, one line per call.
class RecordingShell final : public Shell {
 public:
  // Appended in call order, and tests compare the whole vector, so a second call such as a
  // fallback open shows up as an extra entry.
  std::vector<QString> calls;
  // Programs whose start fails, as a file that is no program would.
  QStringList failingPrograms;

  bool OpenWithDefault(const QString& address) override {
    calls.push_back(QStringLiteral("open ") + address);
    return true;
  }
  bool StartProgram(const QString& program, const QStringList& arguments) override {
    // Joining with " | " keeps argument boundaries visible: one argument "a b" records as "a b",
    // two arguments "a" and "b" as "a | b".
    calls.push_back(QStringLiteral("start ") + QStringList(QStringList{program} + arguments).join(QStringLiteral(" | ")));
    // Start fails only for a program whose exact string is listed in failingPrograms; every other
    // start succeeds.
    return !failingPrograms.contains(program);
  }
  bool ShowInFolder(const QString& path) override {
    calls.push_back(QStringLiteral("show ") + path);
    return true;
  }
};

// A folder with a document, a subfolder, a program and a file marked
// executable that is none, some names with blanks.
class OpenAddressTest : public ::testing::Test {
 protected:
  // A fatal failure here, including one raised inside Put, marks the test so its body is skipped
  // rather than run against a half-built folder.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("folder")));
    ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("with blank")));
    Put(QStringLiteral("doc.txt"), "text");
    Put(QStringLiteral("文档 一.txt"), "text");
    // Only the owner-execute bit is added to the scripts, so doc.txt and the Chinese document stay
    // plain files and are expected to be opened, not started.
    Put(QStringLiteral("tool"), "#!/bin/sh\nexit 0\n", true);
    Put(QStringLiteral("with blank/tool"), "#!/bin/sh\nexit 0\n", true);
  }
  QString root() const { return dir_.path(); }
  QString At(const QString& name) const { return root() + u'/' + name; }
  // ASSERT in this void helper returns from Put only; the failure is still recorded for the test.
  void Put(const QString& name, const QByteArray& bytes, bool executable = false) {
    QFile file(At(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    if (executable) {
      ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }
  }
  // EXPECT rather than ASSERT lets the caller still see the calls after a wrong result, and the
  // streamed address names the failing case.
  std::vector<QString> Open(const QString& address, bool expected = true) {
    RecordingShell shell;
    EXPECT_EQ(OpenAddress(shell, address), expected) << address;
    return shell.calls;
  }

 private:
  QTemporaryDir dir_;
};

TEST_F(OpenAddressTest, EachKindOfAddressGoesWhereItBelongs) {
  // Resolved on PATH because a bare program name is expected to be started by its full path, e.g.
  // "echo hi there" becomes "start <that path> | hi | there".
  const QString echo = QStandardPaths::findExecutable(QStringLiteral("echo"));
  ASSERT_FALSE(echo.isEmpty());
  const struct {
    QString address;
    QString call;
  } cases[] = {
      {QStringLiteral("https://www.example.com/a?b=c"), QStringLiteral("open https://www.example.com/a?b=c")},
      {QStringLiteral("www.example.com"), QStringLiteral("open www.example.com")},
      {QStringLiteral("mailto:someone@example.com"), QStringLiteral("open mailto:someone@example.com")},
      {QStringLiteral("  https://www.example.com  "), QStringLiteral("open https://www.example.com")},
      {At(QStringLiteral("doc.txt")), QStringLiteral("open ") + At(QStringLiteral("doc.txt"))},
      {At(QStringLiteral("文档 一.txt")), QStringLiteral("open ") + At(QStringLiteral("文档 一.txt"))},
      {At(QStringLiteral("folder")), QStringLiteral("open ") + At(QStringLiteral("folder"))},
      {QStringLiteral("file://") + At(QStringLiteral("doc.txt")), QStringLiteral("open ") + At(QStringLiteral("doc.txt"))},
      {At(QStringLiteral("tool")), QStringLiteral("start ") + At(QStringLiteral("tool"))},
      {QStringLiteral("file://") + At(QStringLiteral("tool")), QStringLiteral("start ") + At(QStringLiteral("tool"))},
      {At(QStringLiteral("with blank/tool")), QStringLiteral("start ") + At(QStringLiteral("with blank/tool"))},
      {QStringLiteral("/bin/echo hi"), QStringLiteral("start /bin/echo | hi")},
      {QStringLiteral("echo hi there"), QStringLiteral("start ") + echo + QStringLiteral(" | hi | there")},
      {u'"' + At(QStringLiteral("with blank/tool")) + QStringLiteral("\" -x \"a b\""),
       QStringLiteral("start ") + At(QStringLiteral("with blank/tool")) + QStringLiteral(" | -x | a b")},
      // Shell characters are plain arguments: no shell ever reads them.
      {QStringLiteral("/bin/echo hi; rm -rf x"), QStringLiteral("start /bin/echo | hi; | rm | -rf | x")},
      // A missing file or program: the desktop gets the text as an address.
      {At(QStringLiteral("gone.txt")), QStringLiteral("open ") + At(QStringLiteral("gone.txt"))},
      {QStringLiteral("no-such-program-here --flag"), QStringLiteral("open no-such-program-here --flag")},
      {QStringLiteral("C:\\Tools\\app.exe -x"), QStringLiteral("open C:\\Tools\\app.exe -x")},
  };
  for (const auto& c : cases) {
    const auto calls = Open(c.address);
    // ASSERT on the count guards calls.front() against an empty vector and stops the loop at the
    // first case that made no call or two.
    ASSERT_EQ(calls.size(), 1u) << c.address;
    EXPECT_EQ(calls.front(), c.call) << c.address;
  }
}

TEST_F(OpenAddressTest, EmptyAddressOpensNothing) {
  // An empty address and one of blanks only both return false and reach the shell not at all.
  EXPECT_TRUE(Open(QString(), false).empty());
  EXPECT_TRUE(Open(QStringLiteral("   "), false).empty());
}

// An existing executable file whose start fails is then opened, and the overall result is that of
// the open.
TEST_F(OpenAddressTest, ExecutableFileThatCannotStartIsOpenedInstead) {
  RecordingShell shell;
  shell.failingPrograms << At(QStringLiteral("tool"));
  EXPECT_TRUE(OpenAddress(shell, At(QStringLiteral("tool"))));
  EXPECT_EQ(shell.calls, (std::vector<QString>{QStringLiteral("start ") + At(QStringLiteral("tool")),
                                               QStringLiteral("open ") + At(QStringLiteral("tool"))}));
}

// A command line with arguments gets no open fallback: the failed start is the only call and the
// result is false.
TEST_F(OpenAddressTest, CommandLineThatCannotStartReportsFailure) {
  RecordingShell shell;
  shell.failingPrograms << QStringLiteral("/bin/echo");
  EXPECT_FALSE(OpenAddress(shell, QStringLiteral("/bin/echo hi")));
  EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("start /bin/echo | hi")});
}

TEST_F(OpenAddressTest, RelativeProgramIsStartedByItsFullPath) {
  // A relative name must never be looked up on PATH by the process start.
  const QString saved = QDir::currentPath();
  // The current folder is moved to the temporary root so the relative name "tool" finds the script
  // there; it is restored before the EXPECT so a mismatch can't leave the process inside a folder
  // that is removed afterwards.
  ASSERT_TRUE(QDir::setCurrent(root()));
  const auto calls = Open(QStringLiteral("tool -v"));
  ASSERT_TRUE(QDir::setCurrent(saved));
  EXPECT_EQ(calls, std::vector<QString>{QStringLiteral("start ") + At(QStringLiteral("tool")) + QStringLiteral(" | -v")});
}

// LocalPathOf gives the file or folder an address names, the full program path of a command line,
// and an empty string for web addresses, unknown programs, missing files and empty input.
TEST_F(OpenAddressTest, LocalPathOfNamesOnlyWhatExists) {
  const QString echo = QStandardPaths::findExecutable(QStringLiteral("echo"));
  const struct {
    QString address;
    QString path;
  } cases[] = {
      {At(QStringLiteral("doc.txt")), At(QStringLiteral("doc.txt"))},
      {At(QStringLiteral("folder")), At(QStringLiteral("folder"))},
      {QStringLiteral("file://") + At(QStringLiteral("doc.txt")), At(QStringLiteral("doc.txt"))},
      {QStringLiteral("/bin/echo hi"), QStringLiteral("/bin/echo")},
      {QStringLiteral("echo hi"), echo},
      {QStringLiteral("https://www.example.com"), QString()},
      {QStringLiteral("www.example.com"), QString()},
      {QStringLiteral("no-such-program-here x"), QString()},
      {At(QStringLiteral("gone.txt")), QString()},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalPathOf(c.address), c.path) << c.address;
}

TEST(DefaultOpenUrl, LocalPathsBecomeFileUrlsAndBareAddressesWebAddresses) {
  const struct {
    QString address;
    QString url;
  } cases[] = {
      {QStringLiteral("/tmp/a b/文档.txt"), QStringLiteral("file:///tmp/a%20b/%E6%96%87%E6%A1%A3.txt")},
      {QStringLiteral("https://www.example.com/x"), QStringLiteral("https://www.example.com/x")},
      {QStringLiteral("file:///tmp/x.txt"), QStringLiteral("file:///tmp/x.txt")},
      {QStringLiteral("mailto:a@example.com"), QStringLiteral("mailto:a@example.com")},
      {QStringLiteral("www.example.com"), QStringLiteral("http://www.example.com")},
      {QStringLiteral("www.example.com/a b"), QStringLiteral("http://www.example.com/a%20b")},
  };
  for (const auto& c : cases) {
    // toEncoded gives the percent-encoded bytes, and these contain only ASCII, so fromLatin1 reads
    // them without loss.
    EXPECT_EQ(QString::fromLatin1(DefaultOpenUrl(c.address).toEncoded()), c.url) << c.address;
  }
}

TEST(JoinCommand, SplitCommandGivesThePiecesBack) {
  const QStringList cases[] = {
      {QStringLiteral("/usr/bin/app")},
      {QStringLiteral("/opt/My App/app"), QStringLiteral("--flag")},
      {QStringLiteral("prog"), QStringLiteral("say \"hi\""), QStringLiteral("\"")},
      {QStringLiteral("prog"), QStringLiteral("\"quoted\"")},
      {QStringLiteral("prog"), QStringLiteral("全角\u3000空格"), QStringLiteral("tab\there")},
  };
  for (const QStringList& pieces : cases) {
    // Each piece must come back exactly after splitCommand, including a lone quote, quoted text,
    // an ideographic space and a tab, so JoinCommand has to quote every piece that needs it.
    EXPECT_EQ(QProcess::splitCommand(JoinCommand(pieces)), pieces) << JoinCommand(pieces);
  }
  // Pieces that need no quoting are joined with single blanks and no quotes.
  EXPECT_EQ(JoinCommand({QStringLiteral("/usr/bin/app"), QStringLiteral("-x")}), QStringLiteral("/usr/bin/app -x"));
}

}  // namespace
}  // namespace marvolt::platform
