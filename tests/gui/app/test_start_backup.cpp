// The start backs the store up before its first write; a copy that cannot
// be made is told once and the start goes on.
#include <QFile>
#include <QtTest>

#include "main_window_harness.h"
#include "store/store_backup.h"
#include "form_controls.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// One category holding one section and one item, with a second, empty category; the start shows
// tabs 常用 and 工作.
StoreContent SmallStore() {
  StoreContent c;
  c.categories = {"常用", "工作"};
  c.sections = {{"常用", "网站", 1}};
  c.items = {{"常用", "网站", "示例", "https://www.example.com/", 1}};
  return c;
}

// Returns an empty array when the file cannot be opened.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Today's backup as the start named it; around midnight either day.
QString TodaysBackup(const MainWindowHarness& h, const std::string& before) {
  // The name computed before the start is tried first, then today's name as of now, so a start
  // that crosses midnight finds its backup under either. Returns an empty string when neither file
  // exists.
  for (const std::string& name : {before, store::BackupFileName(store::LocalToday())}) {
    const QString path = h.FilePath(QStringLiteral("backup/") + QString::fromStdString(name));
    if (QFile::exists(path)) return path;
  }
  return {};
}

}  // namespace

class StartBackupTest : public QObject {
  Q_OBJECT

 private slots:
  // The store is either an existing kv.dit or, on a first start, only the template kv.bak. In both
  // cases the backup must match the bytes from before the start.
  void startCopiesTheStoreAsTheLastSessionLeftIt_data() {
    QTest::addColumn<QString>("storeName");
    QTest::newRow("store") << "kv.dit";
    QTest::newRow("first start from the template") << "kv.bak";
  }
  void startCopiesTheStoreAsTheLastSessionLeftIt() {
    QFETCH(QString, storeName);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SmallStore(), storeName));
    // Captured before the start, so equal bytes prove the copy was made before any write by the
    // start.
    const QByteArray before = Bytes(h.FilePath(storeName));
    const std::string today = store::BackupFileName(store::LocalToday());
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    const QString backup = TodaysBackup(h, today);
    QVERIFY2(!backup.isEmpty(), "no backup in Files/backup");
    QCOMPARE(Bytes(backup), before);
    QVERIFY(h.questions.messages.isEmpty());
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"常用", "工作"}));
    // The next start of the day adds none.
    h.window.reset();
    h.Start();
    QVERIFY(h.started);
    // After the second start the backup folder holds exactly one file, hidden files included.
    QCOMPARE(QDir(h.FilePath(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }

  void aFailedCopyIsToldOnceAndTheStartGoesOn() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SmallStore()));
    // A file where the backup folder belongs.
    QFile blocker(h.FilePath(QStringLiteral("backup")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    QCOMPARE(h.endCalls, 0);
    // Exactly one message, with the expected prefix and caption; the start does not end and still
    // loads the tabs.
    QCOMPARE(h.questions.messages.size(), 1);
    QVERIFY2(h.questions.messages[0].text.startsWith(QStringLiteral("备份数据文件失败：无法建立备份文件夹")),
             qPrintable(h.questions.messages[0].text));
    QCOMPARE(h.questions.messages[0].caption, QStringLiteral("信息："));
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"常用", "工作"}));
  }
};

QTEST_MAIN(StartBackupTest)
#include "test_start_backup.moc"
