// Writes the store refuses: the user is told once, with the engine's words,
// and the screen shows what is stored, never what was lost.
#include <QtTest>

#include "form_controls.h"
#include "page_window_driver.h"
#include "main_window_harness.h"
#include "store/link_store.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

// Builds the store: category 甲 holds sections 一, 二 and 三 at positions 1, 2 and 3, each with one
// item named after its section plus "-项目", and category 乙 holds only section 一 with no items. The
// nested conditional maps each section name to its position, so 二 gets 2.
StoreContent TwoCategories() {
  StoreContent c;
  c.categories = {"甲", "乙"};
  for (const char* section : {"一", "二", "三"}) {
    c.sections.push_back({"甲", section, section == std::string("一") ? 1 : section == std::string("二") ? 2 : 3});
    c.items.push_back({"甲", section, std::string(section) + "-项目", "https://x/", 1});
  }
  c.sections.push_back({"乙", "一", 1});
  return c;
}

// Reads every row of the category, section and item tables as joined column text. The C:, S: and
// I: prefixes keep equal texts from different tables apart. Sorting makes the comparison ignore
// row order, so only what is stored counts.
std::vector<std::string> AllRows(const MainWindowHarness& h) {
  std::vector<std::string> all;
  for (const auto& row : ReadRows(h.StorePath(), "select * from 分类表", {"分类名"})) all.push_back("C:" + row);
  for (const auto& row : ReadRows(h.StorePath(), "select * from 栏目表", {"分类名", "栏目名", "位置标识"})) {
    all.push_back("S:" + row);
  }
  for (const auto& row : ReadRows(h.StorePath(), "select * from 项目表", {"分类名", "栏目名", "项目名"})) {
    all.push_back("I:" + row);
  }
  std::sort(all.begin(), all.end());
  return all;
}

}  // namespace

class FailedWritesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each command with a trigger that refuses one of its statements; for the
  // commands of several statements it is the last one, so the first ones
  // must be undone too.
  void aRefusedWriteChangesNeitherStoreNorScreen_data() {
    // Each row names one command and the trigger spot that refuses it, as "<timing> on <table>",
    // which is spliced into the trigger below.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("refused");  // trigger timing and table
    QTest::newRow("new category") << "new category" << "insert on 分类表";
    QTest::newRow("delete category") << "delete category" << "delete on 项目表";
    QTest::newRow("rename category") << "rename category" << "update on 项目表";
    QTest::newRow("add section") << "add section" << "insert on 栏目表";
    QTest::newRow("delete section") << "delete section" << "delete on 项目表";
    QTest::newRow("rename section") << "rename section" << "update on 项目表";
    QTest::newRow("move section down") << "move section down" << "update on 栏目表";
    QTest::newRow("move section up") << "move section up" << "update on 栏目表";
  }
  // After the refused command, the store, the tabs, the groups and the open section must equal
  // what they were before, and exactly one message must carry the engine's text.
  void aRefusedWriteChangesNeitherStoreNorScreen() {
    QFETCH(QString, command);
    QFETCH(QString, refused);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(TwoCategories()));
    {
      // The direct connection lives only in this block, so its scope ends before the main window
      // starts and opens the same file.
      store::LinkStore direct;
      QVERIFY(direct.Connect(h.StorePath(), kStorePassword));
      // SQLite's raise(abort, ...) stops the statement that fired the trigger and makes the write
      // fail with the given message text, which the test later looks for in the shown messages.
      const std::string trigger = "create trigger refuse before " + refused.toStdString() +
                                  " begin select raise(abort, '磁盘已满'); end";
      QVERIFY(direct.Execute({trigger, {}}));
    }
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    // Index 1 opens section 二, so the checks below expect 二 and its single row "二-项目".
    Groups(w)->SetCurrentGroup(1);
    const auto rowsBefore = AllRows(h);
    const QStringList tabsBefore = TabCaptions(*Tabs(w));
    const QStringList groupsBefore = GroupCaptions(*Groups(w));
    // Category index 0 is 甲 and section index 1 is 二; these are the targets the category and
    // section commands act on.
    w.Clicked().ClickedCategoryIndex = 0;
    w.Clicked().ClickedSectionIndex = 1;
    // The input answer serves the name prompts of new, rename and add; the OK answer serves the
    // delete confirmations. Commands that ask nothing leave them unused.
    h.questions.inputAnswers = {QStringLiteral("新名字")};
    h.questions.messageAnswers = {box::kAnswerOk};
    if (command == "new category") w.Categories().NewCategory();
    if (command == "delete category") w.Categories().DeleteCategory();
    if (command == "rename category") w.Categories().RenameCategory();
    if (command == "add section") w.Sections().AddSection();
    if (command == "delete section") w.Sections().DeleteSection();
    if (command == "rename section") w.Sections().RenameSection();
    if (command == "move section down") w.Sections().MoveSectionDown();
    if (command == "move section up") w.Sections().MoveSectionUp();

    QCOMPARE(AllRows(h), rowsBefore);
    // Counts only messages that carry the engine's words; each must have the caption 错误, and there
    // must be one, not one per undone statement.
    int reports = 0;
    for (const AskedMessage& m : h.questions.messages) {
      if (m.text.contains(QStringLiteral("磁盘已满"))) {
        ++reports;
        QCOMPARE(m.caption, QStringLiteral("错误"));
      }
    }
    QCOMPARE(reports, 1);
    QCOMPARE(TabCaptions(*Tabs(w)), tabsBefore);
    QCOMPARE(w.Views().CurrentCategory(), QStringLiteral("甲"));
    QCOMPARE(GroupCaptions(*Groups(w)), groupsBefore);
    // The section that was open is open again, with its rows.
    QCOMPARE(w.Views().CurrentSection(), QStringLiteral("二"));
    QCOMPARE(RowTexts(*List(w)), QStringList({"二-项目"}));
  }

  void aRefusedItemWriteIsReportedAndUndoneOnScreen_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("lead");  // the command's own words before the engine's
    QTest::newRow("drop") << "drop" << "insert on 项目表" << "";
    QTest::newRow("paste") << "paste" << "insert on 项目表" << "";
    QTest::newRow("add web address") << "add web address" << "insert on 项目表" << "数据失败";
    QTest::newRow("edit") << "edit" << "update on 项目表" << "修改失败";
    QTest::newRow("delete") << "delete" << "delete on 项目表" << "";
    QTest::newRow("move up") << "move up" << "update on 项目表" << "";
  }
  void aRefusedItemWriteIsReportedAndUndoneOnScreen() {
    QFETCH(QString, command);
    QFETCH(QString, refused);
    QFETCH(QString, lead);
    MainWindowHarness h;
    StoreContent content = TwoCategories();
    // A second item in 二 gives that section two rows, 二-项目 at position 1 and 第二项 at position 2, so
    // selecting row 1 below leaves room for move up.
    content.items.push_back({"甲", "二", "第二项", "https://y/", 2});
    QVERIFY(h.WriteStoreFile(content));
    {
      store::LinkStore direct;
      QVERIFY(direct.Connect(h.StorePath(), kStorePassword));
      QVERIFY(direct.Execute({"create trigger refuse before " + refused.toStdString() +
                                  " begin select raise(abort, '磁盘已满'); end",
                              {}}));
    }
    MainWindow& w = h.Start();
    Groups(w)->SetCurrentGroup(1);
    List(w)->SelectRow(1);
    const auto rowsBefore = AllRows(h);
    const QStringList listBefore = RowTexts(*List(w));
    h.questions.messageAnswers = {box::kAnswerOk};
    // Answers the page window for add web address and edit by filling title, address and note and
    // pressing its button.
    PageWindowDriver driver([](QDialog& window) {
      FillPageWindow(window, QStringLiteral("新标题"), QStringLiteral("https://z/"), QStringLiteral("注"));
      PressPageWindowButton(window);
    });
    // A real empty file for the drop command; the temporary folder removes it when the test ends.
    QTemporaryDir files;
    const QString dropped = files.filePath(QStringLiteral("d.txt"));
    QFile(dropped).open(QIODevice::WriteOnly);
    if (command == "drop") w.Items().AddDroppedFiles({dropped});
    if (command == "paste") {
      w.Items().CopyItem();
      w.Items().PasteItem();
    }
    if (command == "add web address") w.Items().AddWebAddress();
    if (command == "edit") w.Items().EditItem();
    if (command == "delete") w.Items().DeleteItem();
    if (command == "move up") w.Items().MoveItemUp();

    QCOMPARE(AllRows(h), rowsBefore);
    QStringList reports;
    for (const AskedMessage& m : h.questions.messages) {
      if (m.text.contains(QStringLiteral("磁盘已满"))) reports << m.text;
    }
    QCOMPARE(reports.size(), 1);
    // When a lead is given, the report must begin with it and a newline, before the engine's
    // words; an empty lead skips the check.
    QVERIFY2(lead.isEmpty() || reports[0].startsWith(lead + QLatin1Char('\n')), qPrintable(reports[0]));
    QCOMPARE(w.Views().CurrentSection(), QStringLiteral("二"));
    QCOMPARE(RowTexts(*List(w)), listBefore);
  }
};

QTEST_MAIN(FailedWritesTest)
#include "test_failed_writes.moc"
