// The three views over a real store: order, numbering, tab and group changes.
#include <QTabBar>
#include <QtTest>

#include "main_window_harness.h"
#include "views_rig.h"
#include "view_contents.h"
#include "store/catalogue.h"

using namespace marvolt;
using namespace marvolt::testing;

class ViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void sectionsWithoutPositionsAreNumberedInLoadedOrder() {
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "一", std::nullopt}, {"甲", "二", std::nullopt}, {"甲", "三", std::nullopt}};
    ViewsRig rig(c);
    QVERIFY(rig.ok);
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(GroupCaptions(rig.groups), QStringList({"一", "二", "三"}));
    QCOMPARE(ReadRows(rig.path, "select * from 栏目表 order by 位置标识", {"栏目名", "位置标识"}),
             (std::vector<std::string>{"一|1", "二|2", "三|3"}));
  }

  // Rows without a position come first and get their place in that load;
  // numbered rows keep theirs.
  void itemsWithoutPositionSortFirstAndAreNumbered() {
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "S", 1}};
    c.items = {{"甲", "S", "b", "/nonexistent/b", 5}, {"甲", "S", "a", "/nonexistent/a", 2},
               {"甲", "S", "new", "https://example.com/", std::nullopt}};
    ViewsRig rig(c);
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(RowTexts(rig.list), QStringList({"new", "a", "b"}));
    QCOMPARE(ReadRows(rig.path, "select * from 项目表 order by 项目名", {"项目名", "位置标识"}),
             (std::vector<std::string>{"a|2", "b|5", "new|1"}));
  }

  void emptyCategoryTableKeepsTheFormTab() {
    ViewsRig rig(StoreContent{});
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(rig.tabs.count(), 1);
    QCOMPARE(rig.tabs.tabText(0), QStringLiteral("分要"));
    QCOMPARE(rig.groups.GroupCount(), 0);
    QCOMPARE(rig.list.RowCount(), 0);
    QVERIFY(!rig.v->SectionsPresent());
    QCOMPARE(rig.list.geometry(), QRect(0, 0, 274, 440));
    QVERIFY(rig.fatal.isEmpty());
  }

  void switchingTabsRebuildsGroupsAndRows() {
    StoreContent c;
    c.categories = {"空", "满"};
    c.sections = {{"满", "S1", 1}, {"满", "S2", 2}};
    c.items = {{"满", "S1", "x", "https://a/", 1}, {"满", "S2", "y", "https://b/", 1}};
    ViewsRig rig(c);
    QVERIFY(rig.v->LoadAtStart());
    // A category without sections: the list covers the roll-down area.
    QCOMPARE(rig.groups.GroupCount(), 0);
    QCOMPARE(rig.list.geometry(), QRect(0, 0, 274, 440));
    QVERIFY(!rig.v->SectionsPresent());
    QCOMPARE(rig.v->CurrentSection(), QString());
    rig.tabs.setCurrentIndex(1);
    QCOMPARE(rig.v->CurrentCategory(), QStringLiteral("满"));
    QCOMPARE(GroupCaptions(rig.groups), QStringList({"S1", "S2"}));
    QCOMPARE(rig.groups.CurrentGroup(), 0);
    QCOMPARE(RowTexts(rig.list), QStringList({"x"}));
    QCOMPARE(rig.list.geometry(), QRect(0, 22, 271, 440 - 2 * 22));
    // Group change: the list moves under the open header and shows its rows.
    rig.groups.SetCurrentGroup(1);
    QCOMPARE(RowTexts(rig.list), QStringList({"y"}));
    QCOMPARE(rig.list.geometry(), QRect(0, 44, 271, 396));
    QCOMPARE(rig.v->CurrentSection(), QStringLiteral("S2"));
    QCOMPARE(rig.v->CurrentSectionIndex(), 1);
    // And back: nothing of the other category stays.
    rig.tabs.setCurrentIndex(0);
    QCOMPARE(rig.groups.GroupCount(), 0);
    QCOMPARE(rig.list.RowCount(), 0);
    QCOMPARE(rig.list.geometry(), QRect(0, 0, 274, 440));
  }

  // A handler that opens the shared record set while groups are added must
  // not cut the load short.
  void aHandlerUsingTheRecordSetDuringTheLoadDoesNotDisturbIt() {
    StoreContent c;
    c.categories = {"甲"};
    for (int i = 1; i <= 6; ++i) c.sections.push_back({"甲", "S" + std::to_string(i), i});
    ViewsRig rig(c);
    rig.duringLoad = [&rig] {
      rig.store.Open(store::sql::SelectCategories());
      rig.store.MoveNext();
    };
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(rig.groups.GroupCount(), 6);
  }

  // A tab change that runs while a category's groups are added (the load
  // lets messages run) loads its own category; the older load must not go
  // on appending its groups under the new tab.
  void aTabChangeDuringASectionLoadShowsOnlyTheNewCategory() {
    StoreContent c;
    c.categories = {"D", "E", "F"};
    for (const char* cat : {"D", "E", "F"}) {
      for (int i = 1; i <= 8; ++i) c.sections.push_back({cat, cat + std::to_string(i), i});
      c.items.push_back({cat, std::string(cat) + "1", std::string(cat) + "-item", "https://x/", 1});
    }
    ViewsRig rig(c);
    QVERIFY(rig.v->LoadAtStart());
    int calls = 0;
    // While E's groups come in, the user turns the wheel twice: E, then F.
    rig.duringLoad = [&] {
      ++calls;
      if (calls == 2 || calls == 4) rig.tabs.setCurrentIndex(rig.tabs.currentIndex() + 1);
    };
    rig.tabs.setCurrentIndex(1);
    rig.duringLoad = nullptr;
    QCOMPARE(rig.v->CurrentCategory(), QStringLiteral("F"));
    QCOMPARE(GroupCaptions(rig.groups), QStringList({"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"}));
    QCOMPARE(rig.groups.CurrentGroup(), 0);
    QCOMPARE(RowTexts(rig.list), QStringList({"F-item"}));
  }

  void namesWithQuotesAndWildcardsShowAndLoad() {
    StoreContent c;
    c.categories = {"O'Neil's"};
    c.sections = {{"O'Neil's", "100%_--", 1}};
    c.items = {{"O'Neil's", "100%_--", "it's", "https://x/?a='1'", 1}};
    ViewsRig rig(c);
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(rig.tabs.tabText(0), QStringLiteral("O'Neil's"));
    QCOMPARE(GroupCaptions(rig.groups), QStringList({"100%_--"}));
    QCOMPARE(RowTexts(rig.list), QStringList({"it's"}));
  }

  // Every row gets an image: the path's own, else Files/w.ico; nothing when
  // neither exists.
  void itemIconsFallBackToTheProgramIcon_data() {
    QTest::addColumn<bool>("withProgramIcon");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");  // own, fallback or none
    QTest::newRow("web address") << true << "https://example.com/" << "fallback";
    QTest::newRow("missing file") << true << "/nonexistent/app" << "fallback";
    QTest::newRow("folder") << true << "/usr/bin" << "own";
    QTest::newRow("text file") << true << "notes.txt" << "own";  // made in the rig's folder
    QTest::newRow("web address, no w.ico") << false << "https://example.com/" << "none";
    QTest::newRow("folder, no w.ico") << false << "/usr/bin" << "own";
  }
  void itemIconsFallBackToTheProgramIcon() {
    QFETCH(bool, withProgramIcon);
    QFETCH(QString, address);
    QFETCH(QString, expected);
    ViewsRig rig(StoreContent{});
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    if (withProgramIcon) QVERIFY(red.save(rig.dir.path() + QStringLiteral("/Files/w.ico"), "ico"));
    if (!address.contains(QLatin1Char(':')) && !address.startsWith(QLatin1Char('/'))) {
      address = rig.dir.path() + QLatin1Char('/') + address;
      QFile file(address);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write("text\n") == 5);
    }
    const int index = rig.v->ItemIcon(address);
    if (expected == "none") {
      QCOMPARE(index, -1);
      return;
    }
    QVERIFY(index >= 0);
    const QImage image = rig.v->ImageList()->At(index).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    QCOMPARE(image.pixelColor(16, 16) == QColor(Qt::red), expected == "fallback");
  }

  // The rows come back with their icons from the new list, where the two
  // folders share one entry.
  void reloadItemsRecreatesTheImageList() {
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "S", 1}};
    c.items = {{"甲", "S", "a", "/usr/bin", 1}, {"甲", "S", "b", "/etc", 2}};
    ViewsRig rig(c);
    QVERIFY(rig.v->LoadAtStart());
    const auto first = rig.v->ImageList();
    rig.v->ReloadItems();
    QVERIFY(rig.v->ImageList() != first);
    QCOMPARE(RowTexts(rig.list), QStringList({"a", "b"}));
    const auto icon = [&rig](int row) {
      return rig.list.model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    };
    QVERIFY(!icon(0).isNull());
    QCOMPARE(icon(1).cacheKey(), icon(0).cacheKey());
    QCOMPARE(rig.v->ImageList()->Count(), 1);
  }

  void failedSectionLoadIsFatal() {
    StoreContent c;
    c.categories = {"甲"};
    ViewsRig rig(c);
    QVERIFY(rig.store.Execute({"drop table 栏目表", {}}));
    QVERIFY(!rig.v->LoadAtStart());
    QCOMPARE(rig.fatal, QStringList({"记录集打开失败!"}));
  }

  void failedItemLoadIsFatal() {
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "S", 1}};
    ViewsRig rig(c);
    QVERIFY(rig.store.Execute({"drop table 项目表", {}}));
    QVERIFY(!rig.v->LoadAtStart());
    QCOMPARE(rig.fatal, QStringList({"打开失败!"}));
  }
};

QTEST_MAIN(ViewsTest)
#include "test_views.moc"
