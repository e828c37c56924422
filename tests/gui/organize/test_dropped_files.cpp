// Items from dropped files, shortcuts and browser links, through the real
// main window and store.
#include <QtTest>

#include "form_controls.h"
#include "lnk_writer.h"
#include "main_window_harness.h"
#include "text/codepage.h"
#include "view_contents.h"
#include "widgets/dropped_objects.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Category 甲 with section A holding the given items (path per name), and
// category 空 without sections.
StoreContent SectionWith(const std::vector<std::pair<std::string, std::string>>& items) {
  // Category 甲 has sections A and B. The given items go into A with positions 1, 2 and so on in
  // list order. Category 空 has no sections.
  StoreContent c;
  c.categories = {"甲", "空"};
  c.sections = {{"甲", "A", 1}, {"甲", "B", 2}};
  int position = 0;
  for (const auto& [name, path] : items) c.items.push_back({"甲", "A", name, path, ++position});
  return c;
}

// name|path|note|position of section A's items, in insertion order.
std::vector<std::string> StoredA(const MainWindowHarness& h) {
  // Each row's four columns are joined with "|", for example "other|/x/other|无|1". Ordering by
  // rowid keeps insertion order.
  return ReadRows(h.StorePath(), "select * from 项目表 where 栏目名='A' order by rowid",
                  {"项目名", "项目路径", "项目备注", "位置标识"});
}

// An empty path is returned if the file cannot be created. Otherwise the bytes, "x" by default,
// are written and the full path returned.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes = "x") {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes);
  return path;
}

}  // namespace

class DroppedFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void aDroppedFileBecomesAnItemNamedAfterItsStem() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SectionWith({{"other", "/x/other"}})));
    MainWindow& w = h.Start();
    QTemporaryDir files;
    const QString app = WriteFile(files, QStringLiteral("setup.x86.sh"));
    w.Items().AddDroppedFiles({app});
    // Only the last suffix is dropped, so setup.x86.sh is named setup.x86. It is stored after the
    // existing item, with note 无 and position 2.
    QCOMPARE(RowTexts(*List(w)), QStringList({"other", "setup.x86"}));
    // The file's own icon from the desktop.
    QVERIFY(!List(w)->model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(StoredA(h), (std::vector<std::string>{"other|/x/other|无|1", "setup.x86|" + app.toStdString() + "|无|2"}));
  }

  // Each case drops its paths (names in a temporary folder) onto section A.
  void dropsByKind_data() {
    QTest::addColumn<QStringList>("existing");  // name=path pairs already in A
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("stored");  // name|path|note|position, %1 = the folder
    // The same path dropped again adds nothing and selects the existing row, as checked at the end
    // of dropsByKind.
    QTest::newRow("same file again selects it")
        << QStringList{"app=%1/app.sh"} << QStringList{"app.sh"} << QStringList{"app"}
        << QStringList{"app|%1/app.sh|无|1"};
    // When the name is taken by a different path, underscores are appended until the name is free.
    // With app and app_ both taken, the new item becomes app__.
    QTest::newRow("name taken by another path")
        << QStringList{"app=/elsewhere/app.sh"} << QStringList{"app.sh"} << QStringList{"app", "app_"}
        << QStringList{"app|/elsewhere/app.sh|无|1", "app_|%1/app.sh|无|2"};
    QTest::newRow("underscore chain")
        << QStringList{"app=/e/app.sh", "app_=/f/app.sh"} << QStringList{"app.sh"}
        << QStringList{"app", "app_", "app__"}
        << QStringList{"app|/e/app.sh|无|1", "app_|/f/app.sh|无|2", "app__|%1/app.sh|无|3"};
    QTest::newRow("three files in order")
        << QStringList{} << QStringList{"c.txt", "a.txt", "b.txt"} << QStringList{"c", "a", "b"}
        << QStringList{"c|%1/c.txt|无|1", "a|%1/a.txt|无|2", "b|%1/b.txt|无|3"};
    QTest::newRow("a folder") << QStringList{} << QStringList{"文件夹"} << QStringList{"文件夹"}
                              << QStringList{"文件夹|%1/文件夹|无|1"};
    // .url files are read as code page 936, and their URL key becomes the path. Internet shortcuts
    // get an empty position, and a file without the key gets an empty path.
    QTest::newRow("internet shortcut")
        << QStringList{} << QStringList{"Home.url"} << QStringList{"Home"}
        << QStringList{"Home|https://example.test/首页|无|"};
    QTest::newRow("internet shortcut without the key")
        << QStringList{} << QStringList{"Empty.url"} << QStringList{"Empty"} << QStringList{"Empty||无|"};
    // The extension checks are case-sensitive. Home.URL and Tool.LNK are added as the plain files
    // they are.
    QTest::newRow("upper-case URL is a plain file")
        << QStringList{} << QStringList{"Home.URL"} << QStringList{"Home"} << QStringList{"Home|%1/Home.URL|无|1"};
    // An Application launcher gives its Exec line without the trailing %U. Its name is that line
    // without the directory. A Link launcher gives its URL, named after the last path segment.
    QTest::newRow("launcher gives its command line")
        << QStringList{} << QStringList{"editor.desktop"} << QStringList{"gedit --new-window"}
        << QStringList{"gedit --new-window|/usr/bin/gedit --new-window|无|1"};
    QTest::newRow("link launcher gives its address")
        << QStringList{} << QStringList{"site.desktop"} << QStringList{"page"}
        << QStringList{"page|https://example.test/page|无|1"};
    // A .lnk is resolved to its target, with any arguments appended after a space, and named after
    // the target's stem. If it cannot be parsed, it is kept as the file itself.
    QTest::newRow("windows shortcut with arguments")
        << QStringList{} << QStringList{"Tool.lnk"} << QStringList{"app"}
        << QStringList{"app|C:\\Tools\\app.exe -x|无|1"};
    QTest::newRow("windows shortcut, Chinese target")
        << QStringList{} << QStringList{"中文.lnk"} << QStringList{"程序"}
        << QStringList{"程序|D:\\工具\\程序.exe|无|1"};
    QTest::newRow("unreadable shortcut is kept as the file")
        << QStringList{} << QStringList{"broken.lnk"} << QStringList{"broken"}
        << QStringList{"broken|%1/broken.lnk|无|1"};
    QTest::newRow("upper-case LNK is not resolved")
        << QStringList{} << QStringList{"Tool.LNK"} << QStringList{"Tool"} << QStringList{"Tool|%1/Tool.LNK|无|1"};
  }
  void dropsByKind() {
    QFETCH(QStringList, existing);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, stored);
    QTemporaryDir files;
    const QString folder = files.path();
    WriteFile(files, QStringLiteral("app.sh"));
    // Every case creates the full set of files. Those listed here hold text that is not a valid
    // shortcut.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "Home.URL", "broken.lnk", "Tool.LNK"}) {
      WriteFile(files, QString::fromUtf8(name), "not a shortcut");
    }
    QDir(folder).mkdir(QStringLiteral("文件夹"));
    WriteFile(files, QStringLiteral("Tool.lnk"),
              QByteArray::fromStdString(LnkBytes({.localBasePath = "C:\\Tools\\app.exe", .arguments = "-x"})));
    WriteFile(files, QStringLiteral("中文.lnk"), QByteArray::fromStdString(LnkBytes({.localBasePath = "D:\\工具\\程序.exe"})));
    // As the Windows program's shortcuts are: code page 936.
    WriteFile(files, QStringLiteral("Home.url"),
              QByteArray::fromStdString(*text::Utf8ToGbk("[InternetShortcut]\r\nURL=https://example.test/首页\r\n")));
    WriteFile(files, QStringLiteral("Empty.url"), "[InternetShortcut]\r\nIconIndex=0\r\n");
    WriteFile(files, QStringLiteral("editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=/usr/bin/gedit --new-window %U\n");
    WriteFile(files, QStringLiteral("site.desktop"),
              "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.test/page\n");

    std::vector<std::pair<std::string, std::string>> items;
    for (const QString& pair : existing) {
      const QStringList parts = pair.split(QLatin1Char('='));
      items.emplace_back(parts[0].toStdString(), QString(parts[1]).replace(QLatin1String("%1"), folder).toStdString());
    }
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SectionWith(items)));
    MainWindow& w = h.Start();
    QStringList paths;
    for (const QString& name : dropped) paths << folder + QLatin1Char('/') + name;
    w.Items().AddDroppedFiles(paths);

    QCOMPARE(RowTexts(*List(w)), rows);
    QStringList expected;
    // arg(folder) fills %1 only in rows that contain it. Rows with no marker, such as the .url
    // rows, are taken as written.
    for (const QString& row : stored) expected << (row.contains(QLatin1String("%1")) ? row.arg(folder) : row);
    QStringList actual;
    for (const std::string& row : StoredA(h)) actual << QString::fromStdString(row);
    QCOMPARE(actual, expected);
    QVERIFY(h.questions.messages.isEmpty());
    if (QTest::currentDataTag() == QByteArray("same file again selects it")) {
      QCOMPARE(List(w)->CurrentRow(), 0);
    }
  }

  void aCategoryWithoutSectionsAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("sectionName");
    QTest::addColumn<bool>("stored");
    // Tab 空 has no sections, so dropping a file first asks whether to add one. Only a yes followed
    // by a non-empty section name stores the item, under that new section.
    QTest::newRow("no") << int(box::kAnswerNo) << "" << false;
    QTest::newRow("yes, then cancelled") << int(box::kAnswerYes) << "" << false;
    QTest::newRow("yes, named") << int(box::kAnswerYes) << "新栏目" << true;
  }
  void aCategoryWithoutSectionsAsksFirst() {
    QFETCH(int, answer);
    QFETCH(QString, sectionName);
    QFETCH(bool, stored);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SectionWith({})));
    MainWindow& w = h.Start();
    Tabs(w)->setCurrentIndex(1);
    QCOMPARE(w.Views().GroupCount(), 0);
    QTemporaryDir files;
    h.questions.messageAnswers = {answer};
    h.questions.inputAnswers = {sectionName};
    w.Items().AddDroppedFiles({WriteFile(files, QStringLiteral("doc.txt"))});
    QCOMPARE(h.questions.MessageTexts(), QStringList({"当前没有栏目，是否添加?"}));
    QCOMPARE(h.questions.messages[0].flags, 0x1034u);
    const auto rows = ReadRows(h.StorePath(), "select * from 项目表 where 分类名='空'", {"栏目名", "项目名"});
    QCOMPARE(rows, stored ? std::vector<std::string>{"新栏目|doc"} : std::vector<std::string>{});
    QCOMPARE(RowTexts(*List(w)), stored ? QStringList({"doc"}) : QStringList());
  }

  void browserLinksAreNamedAfterTitleOrHost() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SectionWith({{"新闻", "/n"}})));
    MainWindow& w = h.Start();
    // A link with a title is named after the title, and here it collides with the existing 新闻, so
    // it becomes 新闻_. A link without a title is named after its host. Both links are stored with
    // an empty position.
    w.Items().AddDroppedLinks({{QStringLiteral("https://news.example.test/a?b=1"), QStringLiteral("新闻")},
                               {QStringLiteral("http://www.example.test/x"), QString()}});
    QCOMPARE(RowTexts(*List(w)), QStringList({"新闻", "新闻_", "www.example.test"}));
    QCOMPARE(StoredA(h), (std::vector<std::string>{"新闻|/n|无|1", "新闻_|https://news.example.test/a?b=1|无|",
                                                   "www.example.test|http://www.example.test/x|无|"}));
  }

  // The list hands a real drop over: the paths in the order of the URI list.
  void aDropOnTheListAddsItsFiles() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SectionWith({})));
    MainWindow& w = h.Start();
    QTemporaryDir files;
    const QString first = WriteFile(files, QStringLiteral("二 2.txt"));
    const QString second = WriteFile(files, QStringLiteral("一.txt"));
    // Enter, move and drop are sent in turn to the list's viewport, and the move must be accepted
    // for the drop to count. The rows follow the URL list's order ("二 2" before "一"), not name
    // order.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QWidget* viewport = List(w)->viewport();
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QTRY_COMPARE(RowTexts(*List(w)), QStringList({"二 2", "一"}));
    QCOMPARE(StoredA(h).size(), size_t(2));
  }

  // A drop remembers its section: one shown meanwhile gets no rows.
  void aSectionChangeDuringADropKeepsItemsInTheirSection() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(SectionWith({})));
    MainWindow& w = h.Start();
    QTemporaryDir files;
    // Enough files that the drop lets messages run on the way.
    QStringList paths;
    // A zero-interval timer only fires while events are processed. With 3000 files,
    // AddDroppedFiles processes events on the way, and the first timeout switches to group 1,
    // section B.
    for (int i = 0; i < 3000; ++i) paths << WriteFile(files, QStringLiteral("f%1.txt").arg(i));
    int runs = 0;
    QTimer switcher;
    QObject::connect(&switcher, &QTimer::timeout, [&] {
      if (++runs == 1) Groups(w)->SetCurrentGroup(1);
    });
    switcher.start(0);
    w.Items().AddDroppedFiles(paths);
    switcher.stop();
    QVERIFY(runs > 0);
    // Section B is now shown and has no rows. All 3000 items are stored in A, the section that was
    // current when the drop began.
    QCOMPARE(w.Views().CurrentSection(), QStringLiteral("B"));
    QCOMPARE(List(w)->RowCount(), 0);
    QCOMPARE(StoredA(h).size(), size_t(3000));
    QCOMPARE(ReadRows(h.StorePath(), "select * from 项目表 where 栏目名='B'", {"项目名"}).size(), size_t(0));
  }
};

QTEST_MAIN(DroppedFilesTest)
#include "test_dropped_files.moc"
