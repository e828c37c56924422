// How the views follow the window's size, and its show states.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "main_window_harness.h"
#include "skin/skin_menu.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

StoreContent ThreeSections() {
  StoreContent c;
  c.categories = {"甲", "空"};
  c.sections = {{"甲", "一", 1}, {"甲", "二", 2}, {"甲", "三", 3}};
  c.items = {{"甲", "二", "x", "https://x/", 1}};
  return c;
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
    QTest::newRow("form size") << QSize(289, 570) << QSize(284, 420) << QSize(274, 440) << QRect(0, 44, 272, 374)
                               << 269;
    QTest::newRow("larger") << QSize(400, 800) << QSize(395, 650) << QSize(385, 670) << QRect(0, 44, 383, 604)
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
    w.resize(333, 600);
    w.卷帘式菜单1->SetCurrentGroup(1);
    QCOMPARE(w.超级列表框1->RowCount(), 1);
    w.resize(size);
    QCOMPARE(w.高级选择夹1->size(), tabs);
    QCOMPARE(w.高级选择夹1->pos(), QPoint(8, 80));
    QCOMPARE(w.卷帘式菜单1->size(), rollDown);
    QCOMPARE(w.卷帘式菜单1->pos(), QPoint(8, 102));
    QCOMPARE(w.超级列表框1->geometry(), list);
    QCOMPARE(w.超级列表框1->columnWidth(0), column);
  }

  void aCategoryWithoutSectionsKeepsTheListOverTheWholeArea() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    MainWindow& w = h.Start();
    w.高级选择夹1->setCurrentIndex(1);
    QCOMPARE(w.卷帘式菜单1->GroupCount(), 0);
    w.resize(300, 600);
    QCOMPARE(w.超级列表框1->geometry(), QRect(0, 0, 300 - 15 - 2, 600 - 130));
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
    connect(&closer, &QTimer::timeout, [] {
      const QList<QWidget*> popups = skin::SkinMenu::OpenPopups();
      if (!popups.isEmpty()) popups.front()->close();
    });
    closer.start(10);
    const QRect third = w.卷帘式菜单1->HeaderRect(2);
    QTest::mouseClick(w.卷帘式菜单1, Qt::RightButton, {}, third.center());
    QCOMPARE(headers.count(), 1);
    QCOMPARE(headers.at(0).at(0).toInt(), 2);
    QTest::mouseClick(w.超级列表框1->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    QCOMPARE(list.count(), 1);
    QTest::mouseClick(w.高级选择夹1, Qt::RightButton, {}, w.高级选择夹1->tabRect(1).center());
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.at(0).at(0).toInt(), 1);
    // None of them changed what is open.
    QCOMPARE(w.卷帘式菜单1->CurrentGroup(), 0);
    QCOMPARE(w.高级选择夹1->currentIndex(), 0);
  }

  void leftClickOnAHeaderOpensItsGroup() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(ThreeSections()));
    MainWindow& w = h.Start();
    QTest::mouseClick(w.卷帘式菜单1, Qt::LeftButton, {}, w.卷帘式菜单1->HeaderRect(1).center());
    QCOMPARE(w.卷帘式菜单1->CurrentGroup(), 1);
    QCOMPARE(w.超级列表框1->RowText(0), QStringLiteral("x"));
    // The headers after the open group sit at the bottom.
    QCOMPARE(w.卷帘式菜单1->HeaderRect(2).bottom(), w.卷帘式菜单1->height() - 1);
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
    QSignalSpy activated(w.超级列表框1, &widgets::ItemList::RowActivated);
    w.调节器1->show();
    const QRect second = w.超级列表框1->visualRect(w.超级列表框1->model()->index(1, 0));
    QTest::mouseClick(w.超级列表框1->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 1);
    QVERIFY(w.调节器1->isHidden());
    w.超级列表框1->SetHoverTime(1);
    const QRect first = w.超级列表框1->visualRect(w.超级列表框1->model()->index(0, 0));
    QTest::mouseMove(w.超级列表框1->viewport(), first.center());
    QTRY_COMPARE(w.Views().CurrentRow(), 0);
    QCOMPARE(w.Views().CurrentItemName(), QStringLiteral("a"));
    QVERIFY(w.超级列表框1->font().underline());
  }
};

QTEST_MAIN(MainWindowGeometryTest)
#include "test_main_window_geometry.moc"
