// The real organizer program started over a store the Windows program left
// (a Jet 4 file from the tests' Jet writer): its window comes up on the
// converted store, the original is kept; an unreadable one ends with the
// message and leaves the folder as it was.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "close_request.h"
#include "hotkey_settings.h"
#include "jet_store_samples.h"
#include "jet_writer.h"
#include "store/jet_reader.h"
#include "store_fixture.h"
#include "xdotool_driver.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// A temporary program folder with a Files folder and a copy of the organizer. File(name) gives a
// path inside Files, so File(QString()) is the Files folder itself. Start runs the organizer with
// the folder as its working directory, so the program finds its Files folder there.
struct ProgramDir {
  ProgramDir() {
    QDir(dir.path()).mkpath(QStringLiteral("Files"));
    QFile::copy(QStringLiteral(ORGANIZER_PATH), dir.path() + QStringLiteral("/organizer"));
    AddTestHotkey(dir.path(), 'J');
  }
  QString File(const QString& name) const { return dir.path() + QStringLiteral("/Files/") + name; }
  void Start() {
    process.setWorkingDirectory(dir.path());
    process.start(dir.path() + QStringLiteral("/organizer"), {});
  }
  QTemporaryDir dir;
  QProcess process;
};

// Writes the current-schema sample tables as a Jet file protected by kJetStorePassword. The
// writer's error text is dropped and only success is returned; kTruncated yields a file the
// organizer cannot read.
bool WriteJet(const QString& path, JetDamage damage = JetDamage::kNone) {
  JetWriteOptions options;
  options.password = kJetStorePassword;
  options.damage = damage;
  std::string error;
  return WriteJetFile(path.toStdString(), JetStoreTables(JetStoreSchema::kCurrent), options, &error);
}

// Returns an empty array when the file cannot be opened, so a missing file never matches the
// non-empty original.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class JetImportProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
  }

  void jetStoreOpensConvertedAndIsKept() {
    ProgramDir program;
    QVERIFY(WriteJet(program.File(QStringLiteral("kv.dit"))));
    const QByteArray original = Bytes(program.File(QStringLiteral("kv.dit")));
    program.Start();
    const QString window = WaitForWindow({QStringLiteral("--classname"), QStringLiteral("kavrin")});
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    // The original Jet bytes must reappear unchanged as kv.dit.jet. kv.dit itself must no longer
    // be a Jet file and must hold the sample's three categories in rowid order.
    QCOMPARE(Bytes(program.File(QStringLiteral("kv.dit.jet"))), original);
    const std::string store = program.File(QStringLiteral("kv.dit")).toStdString();
    QCOMPARE(store::DetectJetFormat(store), store::JetFormat::kNone);
    QCOMPARE(ReadRows(store, "select 分类名 from 分类表 order by rowid", {"分类名"}),
             std::vector<std::string>({"常用", "工作", "学习资料"}));
    // The pattern has no anchors, so any window whose name contains this text counts as a message
    // box.
    QVERIFY(VisibleWindows({QStringLiteral("--name"), QStringLiteral("信息：")}).isEmpty());
    QTest::qWait(1500);  // the creation sequence has its own waits
    QVERIFY(SendDeleteWindow(window));
    QVERIFY(program.process.waitForFinished(15000));
    QCOMPARE(program.process.exitCode(), 0);
  }

  void unreadableJetStoreEndsWithTheMessage() {
    ProgramDir program;
    QVERIFY(WriteJet(program.File(QStringLiteral("kv.dit")), JetDamage::kTruncated));
    const QByteArray original = Bytes(program.File(QStringLiteral("kv.dit")));
    // A list of every file and folder in Files before the start, so the test can show that the
    // failed import adds, renames or removes nothing.
    const QStringList before = QDir(program.File(QString())).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    program.Start();
    const QString box = WaitForWindow({QStringLiteral("--name"), QStringLiteral("信息：")});
    QVERIFY2(!box.isEmpty(), "no message box appeared");
    // Focus is set synchronously first so that Return reaches the box; dismissing it must end the
    // program with exit code 0.
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(program.process.waitForFinished(15000));
    QCOMPARE(program.process.exitCode(), 0);
    QCOMPARE(Bytes(program.File(QStringLiteral("kv.dit"))), original);
    QCOMPARE(QDir(program.File(QString())).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), before);
  }
};

QTEST_MAIN(JetImportProcessTest)
#include "test_jet_import_process.moc"
