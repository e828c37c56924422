// Creating, deleting and renaming categories through the real main window.
#include <QtTest>

#include "main_window_harness.h"
#include "form_controls.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Categories A, B and C each get one section named after the category plus "1" and one item named
// after it plus "-item". Every tab thus shows a different group caption and row.
StoreContent Abc() {
  StoreContent c;
  c.categories = {"A", "B", "C"};
  for (const char* cat : {"A", "B", "C"}) {
    c.sections.push_back({cat, std::string(cat) + "1", 1});
    c.items.push_back({cat, std::string(cat) + "1", std::string(cat) + "-item", "https://x/", 1});
  }
  return c;
}

// The category column of every row of the three tables.
std::vector<std::string> CategoryColumn(const MainWindowHarness& h) {
  // The 分类名 column of each table is prefixed with the table's name, as in "栏目表:A". The list is
  // sorted so comparisons ignore row order.
  std::vector<std::string> all;
  for (const char* table : {"分类表", "栏目表", "项目表"}) {
    for (const std::string& row : ReadRows(h.StorePath(), std::string("select * from ") + table, {"分类名"})) {
      all.push_back(std::string(table) + ":" + row);
    }
  }
  std::sort(all.begin(), all.end());
  return all;
}

}  // namespace

class CategoryCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void newCategoryProposesTheNextNumberAndRefusesDuplicates() {
    MainWindowHarness h;
    StoreContent c = Abc();
    // With three tabs the proposed name is 分类4, and here a tab already has it. Accepting the
    // proposal is therefore refused as a duplicate.
    c.categories = {"A", "B", "分类4"};
    QVERIFY(h.WriteStoreFile(c));
    MainWindow& w = h.Start();
    const auto before = CategoryColumn(h);
    h.questions.inputAnswers = {QStringLiteral("分类4")};
    w.Categories().NewCategory();
    QCOMPARE(h.questions.initials, QStringList({"分类4"}));
    QCOMPARE(h.questions.prompts, QStringList({"输入分类名称："}));
    QCOMPARE(h.questions.MessageTexts(), QStringList({"分类名重复!"}));
    QCOMPARE(h.questions.messages[0].flags, 0x1030u);
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"A", "B", "分类4"}));
    QCOMPARE(CategoryColumn(h), before);
  }

  void newCategoryIsAppendedMadeCurrentAndStored() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Abc()));
    MainWindow& w = h.Start();
    // The store compares exactly: another letter case is another name.
    h.questions.inputAnswers = {QStringLiteral("a")};
    w.Categories().NewCategory();
    QVERIFY(h.questions.messages.isEmpty());
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"A", "B", "C", "a"}));
    // The new tab becomes current at the end, so the views show its empty contents: no groups and
    // no rows.
    QCOMPARE(Tabs(w)->currentIndex(), 3);
    QCOMPARE(Groups(w)->GroupCount(), 0);
    QCOMPARE(List(w)->RowCount(), 0);
    QCOMPARE(ReadRows(h.StorePath(), "select * from 分类表 where 分类名='a'", {"分类名"}),
             std::vector<std::string>{"a"});
  }

  // Cancel or an empty answer: nothing changes, whatever the command.
  void cancellingChangesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");  // for the delete question
    QTest::newRow("new") << "new" << 0;
    QTest::newRow("rename") << "rename" << 0;
    QTest::newRow("delete, cancel") << "delete" << int(box::kAnswerCancel);
  }
  void cancellingChangesNothing() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Abc()));
    MainWindow& w = h.Start();
    const auto before = CategoryColumn(h);
    // Index 1 makes tab B the target of rename and delete. The empty input answer stands for an
    // empty reply to new and rename.
    w.Clicked().ClickedCategoryIndex = 1;
    h.questions.inputAnswers = {QString()};
    h.questions.messageAnswers = {answer};
    if (command == "new") w.Categories().NewCategory();
    if (command == "rename") w.Categories().RenameCategory();
    if (command == "delete") w.Categories().DeleteCategory();
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"A", "B", "C"}));
    QCOMPARE(CategoryColumn(h), before);
    // After each command the window must be back on top, including the cancelled delete.
    QVERIFY(w.IsAlwaysOnTop());
  }

  void deletingTheOnlyTabIsRefused() {
    MainWindowHarness h;
    StoreContent c;
    c.categories = {"唯一"};
    c.sections = {{"唯一", "S", 1}};
    QVERIFY(h.WriteStoreFile(c));
    MainWindow& w = h.Start();
    h.questions.messageAnswers = {box::kAnswerOk};
    w.Categories().DeleteCategory();
    // The delete is confirmed first, and only then refused because it would leave no category.
    // Section S therefore survives.
    QCOMPARE(h.questions.MessageTexts(),
             QStringList({"你确认要删除唯一此栏目吗，删除后此分类后所有分栏的快捷方式也将被删除", "请至少保留一个分类!"}));
    QCOMPARE(h.questions.messages[0].flags, 1u);
    QCOMPARE(h.questions.messages[1].flags, 0x1030u);
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"唯一"}));
    QCOMPARE(ReadRows(h.StorePath(), "select * from 栏目表", {"栏目名"}), std::vector<std::string>{"S"});
    QVERIFY(w.IsAlwaysOnTop());
  }

  // B deleted from A, B, C, with each tab current in turn.
  void deletingATabRemovesItsRowsEverywhere_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shownAfter");
    // After B is deleted, a current A stays shown. A current B hands over to the tab that takes
    // its index, which is C. A current C stays shown.
    QTest::newRow("A current") << 0 << "A";
    QTest::newRow("B current") << 1 << "C";
    QTest::newRow("C current") << 2 << "C";
  }
  void deletingATabRemovesItsRowsEverywhere() {
    QFETCH(int, current);
    QFETCH(QString, shownAfter);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Abc()));
    MainWindow& w = h.Start();
    Tabs(w)->setCurrentIndex(current);
    w.Clicked().ClickedCategoryIndex = 1;
    h.questions.messageAnswers = {box::kAnswerOk};
    bool onTopDuringQuestion = true;
    // The hook records whether the window was still on top while the confirmation was open. The
    // test requires it to be off then and on again afterwards.
    h.questions.onMessage = [&] { onTopDuringQuestion = w.IsAlwaysOnTop(); };
    w.Categories().DeleteCategory();
    QVERIFY(!onTopDuringQuestion);
    QVERIFY(w.IsAlwaysOnTop());
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"A", "C"}));
    QCOMPARE(CategoryColumn(h), (std::vector<std::string>{"分类表:A", "分类表:C", "栏目表:A", "栏目表:C",
                                                          "项目表:A", "项目表:C"}));
    // What is on screen belongs to the current tab.
    QCOMPARE(w.Views().CurrentCategory(), shownAfter);
    QCOMPARE(GroupCaptions(*Groups(w)), QStringList({shownAfter + "1"}));
    QCOMPARE(List(w)->RowText(0), shownAfter + "-item");
  }

  void renamingATabThatIsNotCurrentTouchesOnlyIt() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Abc()));
    MainWindow& w = h.Start();
    w.Clicked().ClickedCategoryIndex = 2;
    h.questions.inputAnswers = {QStringLiteral("新名")};
    w.Categories().RenameCategory();
    // The prompt starts from the clicked tab's current name.
    QCOMPARE(h.questions.initials, QStringList({"C"}));
    QCOMPARE(h.questions.prompts, QStringList({"输入修改的分类名："}));
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"A", "B", "新名"}));
    // Renaming C while A is current leaves A current and its view untouched. In the store, all
    // three tables follow the rename.
    QCOMPARE(Tabs(w)->currentIndex(), 0);
    QCOMPARE(GroupCaptions(*Groups(w)), QStringList({"A1"}));
    QCOMPARE(List(w)->RowText(0), QStringLiteral("A-item"));
    QCOMPARE(CategoryColumn(h), (std::vector<std::string>{"分类表:A", "分类表:B", "分类表:新名", "栏目表:A",
                                                          "栏目表:B", "栏目表:新名", "项目表:A", "项目表:B",
                                                          "项目表:新名"}));
  }

  void renamingToTheSameNameChangesNothing() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Abc()));
    MainWindow& w = h.Start();
    const auto before = CategoryColumn(h);
    w.Clicked().ClickedCategoryIndex = 0;
    // Giving the same name as an answer ends without a message and without changing any table.
    h.questions.inputAnswers = {QStringLiteral("A")};
    w.Categories().RenameCategory();
    QVERIFY(h.questions.messages.isEmpty());
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"A", "B", "C"}));
    QCOMPARE(CategoryColumn(h), before);
  }

  // A rename onto another category's name would merge the two for good.
  void renamingOntoAnExistingNameIsRefused() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Abc()));
    MainWindow& w = h.Start();
    const auto before = CategoryColumn(h);
    w.Clicked().ClickedCategoryIndex = 1;
    h.questions.inputAnswers = {QStringLiteral("A")};
    w.Categories().RenameCategory();
    QCOMPARE(h.questions.MessageTexts(), QStringList({"分类名重复!"}));
    QCOMPARE(h.questions.messages[0].flags, 0x1030u);
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"A", "B", "C"}));
    QCOMPARE(CategoryColumn(h), before);
    // Its own name again changes nothing and says nothing.
    h.questions.inputAnswers = {QStringLiteral("B")};
    w.Categories().RenameCategory();
    QCOMPARE(h.questions.messages.size(), 1);
    QCOMPARE(CategoryColumn(h), before);
  }

  // An old store may carry one name on every tab; deleting it would leave a
  // tab that names nothing.
  void deletingTheNameOfEveryTabIsRefused() {
    MainWindowHarness h;
    StoreContent c;
    // Two tabs share one name. Deleting either would remove the only category row that both tabs
    // rely on.
    c.categories = {"同", "同"};
    c.sections = {{"同", "S", 1}};
    QVERIFY(h.WriteStoreFile(c));
    MainWindow& w = h.Start();
    const auto before = CategoryColumn(h);
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"同", "同"}));
    w.Clicked().ClickedCategoryIndex = 1;
    h.questions.messageAnswers = {box::kAnswerOk};
    w.Categories().DeleteCategory();
    QCOMPARE(h.questions.MessageTexts().last(), QStringLiteral("请至少保留一个分类!"));
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"同", "同"}));
    QCOMPARE(CategoryColumn(h), before);
  }

  void tabRightClickOpensTheCategoryMenu() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Abc()));
    MainWindow& w = h.Start();
    // A right-click on the third tab records its index as the clicked category and pops up the 分类
    // menu, which is checked once it is visible.
    QTest::mouseClick(Tabs(w), Qt::RightButton, {}, Tabs(w)->tabRect(2).center());
    QCOMPARE(w.Clicked().ClickedCategoryIndex, 2);
    QTRY_VERIFY(FormMenu(w, QStringLiteral("分类"))->isVisible());
    QCOMPARE(FormMenu(w, QStringLiteral("分类"))->title(), QStringLiteral("分类"));
    QStringList entries;
    for (QAction* a : FormMenu(w, QStringLiteral("分类"))->actions()) entries << a->text();
    QCOMPARE(entries, QStringList({"新建分类", "删除分类", "修改分类"}));
    FormMenu(w, QStringLiteral("分类"))->hide();
    // Its entries run the commands on the clicked tab.
    h.questions.inputAnswers = {QStringLiteral("丙")};
    // The third action, 修改分类, renames the clicked tab C using the queued answer 丙.
    FormMenu(w, QStringLiteral("分类"))->actions()[2]->trigger();
    QCOMPARE(TabCaptions(*Tabs(w)), QStringList({"A", "B", "丙"}));
  }
};

QTEST_MAIN(CategoryCommandsTest)
#include "test_category_commands.moc"
