// Creating, deleting, renaming and moving sections through the real main window.
#include <QtTest>

#include "main_window_harness.h"
#include "form_controls.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Category 甲 holds the given sections, each with one item named "<section>-item". Category 空 has
// no sections.
StoreContent Sections(std::vector<std::pair<std::string, std::optional<int>>> sections) {
  StoreContent c;
  c.categories = {"甲", "空"};
  for (const auto& [name, position] : sections) {
    c.sections.push_back({"甲", name, position});
    c.items.push_back({"甲", name, name + "-item", "https://x/", 1});
  }
  return c;
}

std::vector<std::string> StoredSections(const MainWindowHarness& h) {
  // Rows are sorted so the comparisons do not depend on storage order.
  auto rows = ReadRows(h.StorePath(), "select * from 栏目表", {"分类名", "栏目名", "位置标识"});
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<std::string> StoredItems(const MainWindowHarness& h) {
  auto rows = ReadRows(h.StorePath(), "select * from 项目表", {"栏目名", "项目名"});
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace

class SectionCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void addSectionAppendsOpensAndStoresItsPosition() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Sections({{"A", 1}, {"B", 2}})));
    MainWindow& w = h.Start();
    // The fake questions answer the next input box with X.
    h.questions.inputAnswers = {QStringLiteral("X")};
    w.Sections().AddSection();
    QCOMPARE(h.questions.prompts, QStringList({"输入栏目名称："}));
    // The suggested name numbers one past the two existing sections.
    QCOMPARE(h.questions.initials, QStringList({"栏目3"}));
    QCOMPARE(GroupCaptions(*Groups(w)), QStringList({"A", "B", "X"}));
    QCOMPARE(Groups(w)->CurrentGroup(), 2);
    QCOMPARE(List(w)->RowCount(), 0);
    // The new list sits under all three 22 px group headers.
    QCOMPARE(List(w)->geometry().top(), 3 * 22);
    // The new section is stored at position 3, after A(1) and B(2).
    QCOMPARE(StoredSections(h), (std::vector<std::string>{"甲|A|1", "甲|B|2", "甲|X|3"}));
  }

  void addSectionRefusesAnExactDuplicateOnly_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("added");
    // Only an exact match is a duplicate: "Ab" is refused, while "AB" is added.
    QTest::newRow("same name") << "Ab" << false;
    QTest::newRow("other letter case") << "AB" << true;
    // An empty answer adds nothing and shows no message.
    QTest::newRow("cancelled") << "" << false;
  }
  void addSectionRefusesAnExactDuplicateOnly() {
    QFETCH(QString, answer);
    QFETCH(bool, added);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Sections({{"Ab", 1}})));
    MainWindow& w = h.Start();
    h.questions.inputAnswers = {answer};
    w.Sections().AddSection();
    QCOMPARE(Groups(w)->GroupCount(), added ? 2 : 1);
    QCOMPARE(StoredSections(h).size(), size_t(added ? 2 : 1));
    const bool duplicate = answer == QStringLiteral("Ab");
    QCOMPARE(h.questions.MessageTexts(), duplicate ? QStringList({"栏目名重复!"}) : QStringList());
    if (duplicate) QCOMPARE(h.questions.messages[0].flags, 0x1030u);
  }

  // The first section of an empty category opens, and its later group
  // changes load their rows.
  void theFirstSectionTurnsOnItemLoading() {
    MainWindowHarness h;
    StoreContent c = Sections({});
    // Only 空 remains, with no sections. The item in section "second" waits for that section to be
    // created.
    c.categories = {"空"};
    c.items.push_back({"空", "second", "late", "https://x/", 1});
    QVERIFY(h.WriteStoreFile(c));
    MainWindow& w = h.Start();
    QVERIFY(!w.Views().SectionsPresent());
    h.questions.inputAnswers = {QStringLiteral("first"), QStringLiteral("second")};
    w.Sections().AddSection();
    QVERIFY(w.Views().SectionsPresent());
    // The list leaves the new header: it opens under it, not over it.
    QCOMPARE(List(w)->geometry(), QRect(0, 22, Groups(w)->width() - 3, Groups(w)->height() - 22));
    // The point near the top-left hits the new header, group 0.
    QCOMPARE(Groups(w)->GroupAt(QPoint(5, 5)), 0);
    w.Sections().AddSection();
    // Creating "second" loads the item already stored under that name.
    QCOMPARE(List(w)->RowCount(), 1);
    QCOMPARE(List(w)->RowText(0), QStringLiteral("late"));
  }

  void deletingTheOnlySectionEmptiesTheRollDown() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Sections({{"A", 1}})));
    MainWindow& w = h.Start();
    // ClickedSectionIndex picks the section the command acts on.
    w.Clicked().ClickedSectionIndex = 0;
    h.questions.messageAnswers = {box::kAnswerOk};
    bool onTopDuringQuestion = true;
    // Records whether always-on-top was dropped while the question showed. The next checks require
    // it dropped then and restored afterwards.
    h.questions.onMessage = [&] { onTopDuringQuestion = w.IsAlwaysOnTop(); };
    w.Sections().DeleteSection();
    QCOMPARE(h.questions.MessageTexts(), QStringList({"你确认要删除A此栏目吗，删除后此栏目所有的快捷方式也将被删除"}));
    QCOMPARE(h.questions.messages[0].flags, 1u);
    QVERIFY(!onTopDuringQuestion);
    QVERIFY(w.IsAlwaysOnTop());
    QCOMPARE(Groups(w)->GroupCount(), 0);
    QCOMPARE(List(w)->RowCount(), 0);
    // With no groups left, the list covers the whole groups area from its top-left corner.
    QCOMPARE(List(w)->geometry(), QRect(QPoint(0, 0), Groups(w)->size()));
    QVERIFY(StoredSections(h).empty());
    // The section's items are deleted with it.
    QVERIFY(StoredItems(h).empty());
  }

  // Deleting the open group opens its neighbour with its own rows.
  void deletingTheOpenSectionShowsItsNeighbour() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Sections({{"A", 1}, {"B", 2}, {"C", 3}})));
    MainWindow& w = h.Start();
    Groups(w)->SetCurrentGroup(1);
    w.Clicked().ClickedSectionIndex = 1;
    h.questions.messageAnswers = {box::kAnswerOk};
    w.Sections().DeleteSection();
    QCOMPARE(GroupCaptions(*Groups(w)), QStringList({"A", "C"}));
    // Deleting B, the open group, opens C and loads C's own row.
    QCOMPARE(w.Views().CurrentSection(), QStringLiteral("C"));
    QCOMPARE(List(w)->RowText(0), QStringLiteral("C-item"));
    QCOMPARE(StoredItems(h), (std::vector<std::string>{"A|A-item", "C|C-item"}));
  }

  void renameSection_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("new name") << "Z" << QStringList({"A", "Z"}) << QStringList();
    // Giving a section its own name counts as a duplicate too.
    QTest::newRow("unchanged name") << "B" << QStringList({"A", "B"}) << QStringList({"栏目名重复!"});
    QTest::newRow("another section's name") << "A" << QStringList({"A", "B"}) << QStringList({"栏目名重复!"});
    QTest::newRow("cancelled") << "" << QStringList({"A", "B"}) << QStringList();
  }
  void renameSection() {
    QFETCH(QString, answer);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, messages);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Sections({{"A", 1}, {"B", 2}})));
    MainWindow& w = h.Start();
    w.Clicked().ClickedSectionIndex = 1;
    h.questions.inputAnswers = {answer};
    w.Sections().RenameSection();
    QCOMPARE(h.questions.initials, QStringList({"B"}));
    QCOMPARE(h.questions.MessageTexts(), messages);
    QCOMPARE(GroupCaptions(*Groups(w)), groups);
    const std::string last = groups.last().toStdString();
    // A rename keeps position 2 and moves the item's section name along with it.
    QCOMPARE(StoredSections(h), (std::vector<std::string>{"甲|A|1", "甲|" + last + "|2"}));
    QCOMPARE(StoredItems(h), (std::vector<std::string>{"A|A-item", last + "|B-item"}));
  }

  // Sections A(1), B(2), C(3).
  void moves_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("open");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<int>("openAfter");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("message");
    // A move trades places with the neighbour by one position each way. The open section's index
    // follows it.
    QTest::newRow("C up, C open") << "up" << 2 << 2 << QStringList({"A", "C", "B"}) << 1
                                  << QStringList({"甲|A|1", "甲|B|3", "甲|C|2"}) << "";
    QTest::newRow("C up, B open") << "up" << 2 << 1 << QStringList({"A", "C", "B"}) << 2
                                  << QStringList({"甲|A|1", "甲|B|3", "甲|C|2"}) << "";
    QTest::newRow("A down, A open") << "down" << 0 << 0 << QStringList({"B", "A", "C"}) << 1
                                    << QStringList({"甲|A|2", "甲|B|1", "甲|C|3"}) << "";
    // At either end nothing changes, and the message below is shown with flags 0.
    QTest::newRow("first up") << "up" << 0 << 0 << QStringList({"A", "B", "C"}) << 0
                              << QStringList({"甲|A|1", "甲|B|2", "甲|C|3"}) << "已经到顶端了";
    QTest::newRow("last down") << "down" << 2 << 0 << QStringList({"A", "B", "C"}) << 0
                               << QStringList({"甲|A|1", "甲|B|2", "甲|C|3"}) << "已经到底端了";
  }
  void moves() {
    QFETCH(QString, move);
    QFETCH(int, clicked);
    QFETCH(int, open);
    QFETCH(QStringList, groups);
    QFETCH(int, openAfter);
    QFETCH(QStringList, stored);
    QFETCH(QString, message);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Sections({{"A", 1}, {"B", 2}, {"C", 3}})));
    MainWindow& w = h.Start();
    Groups(w)->SetCurrentGroup(open);
    const QString openSection = w.Views().CurrentSection();
    w.Clicked().ClickedSectionIndex = clicked;
    if (move == "up") w.Sections().MoveSectionUp();
    if (move == "down") w.Sections().MoveSectionDown();
    QCOMPARE(GroupCaptions(*Groups(w)), groups);
    // openAfter is the index where the section open before the move ended up.
    QCOMPARE(Groups(w)->CurrentGroup(), openAfter);
    // The open section stays open and shows its own rows.
    QCOMPARE(w.Views().CurrentSection(), openSection);
    QCOMPARE(List(w)->RowCount(), 1);
    QCOMPARE(List(w)->RowText(0), openSection + "-item");
    std::vector<std::string> expected;
    for (const QString& s : stored) expected.push_back(s.toStdString());
    QCOMPARE(StoredSections(h), expected);
    QCOMPARE(h.questions.MessageTexts(), message.isEmpty() ? QStringList() : QStringList({message}));
    if (!message.isEmpty()) QCOMPARE(h.questions.messages[0].flags, 0u);
  }

  // Moves add and subtract one: positions 1 and 3 passing each other meet at 2.
  void positionsAreShiftedNotRenumbered() {
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(Sections({{"A", 1}, {"C", 3}})));
    MainWindow& w = h.Start();
    w.Clicked().ClickedSectionIndex = 1;
    w.Sections().MoveSectionUp();
    // C at 3 moves to 2 and its neighbour A at 1 moves to 2, so both are stored at position 2.
    QCOMPARE(StoredSections(h), (std::vector<std::string>{"甲|A|2", "甲|C|2"}));
  }
};

QTEST_MAIN(SectionCommandsTest)
#include "test_section_commands.moc"
