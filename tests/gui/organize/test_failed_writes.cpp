// Writes the store refuses: the user is told once, with the engine's words,
// and the screen shows what is stored, never what was lost.
#include <QtTest>

#include "form_controls.h"
#include "main_window_harness.h"
#include "store/link_store.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;

namespace {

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
  void aRefusedWriteChangesNeitherStoreNorScreen() {
    QFETCH(QString, command);
    QFETCH(QString, refused);
    MainWindowHarness h;
    QVERIFY(h.WriteStoreFile(TwoCategories()));
    {
      store::LinkStore direct;
      QVERIFY(direct.Connect(h.StorePath(), kStorePassword));
      const std::string trigger = "create trigger refuse before " + refused.toStdString() +
                                  " begin select raise(abort, '磁盘已满'); end";
      QVERIFY(direct.Execute({trigger, {}}));
    }
    MainWindow& w = h.Start();
    QVERIFY(h.started);
    Groups(w)->SetCurrentGroup(1);
    const auto rowsBefore = AllRows(h);
    const QStringList tabsBefore = TabCaptions(*Tabs(w));
    const QStringList groupsBefore = GroupCaptions(*Groups(w));
    w.Clicked().ClickedCategoryIndex = 0;
    w.Clicked().ClickedSectionIndex = 1;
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
};

QTEST_MAIN(FailedWritesTest)
#include "test_failed_writes.moc"
