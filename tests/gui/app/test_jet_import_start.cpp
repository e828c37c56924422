// The start of the real MainWindow over a program folder whose store the
// Windows program left (a Jet 4 file from the tests' Jet writer): converted,
// then shown as any store; and the progress window of a long conversion.
#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/jet_import_at_start.h"
#include "app/jet_import_window.h"
#include "form_controls.h"
#include "jet_store_samples.h"
#include "jet_writer.h"
#include "main_window_harness.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Writes the tests' Jet sample of the given schema with the Jet store password; damage selects a
// broken variant. On failure, the writer's error goes to the test log and false is returned.
bool WriteJet(const QString& path, JetStoreSchema schema, JetDamage damage = JetDamage::kNone) {
  JetWriteOptions options;
  options.password = kJetStorePassword;
  options.damage = damage;
  std::string error;
  const bool written = WriteJetFile(path.toStdString(), JetStoreTables(schema), options, &error);
  if (!written) qWarning("%s", error.c_str());
  return written;
}

// This is the SHA-256 of the whole file. A file that cannot be opened gives an empty array, so two
// missing files compare equal.
QByteArray FileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList FolderEntries(const QString& path) {
  // Hidden entries are included and the list is sorted by name, so two listings are equal only
  // when the same names are present.
  return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Every row the writer wrote, as "value|value|…" with NULL as "NULL", next
// to the same columns read from the store. A position the writer left NULL
// may since have been numbered by the views (they number what they show),
// so there only the writer's NULL or a number is accepted.
void CompareEveryRow(const std::string& store, const std::vector<JetTable>& tables) {
  for (const JetTable& table : tables) {
    std::vector<std::string> columns;
    for (const JetColumn& column : table.columns) columns.push_back(column.name);
    // For columns a and b of table T this builds "select coalesce(a, 'NULL') as a, coalesce(b,
    // 'NULL') as b from T order by rowid". NULLs come back as the text NULL, and rows come back in
    // insertion order, to line up with the writer's rows.
    std::string sql = "select ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + std::string("coalesce(") + columns[i] + ", 'NULL') as " + columns[i];
    }
    sql += " from " + table.name + " order by rowid";
    const std::vector<std::string> stored = ReadRows(store, sql, columns);
    // Row counts must match first. Each stored row is then split on '|' into exactly one cell per
    // column.
    QCOMPARE(stored.size(), table.rows.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const QStringList cells = QString::fromStdString(stored[r]).split(QLatin1Char('|'));
      QCOMPARE(cells.size(), qsizetype(columns.size()));
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // A written row shorter than the column list counts as NULL for its missing columns.
        const JetValue written = c < table.rows[r].size() ? table.rows[r][c] : std::nullopt;
        const QString expected = written ? QString::fromStdString(*written) : QStringLiteral("NULL");
        if (!written && columns[c] == "位置标识") {
          bool number = false;
          cells[c].toInt(&number);
          QVERIFY2(cells[c] == expected || number, qPrintable(table.name.c_str() + QStringLiteral(": ") + cells[c]));
        } else {
          QCOMPARE(cells[c], expected);
        }
      }
    }
  }
}

}  // namespace

class JetImportStartTest : public QObject {
  Q_OBJECT

 private slots:
  void jetStoreStartsWithItsTabsSectionsAndItems() {
    MainWindowHarness h;
    // The Jet file is put where the program's own store belongs, as kv.dit.
    QVERIFY(WriteJet(h.FilePath(QStringLiteral("kv.dit")), JetStoreSchema::kCurrent));
    const QByteArray original = FileHash(h.FilePath(QStringLiteral("kv.dit")));
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    QVERIFY(h.questions.messages.isEmpty());
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"常用", "工作", "学习资料"}));
    // NULL positions come first, as on the old engine.
    QCOMPARE(GroupCaptions(*Groups(w)), QStringList({"软件下载", "搜索引擎", "新闻"}));
    QCOMPARE(RowTexts(*List(w)), QStringList({"7-Zip 下载页"}));
    // After the start, the Jet file is kept byte for byte as kv.dit.jet. StorePath then holds the
    // converted store, whose rows must match what the writer wrote.
    QCOMPARE(FileHash(h.FilePath(QStringLiteral("kv.dit.jet"))), original);
    CompareEveryRow(h.StorePath(), JetStoreTables(JetStoreSchema::kCurrent));

    // Another category, another section: what the store holds is shown.
    Tabs(w)->setCurrentIndex(1);
    QTRY_COMPARE(GroupCaptions(*Groups(w)), QStringList({"常用工具", "报表", "项目文档"}));
  }

  void oldJetStoreStartsAndIsUpgraded() {
    MainWindowHarness h;
    QVERIFY(WriteJet(h.FilePath(QStringLiteral("kv.dit")), JetStoreSchema::kOld));
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    QVERIFY(h.questions.messages.isEmpty());
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"常用", "工作", "学习资料"}));
    QCOMPARE(GroupCaptions(*Groups(w)), QStringList({"搜索引擎", "新闻"}));
    QCOMPARE(RowTexts(*List(w)), QStringList({"百度"}));
    CompareEveryRow(h.StorePath(), JetStoreTables(JetStoreSchema::kOld));
    // The upgrade added the note column; old rows have none.
    QCOMPARE(ReadRows(h.StorePath(), "select coalesce(项目备注, 'NULL') as n from 项目表 where 项目名='百度'", {"n"}),
             std::vector<std::string>({"NULL"}));
  }

  void jetTemplateBecomesTheStore() {
    MainWindowHarness h;
    // Only kv.bak is written; no kv.dit exists before the start.
    QVERIFY(WriteJet(h.FilePath(QStringLiteral("kv.bak")), JetStoreSchema::kCurrent));
    const QByteArray templateHash = FileHash(h.FilePath(QStringLiteral("kv.bak")));
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"常用", "工作", "学习资料"}));
    // The template is left unchanged, and no kv.dit.jet copy appears, since there was no kv.dit to
    // move aside.
    QCOMPARE(FileHash(h.FilePath(QStringLiteral("kv.bak"))), templateHash);
    QVERIFY(!QFile::exists(h.FilePath(QStringLiteral("kv.dit.jet"))));
  }

  // A Jet file that cannot be read: the message with its cause, the end,
  // and the folder exactly as it was.
  void unreadableJetStoreEndsWithItsCause_data() {
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("cause");
    QTest::newRow("truncated") << int(JetDamage::kTruncated) << QStringLiteral("旧数据文件已损坏");
    QTest::newRow("broken definition") << int(JetDamage::kBrokenTableDefinition) << QStringLiteral("项目表");
    QTest::newRow("broken catalogue") << int(JetDamage::kBrokenCatalog) << QStringLiteral("旧数据文件已损坏");
    QTest::newRow("Jet 3") << -1 << QStringLiteral("Jet 3");
  }
  void unreadableJetStoreEndsWithItsCause() {
    QFETCH(int, damage);
    QFETCH(QString, cause);
    MainWindowHarness h;
    const QString store = h.FilePath(QStringLiteral("kv.dit"));
    // The -1 row starts from a sound file and then sets the byte at offset 0x14 to zero; the cause
    // it expects names Jet 3.
    QVERIFY(WriteJet(store, JetStoreSchema::kCurrent, damage < 0 ? JetDamage::kNone : JetDamage(damage)));
    if (damage < 0) {
      QFile f(store);
      QVERIFY(f.open(QIODevice::ReadWrite));
      f.seek(0x14);
      f.write(QByteArray(1, '\0'));
    }
    // The listing and hash are taken before the start, so the failed conversion can be shown to
    // leave no new, missing or changed file.
    const QStringList before = FolderEntries(h.FilePath(QString()));
    const QByteArray hash = FileHash(store);
    MainWindow& w = h.Start();
    QVERIFY(!h.started);
    QVERIFY(w.Ended());
    QCOMPARE(h.endCalls, 1);
    QCOMPARE(h.questions.messages.size(), 1);
    const QStringList lines = h.questions.messages[0].text.split(QLatin1Char('\n'));
    // The message must have exactly two lines: the fixed first line, and a second naming the
    // cause. Even after the end, the window shows the single tab 分要.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("数据库连接失败!"));
    QVERIFY2(lines[1].contains(cause), qPrintable(lines[1]));
    QCOMPARE(h.questions.messages[0].caption, QStringLiteral("信息："));
    QCOMPARE(FolderEntries(h.FilePath(QString())), before);
    QCOMPARE(FileHash(store), hash);
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"分要"}));
  }

  // A long conversion: the window comes after the wait, follows the rows and
  // keeps painting while the conversion runs; a short one never shows it.
  void progressWindowShowsOnlyForALongConversion() {
    // release is shared between the watch timer's handler and the conversion callback, hence the
    // atomic.
    std::atomic<bool> release{false};
    JetImportWindow* seen = nullptr;
    int paints = 0;
    QList<int> values;
    struct PaintCounter : QObject {
      int* paints;
      explicit PaintCounter(int* p) : paints(p) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++*paints;
        return false;
      }
    } counter(&paints);
    QElapsedTimer clock;
    qint64 shownAt = -1;
    QTimer watch;
    watch.setInterval(10);
    // Every 10 ms this looks for a visible JetImportWindow. On first sight it records the elapsed
    // time and installs the paint counter. It then records each bar value that differs from the
    // last; three values release the conversion.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<JetImportWindow*>(widget);
        if (!window || !window->isVisible()) continue;
        if (!seen) {
          seen = window;
          shownAt = clock.elapsed();
          window->installEventFilter(&counter);
        }
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("进度条1"));
        if (bar && (values.isEmpty() || values.last() != bar->value())) values << bar->value();
        if (values.size() >= 3) release = true;
      }
    });
    watch.start();
    clock.start();
    const store::JetImportResult result = RunJetConversion(
        [&](const store::JetProgress& progress) {
          for (int done = 0; !release; ++done) {
            progress(done, 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          store::JetImportResult ok;
          ok.ok = true;
          ok.rows = 1000;
          return ok;
        },
        JetImportTiming{std::chrono::milliseconds(300), std::chrono::milliseconds(20)});
    watch.stop();
    QVERIFY(result.ok);
    QVERIFY2(seen, "the progress window did not appear");
    // The window must not appear before the 300 ms given as the first timing.
    QVERIFY(shownAt >= 300);
    QVERIFY2(values.size() >= 3, "the bar did not follow the rows");
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY2(paints >= 2, "the window did not keep painting");
    // Once RunJetConversion has returned, no JetImportWindow remains among the top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<JetImportWindow*>(widget));

    bool shownForShort = false;
    QTimer look;
    look.setInterval(10);
    // Every 10 ms this records whether any JetImportWindow exists at all, shown or not.
    QObject::connect(&look, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        shownForShort |= qobject_cast<JetImportWindow*>(widget) != nullptr;
      }
    });
    look.start();
    // The conversion takes 100 ms against a first timing of 1000 ms, so the window must never be
    // created.
    const store::JetImportResult quick = RunJetConversion(
        [](const store::JetProgress&) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          store::JetImportResult ok;
          ok.ok = true;
          return ok;
        },
        JetImportTiming{std::chrono::milliseconds(1000), std::chrono::milliseconds(20)});
    QVERIFY(quick.ok);
    QVERIFY(!shownForShort);
  }

  void windowTextsAreChinese() {
    JetImportWindow window;
    // With 2500 of 10000 rows, the second label shows both numbers and the bar holds 2500.
    window.SetProgress(2500, 10000);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("标签1"))->text(), QStringLiteral("正在转换旧数据…"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("标签2"))->text(), QStringLiteral("已转换 2500 / 10000 行"));
    QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("进度条1"))->value(), 2500);
    QCOMPARE(window.windowTitle(), QStringLiteral("Marvolt"));
  }
};

QTEST_MAIN(JetImportStartTest)
#include "test_jet_import_start.moc"
