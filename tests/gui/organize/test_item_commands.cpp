// The item menu's commands through the real main window and store.
#include <QClipboard>
#include <QtTest>

#include "form_controls.h"
#include "main_window_harness.h"
#include "page_window_driver.h"
#include "view_contents.h"
#include "widgets/spin_control.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Category 甲: section A with Mail, News, Blog (positions 1..3), section B
// with Docs.
StoreContent Items() {
  StoreContent c;
  c.categories = {"甲"};
  c.sections = {{"甲", "A", 1}, {"甲", "B", 2}};
  // News holds a command line with a ";" and Blog and Docs hold paths; only Mail has its own note,
  // and rows without one read back with the note 无 in the checks below.
  c.items = {{"甲", "A", "Mail", "https://mail.example.test/", 1, "邮件"},
             {"甲", "A", "News", "/bin/echo hi; touch pwned", 2},
             {"甲", "A", "Blog", "/usr/bin", 3},
             {"甲", "B", "Docs", "/etc/hostname", 1}};
  return c;
}

// Returns the items of one section as "name|path|note|position", ordered by position and then
// rowid, so rows with equal or empty positions keep their insertion order. The section name is
// spliced into the SQL text.
std::vector<std::string> Stored(const MainWindowHarness& h, const char* section) {
  return ReadRows(h.StorePath(),
                  std::string("select * from 项目表 where 栏目名='") + section + "' order by 位置标识, rowid",
                  {"项目名", "项目路径", "项目备注", "位置标识"});
}

// Maps a menu caption to its command; any other caption runs nothing.
void Run(MainWindow& w, const QString& command) {
  ItemCommands& items = w.Items();
  if (command == "删除") items.DeleteItem();
  if (command == "修改/查看") items.EditItem();
  if (command == "复制") items.CopyItem();
  if (command == "剪切") items.CutItem();
  if (command == "粘贴") items.PasteItem();
  if (command == "复制地址") items.CopyAddress();
  if (command == "浏览路径") items.BrowsePath();
  if (command == "打开") items.OpenItem();
  if (command == "创建桌面快捷方式") items.CreateDesktopShortcut();
  if (command == "上移") items.MoveItemUp();
  if (command == "下移") items.MoveItemDown();
}

}  // namespace

class ItemCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // The first four commands must remind the user to select an address; the others must stay
  // silent.
  void withoutASelection_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("reminds");
    for (const char* c : {"删除", "修改/查看", "复制地址", "剪切"}) QTest::newRow(c) << QString::fromUtf8(c) << true;
    for (const char* c : {"复制", "创建桌面快捷方式", "打开", "浏览路径", "上移", "下移"}) {
      QTest::newRow(c) << QString::fromUtf8(c) << false;
    }
  }
  // With no row selected, nothing may change: no stored row, no list row, no shell call, and the
  // copy buffer stays empty.
  void withoutASelection() {
    QFETCH(QString, command);
    QFETCH(bool, reminds);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->clearSelection();
    const auto before = Stored(h, "A");
    Run(w, command);
    QCOMPARE(h.questions.MessageTexts(), reminds ? QStringList({"请选择要操作的网址"}) : QStringList());
    if (reminds) QCOMPARE(h.questions.messages[0].caption, QStringLiteral("提示"));
    QCOMPARE(Stored(h, "A"), before);
    QCOMPARE(RowTexts(*List(w)), QStringList({"Mail", "News", "Blog"}));
    QCOMPARE(h.shell.calls, QStringList());
    QVERIFY(w.Items().Copied().name.isEmpty());
  }

  void deleteAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("cancel") << int(box::kAnswerCancel) << QStringList{"Mail", "News", "Blog"};
    QTest::newRow("ok") << int(box::kAnswerOk) << QStringList{"News", "Blog"};
  }
  // The confirmation must drop the window's always-on-top state while it is asked and give it back
  // afterwards; only the OK answer deletes Mail.
  void deleteAsksFirst() {
    QFETCH(int, answer);
    QFETCH(QStringList, rows);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(0);
    h.questions.messageAnswers = {answer};
    bool onTopWhileAsked = true;
    h.questions.onMessage = [&] { onTopWhileAsked = w.IsAlwaysOnTop(); };
    w.Items().DeleteItem();
    QCOMPARE(h.questions.MessageTexts(), QStringList({"您确认要删除  Mail    快捷方式吗"}));
    // The message flags must equal this exact value.
    QCOMPARE(h.questions.messages[0].flags, 0x1u);
    QVERIFY(!onTopWhileAsked);
    QVERIFY(w.IsAlwaysOnTop());
    QCOMPARE(RowTexts(*List(w)), rows);
    QCOMPARE(Stored(h, "A").size(), size_t(rows.size()));
  }

  // Cut removes Mail from A at once without asking. Two pastes into B give Mail and then Mail_,
  // since a name already present gets "_" appended, and A keeps its other two rows.
  void cutThenPasteIntoAnotherSection() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(0);
    w.Items().CutItem();
    QCOMPARE(h.questions.messages.size(), 0);
    QCOMPARE(RowTexts(*List(w)), QStringList({"News", "Blog"}));
    Groups(w)->SetCurrentGroup(1);
    w.Items().PasteItem();
    w.Items().PasteItem();
    QCOMPARE(RowTexts(*List(w)), QStringList({"Docs", "Mail", "Mail_"}));
    // Pasted rows get their place when the section is next loaded.
    QCOMPARE(Stored(h, "B"), (std::vector<std::string>{"Mail|https://mail.example.test/|邮件|",
                                                      "Mail_|https://mail.example.test/|邮件|",
                                                      "Docs|/etc/hostname|无|1"}));
    QCOMPARE(Stored(h, "A").size(), size_t(2));
  }

  // A row that is not stored (gone behind the list's back) is not cut: the
  // copy buffer keeps what it held and nothing is deleted.
  void aCutNeverDeletesWhatItCouldNotCopy() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(2);
    w.Items().CopyItem();
    QCOMPARE(w.Items().Copied().name, QStringLiteral("Blog"));
    List(w)->SetRowText(0, QStringLiteral("Ghost"));
    List(w)->SelectRow(0);
    w.Items().CutItem();
    QCOMPARE(w.Items().Copied().name, QStringLiteral("Blog"));
    QCOMPARE(RowTexts(*List(w)), QStringList({"Ghost", "News", "Blog"}));
    QCOMPARE(Stored(h, "A").size(), size_t(3));
  }

  // Keeping the item's own name stores it unchanged, taking another item's name (Blog) adds "_",
  // and a new name is stored as typed.
  void editItem_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stored");
    QTest::newRow("unchanged keeps its name") << "News" << "News";
    QTest::newRow("another item's name") << "Blog" << "Blog_";
    QTest::newRow("a new name") << "新闻" << "新闻";
  }
  // The window must open filled with News's address, the note 无 and the button 修改. After the edit
  // the row keeps position 2, and the pending edit state is cleared.
  void editItem() {
    QFETCH(QString, title);
    QFETCH(QString, stored);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(1);
    PageWindowDriver driver([&](QDialog& window) {
      FillPageWindow(window, title, QStringLiteral("bare.example.test"), QStringLiteral("备注"));
      PressPageWindowButton(window);
    });
    w.Items().EditItem();
    QCOMPARE(driver.seen.size(), size_t(1));
    QCOMPARE(driver.seen[0].title, QStringLiteral("News"));
    QCOMPARE(driver.seen[0].address, QStringLiteral("/bin/echo hi; touch pwned"));
    QCOMPARE(driver.seen[0].note, QStringLiteral("无"));
    QCOMPARE(driver.seen[0].button, QStringLiteral("修改"));
    QCOMPARE(RowTexts(*List(w)), QStringList({"Mail", stored, "Blog"}));
    // Edit mode keeps the address as typed.
    QCOMPARE(Stored(h, "A")[1], (stored + "|bare.example.test|备注|2").toStdString());
    QVERIFY(!w.Items().Pending().editing);
  }

  // Rejecting the window is closing it without the button, so the store and list stay as they
  // were.
  void editClosedWithoutTheButtonChangesNothing() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(0);
    const auto before = Stored(h, "A");
    PageWindowDriver driver([](QDialog& window) { window.reject(); });
    w.Items().EditItem();
    QCOMPARE(driver.seen.size(), size_t(1));
    QCOMPARE(Stored(h, "A"), before);
    QCOMPARE(RowTexts(*List(w)), QStringList({"Mail", "News", "Blog"}));
  }

  // Positions lists each stored name with its position number, e.g. "Mail1 Blog2 News3". Moving
  // the first row up or the last row down shows 到顶了 or 到底了 and changes nothing.
  void moves_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("positions");
    QTest::newRow("last up") << 2 << "上移" << QStringList{"Mail", "Blog", "News"} << "Blog" << ""
                             << "Mail1 Blog2 News3";
    QTest::newRow("middle down") << 1 << "下移" << QStringList{"Mail", "Blog", "News"} << "News" << ""
                                 << "Mail1 Blog2 News3";
    QTest::newRow("first up") << 0 << "上移" << QStringList{"Mail", "News", "Blog"} << "Mail" << "到顶了"
                              << "Mail1 News2 Blog3";
    QTest::newRow("last down") << 2 << "下移" << QStringList{"Mail", "News", "Blog"} << "Blog" << "到底了"
                               << "Mail1 News2 Blog3";
  }
  void moves() {
    QFETCH(int, row);
    QFETCH(QString, command);
    QFETCH(QStringList, rows);
    QFETCH(QString, selected);
    QFETCH(QString, message);
    QFETCH(QString, positions);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(row);
    Run(w, command);
    QCOMPARE(RowTexts(*List(w)), rows);
    QCOMPARE(List(w)->RowText(List(w)->CurrentRow()), selected);
    QCOMPARE(h.questions.MessageTexts(), message.isEmpty() ? QStringList() : QStringList({message}));
    // Each row reads "name|position"; removing "|" turns "Blog|2" into "Blog2", joined by spaces.
    QString stored;
    for (const std::string& r :
         ReadRows(h.StorePath(), "select * from 项目表 where 栏目名='A' order by 位置标识", {"项目名", "位置标识"})) {
      stored += QString::fromStdString(r).remove(QLatin1Char('|')) + QLatin1Char(' ');
    }
    QCOMPARE(stored.trimmed(), positions);
    // Blog (a folder) keeps its icon wherever it went.
    const int blog = static_cast<int>(rows.indexOf(QStringLiteral("Blog")));
    QVERIFY(!List(w)->model()->index(blog, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  }

  // The spin control's Up and Down signals move the selected row: Blog at row 2 goes above News,
  // then back below it.
  void theSpinArrowsMoveTheSelectedItem() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(2);
    emit Spin(w)->Up();
    QCOMPARE(RowTexts(*List(w)), QStringList({"Mail", "Blog", "News"}));
    emit Spin(w)->Down();
    QCOMPARE(RowTexts(*List(w)), QStringList({"Mail", "News", "Blog"}));
  }

  // The spin control shows at y = 2 * 22 + half the list height + 30; with a list 300 high that is
  // 44 + 150 + 30 = 224. Its x does not change.
  void showMoveControlStandsBesideTheListsMiddle() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    Groups(w)->SetCurrentGroup(1);
    QVERIFY(Spin(w)->isHidden());
    const int left = Spin(w)->x();
    w.Items().ShowMoveControl();
    QVERIFY(Spin(w)->isVisible());
    QCOMPARE(Spin(w)->y(), static_cast<int>(2 * 22 + List(w)->height() / 2.0 + 30));
    QCOMPARE(Spin(w)->x(), left);
    // A press on the list hides it again.
    QTest::mousePress(List(w)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(Spin(w)->isHidden());
  }

  void openAndBrowse_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("browse");
    // A web address and a folder are opened as they are, while BrowsePath shows nothing for a web
    // address.
    QTest::newRow("web address") << 0 << QStringList{"open https://mail.example.test/"} << QStringList{};
    // Split into program and arguments: no shell ever sees the ";".
    QTest::newRow("command line")
        << 1 << QStringList{"start|/bin/echo|hi;|touch|pwned"} << QStringList{"show /bin/echo"};
    QTest::newRow("folder") << 2 << QStringList{"open /usr/bin"} << QStringList{"show /usr/bin"};
  }
  void openAndBrowse() {
    QFETCH(int, row);
    QFETCH(QStringList, open);
    QFETCH(QStringList, browse);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(row);
    w.Items().OpenItem();
    QCOMPARE(h.shell.calls, open);
    h.shell.calls.clear();
    w.Items().BrowsePath();
    QCOMPARE(h.shell.calls, browse);
  }

  // A single click on the first row opens Mail's address.
  void aClickOnARowOpensIt() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    const QRect row = List(w)->visualRect(List(w)->model()->index(0, 0));
    QTest::mouseClick(List(w)->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(h.shell.calls, QStringList({"open https://mail.example.test/"}));
  }

  void copyAddressPutsItOnTheClipboard() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Items()));
    MainWindow& w = h.Start();
    List(w)->SelectRow(2);
    w.Items().CopyAddress();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("/usr/bin"));
  }

  // A user-dirs.dirs file in a temporary config folder, found through XDG_CONFIG_HOME, points the
  // desktop at the folder 桌面 inside it. Shortcuts are made for Mail (web), Blog (folder) and a row
  // whose name holds "../".
  void desktopShortcuts() {
    QTemporaryDir config;
    const QString desktop = config.filePath(QStringLiteral("桌面"));
    QVERIFY(QDir().mkpath(desktop));
    QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write(("XDG_DESKTOP_DIR=\"" + desktop + "\"\n").toUtf8());
    dirs.close();
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    StoreContent c = Items();
    c.items.push_back({"甲", "A", "../../逃逸", "http://escape.example.test/", 4});
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(c));
    MainWindow& w = h.Start();
    QCOMPARE(RowTexts(*List(w)), QStringList({"Mail", "News", "Blog", "../../逃逸"}));
    for (int row : {0, 2, 3}) {
      List(w)->SelectRow(row);
      w.Items().CreateDesktopShortcut();
    }
    // Unset before the checks so the setting does not reach later tests.
    qunsetenv("XDG_CONFIG_HOME");
    QStringList written = QDir(desktop).entryList(QDir::Files | QDir::Hidden);
    written.sort();
    // Blog is /usr/bin: its launcher is named after the path's stem. A name
    // with "/" stays inside the desktop folder.
    QCOMPARE(written.join(u','), QStringLiteral(".._.._逃逸.url,Mail.url,bin.desktop"));
    // The config folder must still hold only 桌面 and user-dirs.dirs, so no shortcut was written
    // outside the desktop folder.
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    QFile url(desktop + QStringLiteral("/Mail.url"));
    QVERIFY(url.open(QIODevice::ReadOnly));
    const QByteArray bytes = url.readAll();
    QVERIFY2(bytes.contains("[InternetShortcut]") && bytes.contains("url=https://mail.example.test/"),
             bytes.constData());
  }
};

QTEST_MAIN(ItemCommandsTest)
#include "test_item_commands.moc"
