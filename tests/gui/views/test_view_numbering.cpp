// Loading a section or a category numbers the rows that have no position,
// each row as itself: rows that share a name keep their own addresses, and
// rows of other sections and categories are left alone.
#include <QtTest>

#include "view_contents.h"
#include "views_rig.h"

using namespace marvolt::testing;

namespace {

const std::vector<std::string> kItemColumns{"分类名", "栏目名", "项目名", "项目路径", "位置标识"};
const std::vector<std::string> kSectionColumns{"分类名", "栏目名", "位置标识"};

std::vector<std::string> StoredItems(const ViewsRig& rig) {
  return ReadRows(rig.path, "select * from 项目表 order by rowid", kItemColumns);
}

}  // namespace

class ViewNumberingTest : public QObject {
  Q_OBJECT

 private slots:
  void itemsOfOneNameKeepTheirAddresses() {
    StoreContent c;
    c.categories = {"甲", "乙"};
    c.sections = {{"甲", "S", 1}, {"甲", "T", 2}, {"乙", "S", 1}};
    c.items = {{"甲", "S", "同名", "/path/A", std::nullopt}, {"甲", "S", "同名", "/path/B", std::nullopt},
               {"乙", "S", "同名", "/path/C", std::nullopt}, {"甲", "T", "同名", "/path/D", std::nullopt}};
    ViewsRig rig(c);
    QVERIFY(rig.ok);
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(RowTexts(rig.list), QStringList({"同名", "同名"}));
    QCOMPARE(StoredItems(rig), (std::vector<std::string>{"甲|S|同名|/path/A|1", "甲|S|同名|/path/B|2",
                                                         "乙|S|同名|/path/C|", "甲|T|同名|/path/D|"}));
    // Loading the section again changes nothing more.
    rig.v->ReloadItems();
    QCOMPARE(StoredItems(rig).front(), std::string("甲|S|同名|/path/A|1"));
    QCOMPARE(StoredItems(rig).at(1), std::string("甲|S|同名|/path/B|2"));
  }

  // An old store may hold one section name twice in a category; the same
  // name in another category is another section.
  void sectionsOfOneNameAreNumberedOneByOne() {
    StoreContent c;
    c.categories = {"甲", "乙"};
    c.sections = {{"甲", "网站", std::nullopt}, {"甲", "网站", std::nullopt}, {"乙", "网站", std::nullopt},
                  {"甲", "程序", 0}};
    ViewsRig rig(c);
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(GroupCaptions(rig.groups), QStringList({"网站", "网站", "程序"}));
    QCOMPARE(ReadRows(rig.path, "select * from 栏目表 order by rowid", kSectionColumns),
             (std::vector<std::string>{"甲|网站|1", "甲|网站|2", "乙|网站|", "甲|程序|3"}));
  }

  // Positions of every kind a file may hold: NULL first, numbers by value
  // (ties as stored), text last; NULL, 0, text and decimals get their place.
  void storedPositionsOfEveryKindOrderAndAreNumbered() {
    StoreContent c;
    c.categories = {"甲"};
    c.sections = {{"甲", "S", 1}};
    for (const char* name : {"文字", "三", "小数", "二甲", "零", "空", "二乙", "负"}) {
      c.items.push_back({"甲", "S", name, "/nonexistent", std::nullopt});
    }
    ViewsRig rig(c);
    QVERIFY(rig.ok);
    const std::pair<const char*, const char*> positions[] = {{"文字", "'x'"}, {"三", "3"},   {"小数", "2.5"},
                                                             {"二甲", "2"},   {"零", "0"},   {"二乙", "2"},
                                                             {"负", "-1"}};
    for (const auto& [name, value] : positions) {
      QVERIFY(rig.store.Execute({std::string("update 项目表 set 位置标识=") + value + " where 项目名=?", {std::string(name)}}));
    }
    QVERIFY(rig.v->LoadAtStart());
    QCOMPARE(RowTexts(rig.list), QStringList({"空", "负", "零", "二甲", "二乙", "小数", "三", "文字"}));
    QCOMPARE(ReadRows(rig.path, "select * from 项目表 order by rowid", {"项目名", "位置标识"}),
             (std::vector<std::string>{"文字|8", "三|3", "小数|6", "二甲|2", "零|3", "空|1", "二乙|2", "负|-1"}));
    rig.v->ReloadItems();
    QCOMPARE(RowTexts(rig.list), QStringList({"负", "空", "二甲", "二乙", "三", "零", "小数", "文字"}));
  }
};

QTEST_MAIN(ViewNumberingTest)
#include "test_view_numbering.moc"
