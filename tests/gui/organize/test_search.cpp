// The search through the real main window, SearchWindow and store: literal
// fragments, pinyin, appended searches, the jump and the reload on close.
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QPointer>
#include <QtTest>

#include "form_controls.h"
#include "main_window_harness.h"
#include "organize/search_result_list.h"
#include "organize/search_window.h"
#include "store/catalogue.h"
#include "store/link_store.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Two categories with two sections each; the last field of every row is its position. Names are
// picked for the pinyin cases: 重庆 and 银行 readings, 百度 in two categories, and QQ音乐 in mixed script.
StoreContent Places() {
  StoreContent c;
  c.categories = {"常用", "工作"};
  c.sections = {{"常用", "网站", 1}, {"常用", "文件", 2}, {"工作", "文档", 1}, {"工作", "邮件", 2}};
  c.items = {{"常用", "网站", "百度", "https://www.example.com/search", 1},
             {"常用", "网站", "新浪邮箱", "https://mail.sina.com.cn/", 2},
             {"常用", "网站", "QQ音乐", "https://y.qq.com/", 3},
             {"常用", "文件", "报告", "/etc/hosts", 1},
             {"工作", "文档", "Gmail", "https://mail.google.com/", 1},
             {"工作", "文档", "重庆银行", "https://www.example.com/bank", 2},
             {"工作", "文档", "百度网盘", "https://pan.baidu.com/", 3}};
  // Enough rows before the last that it starts out of view.
  for (int i = 1; i <= 40; ++i) {
    // The filler names and addresses contain none of the keywords the tests search for, so they
    // never appear in results.
    c.items.push_back({"工作", "邮件", "条目 " + std::to_string(i), "https://example.com/" + std::to_string(i), i});
  }
  // After the 40 filler rows, 中国银行 is row 40 (0-based) of 42 in 工作/邮件, below the visible area
  // until a jump scrolls to it.
  c.items.push_back({"工作", "邮件", "中国银行", "https://www.example.com/boc", 41});
  c.items.push_back({"工作", "邮件", "Mailbox", "/var/mail/me", 42});
  return c;
}

// Every page gets Files/w.ico's picture, so a list with icons shows.
bool WriteFallbackIcon(const MainWindowHarness& h) {
  // Returns false if the image cannot be written as an ICO, and the callers verify that it
  // succeeded.
  QImage red(32, 32, QImage::Format_ARGB32);
  red.fill(Qt::red);
  return red.save(h.FilePath(QStringLiteral("w.ico")), "ico");
}

SearchResultList* Results(const QWidget& window) {
  // Found by object name, so it works on any window that holds the list.
  return window.findChild<SearchResultList*>(QStringLiteral("超级列表框1"));
}

// The rows of the result list as "name|section|category|path".
QStringList ResultRows(const QWidget& window) {
  QStringList rows;
  const SearchResultList* list = Results(window);
  // Reads all four columns, including section and category, which the search window hides.
  for (int r = 0; r < list->RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << list->Text(r, c);
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

QStringList ResultNames(const QWidget& window) {
  QStringList names;
  // section(…, 0, 0) keeps the text before the first '|', which is the name.
  for (const QString& row : ResultRows(window)) names << row.section(QLatin1Char('|'), 0, 0);
  return names;
}

// The results are read right after the click, so these tests rely on the search finishing inside
// the button's click handler.
void Search(QWidget& window, const QString& keyword) {
  window.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(keyword);
  window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
}

// Right-clicks the result row (no row: below the rows) and chooses
// "跳转到处处" from the popup menu "搜索".
void JumpFrom(QWidget& window, int row) {
  SearchResultList* list = Results(window);
  // For a negative row the click lands 5 px above the bottom of the viewport. With the few rows
  // these tests list, that is empty space below them.
  const QPoint at = row >= 0 ? list->visualRect(list->model()->index(row, 0)).center()
                             : QPoint(10, list->viewport()->height() - 5);
  // Clears the selection so the jump has no selected row to read.
  if (row < 0) list->clearSelection();
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
  QMenu* menu = window.findChild<QMenu*>(QStringLiteral("搜索"));
  QVERIFY(menu);
  // The popup may show asynchronously, so QTRY waits for it before its single action is checked.
  QTRY_VERIFY(menu->isVisible());
  QCOMPARE(menu->title(), QStringLiteral("搜索"));
  QCOMPARE(menu->actions().size(), 1);
  QCOMPARE(menu->actions()[0]->text(), QStringLiteral("跳转到处处"));
  // Triggers the action directly, then closes the menu so no popup stays open.
  menu->actions()[0]->trigger();
  menu->close();
}

// Acts on the SearchWindow once the main window shows it modally, then
// closes it unless the act did.
class SearchWindowDriver {
 public:
  // Polls every 5 ms because OpenSearch shows the window modally and blocks. The timer fires
  // inside the window's loop.
  explicit SearchWindowDriver(std::function<void(SearchWindow&)> act) : act_(std::move(act)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* window = qobject_cast<SearchWindow*>(QApplication::activeModalWidget());
      // handled_ makes each window get acted on once. Being a QPointer, it turns null when that
      // window is destroyed, so a later window is still picked up.
      if (!window || window == handled_) return;
      handled_ = window;
      ++shown;
      act_(*window);
      // reject ends the modal loop so OpenSearch returns. It is skipped when the action, such as a
      // jump, has already closed the window.
      if (window->isVisible()) window->reject();
    });
    poll_.start(5);
  }
  // Counts the windows acted on, so a test can assert the window opened exactly once.
  int shown = 0;

 private:
  std::function<void(SearchWindow&)> act_;
  QTimer poll_;
  QPointer<SearchWindow> handled_;
};

// Opens the search on the main window and acts on it.
int RunSearchWindow(MainWindow& w, const std::function<void(SearchWindow&)>& act) {
  // The driver must exist before OpenSearch blocks. Its timer stops when it goes out of scope
  // here.
  SearchWindowDriver driver(act);
  w.OpenSearch();
  return driver.shown;
}

// The names each search of the keywords lists, one search after the other
// in one window.
QStringList NamesFound(MainWindow& w, const QStringList& keywords) {
  QStringList names;
  RunSearchWindow(w, [&](SearchWindow& window) {
    // Every keyword is searched in the same window, so results accumulate and names holds all of
    // them.
    for (const QString& k : keywords) Search(window, k);
    names = ResultNames(window);
  });
  return names;
}

bool RowInView(const widgets::ItemList& list, int row) {
  const QRect rect = list.visualRect(list.model()->index(row, 0));
  // True only when the whole row lies inside the viewport, not just part of it.
  return rect.isValid() && rect.top() >= 0 && rect.bottom() < list.viewport()->height();
}

}  // namespace

class SearchTest : public QObject {
  Q_OBJECT

 private slots:
  void theWindowsForm() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    const int shown = RunSearchWindow(w, [&](SearchWindow& window) {
      QCOMPARE(window.windowTitle(), QStringLiteral("搜索框"));
      // The fixed size and the control places below pin the form's layout exactly.
      QCOMPARE(window.size(), QSize(417, 481));
      QVERIFY(window.isModal());
      QCOMPARE(window.parentWidget(), &w);
      const std::vector<std::pair<const char*, QRect>> places{{"标签1", {16, 14, 48, 32}},
                                                              {"编辑框1", {72, 14, 208, 32}},
                                                              {"按钮1", {296, 14, 56, 32}},
                                                              {"超级列表框1", {16, 62, 368, 370}}};
      for (const auto& [name, place] : places) {
        QWidget* control = window.findChild<QWidget*>(QString::fromUtf8(name));
        QVERIFY2(control, name);
        QCOMPARE(control->geometry(), place);
      }
      QCOMPARE(window.findChild<QLabel*>(QStringLiteral("标签1"))->text(), QStringLiteral("关键字"));
      QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(), QStringLiteral("搜索"));
      QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->text().isEmpty());

      SearchResultList* list = Results(window);
      QVERIFY(list->isHeaderHidden());
      QCOMPARE(list->model()->columnCount(), 4);
      const QStringList titles{"名称", "栏目", "分类", "路径"};
      // Columns 1 and 2 have zero width and are hidden. Only name and path show.
      const int widths[] = {150, 0, 0, 300};
      for (int c = 0; c < 4; ++c) {
        QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(list->columnWidth(c), widths[c]);
      }
      QVERIFY(list->isColumnHidden(1) && list->isColumnHidden(2));
      QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
      QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
      QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
      QVERIFY(list->font().underline());
      QCOMPARE(list->RowCount(), 0);

      // Hot tracking: the row under the resting mouse becomes the selected one.
      Search(window, QStringLiteral("mail"));
      // Shortens the hover delay so the wait stays brief. Row 1 of the "mail" results is Gmail.
      list->SetHoverTime(10);
      QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
      QTRY_COMPARE(list->CurrentRow(), 1);
    });
    QCOMPARE(shown, 1);
  }

  // The search button and the section menu's "搜索)" both open it.
  void openedByTheButtonAndTheSectionMenu() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    skin::SkinPushButton* button = w.Objects().SearchButton;
    QVERIFY(button);
    {
      SearchWindowDriver byButton([](SearchWindow&) {});
      // The skin button is drawn on the main window rather than being a widget, so the click goes
      // to w at the button's rectangle. The block ends byButton's polling before byMenu starts.
      QTest::mouseClick(&w, Qt::LeftButton, {}, button->Rect().center());
      QCOMPARE(byButton.shown, 1);
    }

    const skin::SkinMenu& menu = w.Objects().SectionMenu;
    int entry = 0;
    // Menu items are numbered from 1.
    for (int i = 1; i <= menu.Count(); ++i) {
      if (menu.Item(i).text == QStringLiteral("搜索)")) entry = i;
    }
    QVERIFY(entry > 0);
    SearchWindowDriver byMenu([](SearchWindow&) {});
    // Runs the entry's routine directly instead of popping up the menu.
    menu.Item(entry).action.Routine()();
    QCOMPARE(byMenu.shown, 1);
  }

  void literalFragments_data() {
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("rows");
    // Matches a fragment of the name or the address, in any category, listed in store order.
    QTest::newRow("mail in names and addresses, any category")
        << "mail"
        << QStringList{"新浪邮箱|网站|常用|https://mail.sina.com.cn/", "Gmail|文档|工作|https://mail.google.com/",
                       "Mailbox|邮件|工作|/var/mail/me"};
    QTest::newRow("letter case of ASCII ignored") << "MAIL" << QStringList{"新浪邮箱|网站|常用|https://mail.sina.com.cn/",
                                                                         "Gmail|文档|工作|https://mail.google.com/",
                                                                         "Mailbox|邮件|工作|/var/mail/me"};
    QTest::newRow("address only") << "sina" << QStringList{"新浪邮箱|网站|常用|https://mail.sina.com.cn/"};
    QTest::newRow("Chinese fragment") << "银行"
                                      << QStringList{"重庆银行|文档|工作|https://www.example.com/bank",
                                                     "中国银行|邮件|工作|https://www.example.com/boc"};
    // % is searched as a plain character rather than as a wildcard that would match every row.
    QTest::newRow("percent is literal") << "%" << QStringList{};
    QTest::newRow("no match") << "zzz" << QStringList{};
  }
  void literalFragments() {
    QFETCH(QString, keyword);
    QFETCH(QStringList, rows);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    RunSearchWindow(w, [&](SearchWindow& window) {
      Search(window, keyword);
      QCOMPARE(ResultRows(window), rows);
    });
    // Every row, including the empty ones, runs without an error message.
    QVERIFY(h.questions.messages.isEmpty());
  }

  // A second search adds its rows below; one without matches adds none.
  void searchesAppend() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    QCOMPARE(NamesFound(w, {"mail", "mail"}),
             QStringList({"新浪邮箱", "Gmail", "Mailbox", "新浪邮箱", "Gmail", "Mailbox"}));
    // A search with no matches adds nothing and keeps the rows already listed.
    QCOMPARE(NamesFound(w, {"sina", "zzz"}), QStringList({"新浪邮箱"}));
    QCOMPARE(NamesFound(w, {"zzz"}), QStringList());
  }

  void pinyin_data() {
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("whole syllables") << "chongqing" << QStringList{"重庆银行"};
    QTest::newRow("initials") << "zgyh" << QStringList{"中国银行"};
    QTest::newRow("upper-case initials") << "ZGYH" << QStringList{"中国银行"};
    QTest::newRow("polyphone, other reading") << "zhongqing" << QStringList{"重庆银行"};
    QTest::newRow("polyphone in two names") << "yinhang" << QStringList{"重庆银行", "中国银行"};
    QTest::newRow("mixed script, initials") << "qqyy" << QStringList{"QQ音乐"};
    QTest::newRow("mixed script, syllables") << "yinyue" << QStringList{"QQ音乐"};
    // 百度网盘 holds baidu in its address: listed once, with the literal rows.
    QTest::newRow("literal first, never twice") << "baidu" << QStringList{"百度网盘", "百度"};
    QTest::newRow("literal name also spelled") << "qq" << QStringList{"QQ音乐"};
    // Neither name or address holds "bd" literally. Both match by initials, and 百度 in 常用 comes
    // before 百度网盘 in 工作.
    QTest::newRow("both by pinyin, in store order") << "bd" << QStringList{"百度", "百度网盘"};
    // A digit or a blank in the keyword rules out pinyin, and no row holds these texts literally.
    QTest::newRow("keyword with a digit") << "bd1" << QStringList{};
    QTest::newRow("keyword with a blank") << "bai du" << QStringList{};
  }
  void pinyin() {
    QFETCH(QString, keyword);
    QFETCH(QStringList, names);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    QCOMPARE(NamesFound(w, {keyword}), names);
  }

  void pinyinSetting_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("names");
    const QStringList on{"百度网盘", "百度"};
    const QStringList off{"百度网盘"};
    QTest::newRow("no file") << QByteArray() << on;
    // A UTF-8 BOM and CRLF lines. Both 是 and an empty value keep pinyin on; only 否 turns it off,
    // leaving the literal match.
    QTest::newRow("是") << QByteArray("\xEF\xBB\xBF[搜索]\r\n拼音=是\r\n") << on;
    QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF[搜索]\r\n拼音=\r\n") << on;
    QTest::newRow("否, UTF-8") << QByteArray("\xEF\xBB\xBF[搜索]\r\n拼音=否\r\n") << off;
    // Code page 936: [搜索] 拼音=否
    QTest::newRow("否, code page 936") << QByteArray("[\xCB\xD1\xCB\xF7]\r\n\xC6\xB4\xD2\xF4=\xB7\xF1\r\n") << off;
  }
  void pinyinSetting() {
    QFETCH(QByteArray, config);
    QFETCH(QStringList, names);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    // The "no file" row writes no config, so the default applies.
    if (!config.isEmpty()) h.WriteConfig(config);
    MainWindow& w = h.Start();
    QCOMPARE(NamesFound(w, {"baidu"}), names);
  }

  // The jump to a result in another category, found by pinyin.
  void jumpToAnotherCategory() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    QVERIFY(WriteFallbackIcon(h));
    MainWindow& w = h.Start();
    QCOMPARE(w.Views().CurrentCategory(), QStringLiteral("常用"));
    QCOMPARE(w.Views().CurrentSection(), QStringLiteral("网站"));
    RunSearchWindow(w, [&](SearchWindow& window) {
      Search(window, QStringLiteral("mail"));
      // "mail" lists three rows and "zgyh" appends 中国银行 as row 3, which the jump then uses.
      Search(window, QStringLiteral("zgyh"));
      QCOMPARE(ResultNames(window).last(), QStringLiteral("中国银行"));
      JumpFrom(window, 3);
    });
    // After the jump the window is gone: no modal remains and no SearchWindow child is left.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!w.findChild<SearchWindow*>());
    // Tab 1 is 工作 and group 1 is 邮件. The jump selects row 40, scrolls it into view, focuses the
    // list and shows its icon.
    QCOMPARE(Tabs(w)->currentIndex(), 1);
    QCOMPARE(Groups(w)->CurrentGroup(), 1);
    widgets::ItemList* list = List(w);
    QCOMPARE(list->RowCount(), 42);
    QCOMPARE(list->CurrentRow(), 40);
    QCOMPARE(list->RowText(40), QStringLiteral("中国银行"));
    QVERIFY(RowInView(*list, 40));
    QCOMPARE(w.focusWidget(), list);
    QVERIFY(!list->model()->index(40, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  }

  // Within the category on screen: another section opens.
  void jumpToAnotherSection() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    RunSearchWindow(w, [&](SearchWindow& window) {
      // "hosts" matches only the address of 报告 in 常用/文件. The category already on screen stays and
      // only the group changes.
      Search(window, QStringLiteral("hosts"));
      JumpFrom(window, 0);
    });
    QCOMPARE(Tabs(w)->currentIndex(), 0);
    QCOMPARE(Groups(w)->CurrentGroup(), 1);
    QCOMPARE(RowTexts(*List(w)), QStringList({"报告"}));
    QCOMPARE(List(w)->CurrentRow(), 0);
  }

  // Nothing selected: three empty texts, which find no tab, group or row.
  void jumpWithoutASelectedResult() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    // A row is selected before the search. After a jump with no selected result, no row is current
    // and the view stays on 常用/网站.
    List(w)->SelectRow(1);
    RunSearchWindow(w, [&](SearchWindow& window) {
      Search(window, QStringLiteral("mail"));
      JumpFrom(window, -1);
    });
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(Tabs(w)->currentIndex(), 0);
    QCOMPARE(Groups(w)->CurrentGroup(), 0);
    QCOMPARE(RowTexts(*List(w)), QStringList({"百度", "新浪邮箱", "QQ音乐"}));
    QCOMPARE(List(w)->CurrentRow(), -1);
  }

  // The row's name has changed since the search: no row is selected.
  void jumpToANameNoLongerThere() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    RunSearchWindow(w, [&](SearchWindow& window) {
      Search(window, QStringLiteral("Gmail"));
      // Renamed in the store after the search. The result row still reads Gmail, so the jump
      // reaches 工作/文档 but selects no row.
      QVERIFY(w.Store().Execute({"update 项目表 set 项目名='Google 邮箱' where 项目名='Gmail'", {}}));
      JumpFrom(window, 0);
    });
    QCOMPARE(Tabs(w)->currentIndex(), 1);
    QCOMPARE(Groups(w)->CurrentGroup(), 0);
    QCOMPARE(RowTexts(*List(w)), QStringList({"Google 邮箱", "重庆银行", "百度网盘"}));
    QCOMPARE(List(w)->CurrentRow(), -1);
  }

  // Closing without a jump reloads the section on screen from the store.
  void closeWithoutJumpReloads() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    QVERIFY(WriteFallbackIcon(h));
    MainWindow& w = h.Start();
    Groups(w)->SetCurrentGroup(1);
    QCOMPARE(RowTexts(*List(w)), QStringList({"报告"}));
    RunSearchWindow(w, [&](SearchWindow& window) {
      Search(window, QStringLiteral("mail"));
      // Stored while the window is open: the reload shows it.
      QVERIFY(w.Store().Execute(store::sql::InsertItemAt("常用", "文件", "新文件", "https://example.com/new", "无", 2)));
      QCOMPARE(RowTexts(*List(w)), QStringList({"报告"}));
    });
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(Tabs(w)->currentIndex(), 0);
    QCOMPARE(Groups(w)->CurrentGroup(), 1);
    // The reload on close shows the new row, with the fallback icon.
    QCOMPARE(RowTexts(*List(w)), QStringList({"报告", "新文件"}));
    QVERIFY(!List(w)->model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    // The store is not left open once the search window has closed.
    QVERIFY(!w.Store().IsOpen());
  }

  // A failing query shows the engine's message and adds no rows.
  void failingQueryAddsNothing() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Places()));
    MainWindow& w = h.Start();
    RunSearchWindow(w, [&](SearchWindow& window) {
      Search(window, QStringLiteral("mail"));
      // The renamed table makes the second search's query fail. Its message names the table, and
      // the earlier rows stay.
      QVERIFY(w.Store().Execute({"alter table 项目表 rename to 旧项目表", {}}));
      Search(window, QStringLiteral("mail"));
      QCOMPARE(ResultNames(window), QStringList({"新浪邮箱", "Gmail", "Mailbox"}));
      QCOMPARE(h.questions.messages.size(), 1);
      QVERIFY(h.questions.messages[0].text.contains(QStringLiteral("项目表")));
      // Renamed back before the window closes, since closing reloads the open section from the
      // store.
      QVERIFY(w.Store().Execute({"alter table 旧项目表 rename to 项目表", {}}));
    });
  }
};

QTEST_MAIN(SearchTest)
#include "test_search.moc"
