// How the views follow the window's size, and its show states.
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include "main_window_harness.h"
#include "form_controls.h"
#include "skin/skin_menu.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Category 甲 has three sections and a single item x in section 二, which is group 1. Category 空 has
// no sections.
StoreContent ThreeSections() {
  StoreContent c;
  c.categories = {"甲", "空"};
  c.sections = {{"甲", "一", 1}, {"甲", "二", 2}, {"甲", "三", 3}};
  c.items = {{"甲", "二", "x", "https://x/", 1}};
  return c;
}

// Makes count categories, each with one section 栏目. Count 2 with prefix 常用 gives 常用1 and 常用2.
StoreContent Categories(int count, const std::string& prefix) {
  StoreContent c;
  for (int i = 1; i <= count; ++i) {
    const std::string name = prefix + std::to_string(i);
    c.categories.push_back(name);
    c.sections.push_back({name, "栏目", 1});
  }
  return c;
}

// Makes one category with sections 栏目1 to 栏目count, each holding one item. Opening group i shows
// 项目(i+1), so group 24 of 25 shows 项目25.
StoreContent Sections(int count) {
  StoreContent c;
  c.categories = {"甲"};
  for (int i = 1; i <= count; ++i) {
    c.sections.push_back({"甲", "栏目" + std::to_string(i), i});
    c.items.push_back({"甲", "栏目" + std::to_string(i), "项目" + std::to_string(i), "https://x/", 1});
  }
  return c;
}

// The current tab is on screen: inside the strip and clear of its scroll
// buttons, which show exactly when the tabs do not all fit.
void CheckTabStrip(MainWindow& w) {
  QTabBar* tabs = Tabs(w);
  QCOMPARE(tabs->height(), MainWindow::kTabStripHeight);
  QVERIFY(tabs->geometry().right() < w.width());
  QVERIFY(tabs->geometry().bottom() < Groups(w)->geometry().top());
  // The visible area starts as the whole strip and is cut back to the part left of each visible
  // scroll button. The current tab must intersect what remains.
  QRect shown = tabs->rect();
  bool overflow = false;
  for (const QToolButton* button : tabs->findChildren<QToolButton*>()) {
    if (!button->isVisible()) continue;
    overflow = true;
    QVERIFY(button->geometry().bottom() < tabs->height());
    shown = shown.intersected(QRect(0, 0, button->geometry().left(), tabs->height()));
  }
  const QRect current = tabs->tabRect(tabs->currentIndex());
  QVERIFY2(!current.isEmpty(), "no current tab");
  QVERIFY2(shown.intersects(current), qPrintable(QStringLiteral("tab %1 off the strip").arg(tabs->currentIndex())));
  int total = 0;
  for (int i = 0; i < tabs->count(); ++i) total += tabs->tabRect(i).width();
  // The scroll buttons must be visible exactly when the tab widths add up to more than the strip's
  // width.
  QCOMPARE(overflow, total > tabs->width());
}

}  // namespace

class MainWindowGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void resizeLaysOutTheViews_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("tabs");
    QTest::addColumn<QSize>("rollDown");
    QTest::addColumn<QRect>("list");
    QTest::addColumn<int>("column");
    // At 289x570 the strip is 289-15=274 wide and the groups 570-130=440 high. The list is
    // 274-2=272 wide and starts at 44, below headers 0 and 1. It is 440-44-22=374 high, leaving
    // the bottom header's 22. The column is 272-3=269 wide.
    QTest::newRow("form size") << QSize(289, 570) << QSize(274, 22) << QSize(274, 440) << QRect(0, 44, 272, 374)
                               << 269;
    QTest::newRow("larger") << QSize(400, 800) << QSize(385, 22) << QSize(385, 670) << QRect(0, 44, 383, 604)
                            << 380;
  }
  // Three groups with group 1 open.
  void resizeLaysOutTheViews() {
    QFETCH(QSize, size);
    QFETCH(QSize, tabs);
    QFETCH(QSize, rollDown);
    QFETCH(QRect, list);
    QFETCH(int, column);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    // The window is first sized to 333x600 and group 1 opened, so the resize to the row's size
    // starts from a different layout with one row showing.
    w.resize(333, 600);
    Groups(w)->SetCurrentGroup(1);
    QCOMPARE(List(w)->RowCount(), 1);
    w.resize(size);
    QCOMPARE(Tabs(w)->size(), tabs);
    // The groups sit right under the strip: y 102 is 80 plus the 22 of the strip.
    QCOMPARE(Tabs(w)->pos(), QPoint(8, 80));
    QCOMPARE(Groups(w)->size(), rollDown);
    QCOMPARE(Groups(w)->pos(), QPoint(8, 102));
    QCOMPARE(List(w)->geometry(), list);
    QCOMPARE(List(w)->columnWidth(0), column);
  }

  // However many categories, the strip shows its tabs (a strip laid out
  // taller than wide showed none).
  void theTabStripShowsTheCurrentTab_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("one") << 1 << "常用";
    QTest::newRow("six") << 6 << "分类";
    QTest::newRow("thirty, long names") << 30 << "一个名字相当长的分类";
  }
  void theTabStripShowsTheCurrentTab() {
    QFETCH(int, count);
    QFETCH(QString, prefix);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Categories(count, prefix.toStdString())));
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    // With no size stored, the start gives the form's 289x570.
    QCOMPARE(w.size(), QSize(289, 570));
    CheckTabStrip(w);
    // Checks the last, middle and first tabs. For six, that is indices 5, 3 and 0, whose
    // categories are 分类6, 分类4 and 分类1.
    for (int tab : {count - 1, count / 2, 0}) {
      Tabs(w)->setCurrentIndex(tab);
      CheckTabStrip(w);
      QCOMPARE(w.Views().CurrentCategory(), prefix + QString::number(tab + 1));
    }
    // The category menu opens from the visible current tab.
    QSignalSpy tabsClicked(&w, &MainWindow::TabRightReleased);
    // The category menu runs its own loop. The timer closes it so the click returns and the signal
    // count can be read.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&w] { FormMenu(w, QStringLiteral("分类"))->close(); });
    closer.start(10);
    QTest::mouseClick(Tabs(w), Qt::RightButton, {}, Tabs(w)->tabRect(0).center());
    QCOMPARE(tabsClicked.count(), 1);
  }

  // A stored size beyond the screen is bounded by its available area.
  void theRestoredSizeFitsTheScreen_data() {
    QTest::addColumn<QByteArray>("height");
    QTest::addColumn<QByteArray>("width");
    QTest::newRow("saturating height") << QByteArray("99999999999") << QByteArray("289");
    QTest::newRow("tall") << QByteArray("5000") << QByteArray("300");
    QTest::newRow("wide and tall") << QByteArray("5000") << QByteArray("5000");
  }
  void theRestoredSizeFitsTheScreen() {
    QFETCH(QByteArray, height);
    QFETCH(QByteArray, width);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    // The settings are written as raw bytes: one section with two keys, the first set to the row's
    // height and the second to its width.
    h.WriteConfig("[\xcd\xe2\xb9\xdb]\r\n\xb8\xdf\xb6\xc8=" + height + "\r\n\xbf\xed\xb6\xc8=" + width + "\r\n");
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    const QRect area = w.screen()->availableGeometry();
    // The first row's height is beyond the range of int. Even so, the window must lie in the
    // available area with a height 40 less than the area's, and the list must keep some height.
    QVERIFY(area.contains(w.geometry()));
    QCOMPARE(w.height(), area.height() - 40);
    QVERIFY(w.width() <= area.width() - 30);
    QVERIFY(List(w)->height() > 0);
  }

  // Many sections: the headers scroll, the open section keeps five rows.
  void manySectionsKeepTheListInView() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Sections(25)));
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    widgets::RollDownMenu* groups = Groups(w);
    QVERIFY(groups->HeadersOverflow());
    // The list's floor is the height of five rows, checked both before and after the header
    // scrolling below.
    const int fiveRows = List(w)->RowsHeight(5);
    QVERIFY(List(w)->height() >= fiveRows);
    QCOMPARE(List(w)->RowText(0), QStringLiteral("项目1"));
    // The open header sits right above the list.
    QCOMPARE(groups->HeaderRect(0).bottom() + 1, List(w)->y());
    // Opening the last group scrolls its header into view.
    groups->SetCurrentGroup(24);
    QVERIFY(!groups->HeaderRect(24).isEmpty());
    QCOMPARE(groups->HeaderRect(24).bottom() + 1, List(w)->y());
    QVERIFY(List(w)->geometry().bottom() < groups->height());
    QCOMPARE(List(w)->RowText(0), QStringLiteral("项目25"));
    // Headers scrolled away give the room back to the headers shown.
    QVERIFY(groups->HeaderRect(0).isEmpty());
    // The wheel scrolls back; the list follows the open area.
    for (int i = 0; i < 30; ++i) {
      // Thirty upward wheel steps of 120 at (10, 5) on the groups are enough to bring header 0
      // back into view.
      QWheelEvent wheel(QPointF(10, 5), groups->mapToGlobal(QPointF(10, 5)), {}, QPoint(0, 120), Qt::NoButton, {},
                        Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(groups, &wheel);
    }
    QVERIFY(!groups->HeaderRect(0).isEmpty());
    QCOMPARE(List(w)->geometry().top(), groups->OpenAreaRect().top());
    QVERIFY(List(w)->height() >= fiveRows);
    // A size with room for all: the usual layout again.
    w.resize(289, 25 * 22 + fiveRows + 200);
    QVERIFY(!groups->HeadersOverflow());
    QCOMPARE(List(w)->geometry(), QRect(0, 25 * 22, groups->width() - 2, groups->height() - 25 * 22));
  }

  void aCategoryWithoutSectionsKeepsTheListOverTheWholeArea() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    MainWindow& w = h.Start();
    Tabs(w)->setCurrentIndex(1);
    QCOMPARE(Groups(w)->GroupCount(), 0);
    w.resize(300, 600);
    // With no sections, the list starts at the origin. It is 300-15-2=283 wide and 600-130=470
    // high.
    QCOMPARE(List(w)->geometry(), QRect(0, 0, 300 - 15 - 2, 600 - 130));
  }

  void minimisingHidesAndShowMainWindowRestores() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    MainWindow& w = h.Start();
    QVERIFY(w.isVisible());
    w.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!w.isVisible());
    w.ShowMainWindow();
    QVERIFY(w.isVisible());
    QVERIFY(!(w.windowState() & Qt::WindowMinimized));
  }

  void moveToRightEdge() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    MainWindow& w = h.Start();
    const int screenWidth = w.screen()->geometry().width();
    // At start the window is placed with its form width of 289 ending 30 px before the screen's
    // right edge, at y 40.
    QCOMPARE(w.pos(), QPoint(screenWidth - 289 - 30, 40));
  }

  void rightClicksAreHandedOn() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    MainWindow& w = h.Start();
    QSignalSpy headers(&w, &MainWindow::SectionHeaderRightReleased);
    QSignalSpy list(&w, &MainWindow::ItemListRightReleased);
    QSignalSpy tabs(&w, &MainWindow::TabRightReleased);
    // The menus these open run loops of their own: close them as they come.
    QTimer closer;
    // Every 10 ms the first open popup is closed, so each right-click below returns.
    connect(&closer, &QTimer::timeout, [] {
      const QList<QWidget*> popups = skin::SkinMenu::OpenPopups();
      if (!popups.isEmpty()) popups.front()->close();
    });
    closer.start(10);
    const QRect third = Groups(w)->HeaderRect(2);
    QTest::mouseClick(Groups(w), Qt::RightButton, {}, third.center());
    QCOMPARE(headers.count(), 1);
    // The header signal carries index 2 for the third header, and the tab signal below carries
    // index 1.
    QCOMPARE(headers.at(0).at(0).toInt(), 2);
    QTest::mouseClick(List(w)->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    QCOMPARE(list.count(), 1);
    QTest::mouseClick(Tabs(w), Qt::RightButton, {}, Tabs(w)->tabRect(1).center());
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.at(0).at(0).toInt(), 1);
    // None of them changed what is open.
    QCOMPARE(Groups(w)->CurrentGroup(), 0);
    QCOMPARE(Tabs(w)->currentIndex(), 0);
  }

  void leftClickOnAHeaderOpensItsGroup() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    MainWindow& w = h.Start();
    // Opening group 1 shows its single item x in the list.
    QTest::mouseClick(Groups(w), Qt::LeftButton, {}, Groups(w)->HeaderRect(1).center());
    QCOMPARE(Groups(w)->CurrentGroup(), 1);
    QCOMPARE(List(w)->RowText(0), QStringLiteral("x"));
    // The headers after the open group sit at the bottom.
    QCOMPARE(Groups(w)->HeaderRect(2).bottom(), Groups(w)->height() - 1);
  }

  // Hot tracking: one click activates a row; a hover selects it; a press on
  // the list hides the move arrows.
  void hotTracking() {
    MainWindowHarness h;
    StoreContent c = ThreeSections();
    c.items.push_back({"甲", "一", "a", "https://a/", 1});
    c.items.push_back({"甲", "一", "b", "https://b/", 2});
    QVERIFY(h.WriteStoreFile(c));
    MainWindow& w = h.Start();
    QSignalSpy activated(List(w), &widgets::ItemList::RowActivated);
    // The spin is shown first, so the press on the list can be seen to hide it.
    Spin(w)->show();
    const QRect second = List(w)->visualRect(List(w)->model()->index(1, 0));
    QTest::mouseClick(List(w)->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 1);
    QVERIFY(Spin(w)->isHidden());
    // A hover time of 1 lets a plain move over row 0 select it; QTRY_COMPARE waits for that.
    List(w)->SetHoverTime(1);
    const QRect first = List(w)->visualRect(List(w)->model()->index(0, 0));
    QTest::mouseMove(List(w)->viewport(), first.center());
    QTRY_COMPARE(w.Views().CurrentRow(), 0);
    QCOMPARE(w.Views().CurrentItemName(), QStringLiteral("a"));
    QVERIFY(List(w)->font().underline());
  }
};

QTEST_MAIN(MainWindowGeometryTest)
#include "test_main_window_geometry.moc"
