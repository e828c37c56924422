// The dressed main window: skin, search button, the four menus and which
// menu a right-click opens.
#include <QImage>
#include <QtTest>

#include "app/command_menus.h"
#include "main_window_harness.h"
#include "form_controls.h"
#include "skin/menu_entry.h"
#include "skin/skin_chain.h"  // tests/gui/skin
#include "skin/skin_geometry.h"
#include "skin/skin_host.h"
#include "view_contents.h"

using namespace marvolt;
using namespace marvolt::testing;
using skintest::Chain;

namespace {

StoreContent TwoCategories() {
  StoreContent c;
  c.categories = {"甲", "空"};
  c.sections = {{"甲", "一", 1}, {"甲", "二", 2}, {"甲", "三", 3}};
  c.items = {{"甲", "一", "a", "https://a/", 1}};
  return c;
}

// Menu items are read from index 1 up to Count() inclusive, so menu indices are 1-based here, as
// in the index column of entriesLook.
QStringList Texts(const skin::SkinMenu& menu) {
  QStringList texts;
  for (int i = 1; i <= menu.Count(); ++i) texts << menu.Item(i).text;
  return texts;
}

// Level 0 is the first open popup and level 1 a submenu opened from it; a level beyond the open
// popups gives null, so chain conditions can poll it.
QWidget* Popup(int level) {
  const QList<QWidget*> popups = skin::SkinMenu::OpenPopups();
  return level < popups.size() ? popups[level] : nullptr;
}

// The texts of the entries an open menu window shows.
QStringList PopupTexts(QWidget* popup) {
  QStringList texts;
  // A widget with no SkinHost gives an empty list. Only MenuEntry controls are counted, so any
  // other control on the popup is left out.
  if (skin::SkinHost* host = skin::SkinHost::Of(popup)) {
    for (skin::SkinControl* c : host->Controls()) {
      if (qobject_cast<skin::MenuEntry*>(c)) texts << c->Text();
    }
  }
  return texts;
}

// Moves the pointer to the centre of the first control whose text matches, then clicks there, so
// the menu sees a hover before the press. When no control has the text, the test fails.
void ClickEntry(QWidget* popup, const QString& text) {
  skin::SkinHost* host = skin::SkinHost::Of(popup);
  QVERIFY(host);
  for (skin::SkinControl* c : host->Controls()) {
    if (c->Text() == text) {
      QTest::mouseMove(popup, c->Rect().center());
      QTest::mouseClick(popup, Qt::LeftButton, {}, c->Rect().center());
      return;
    }
  }
  QFAIL(qPrintable(QStringLiteral("no entry ") + text));
}

void CloseMenus() {
  const QList<QWidget*> popups = skin::SkinMenu::OpenPopups();
  // Escape goes to the last open popup, the deepest one. With a submenu open, only the submenu
  // closes, which is why commandMenuAndAboutSubmenu needs a third step to close the command menu.
  if (!popups.isEmpty()) QTest::keyClick(popups.last(), Qt::Key_Escape);
}

// The entries of the menu that trigger opens (empty when none opens); the
// menu is closed again.
QStringList MenuShownBy(const std::function<void()>& trigger) {
  QStringList shown;
  // The chain is armed before trigger() runs, and its step reads and closes the menu once it
  // appears. A wait over 5000 ms or a failed chain gives an empty list, which differs from any
  // expected entries.
  Chain chain;
  chain.When("menu open", [] { return Popup(0) != nullptr; }, [&] {
    shown = PopupTexts(Popup(0));
    CloseMenus();
  });
  chain.Start();
  trigger();
  if (!QTest::qWaitFor([&] { return chain.Finished(); }, 5000) || !chain.Ok()) return {};
  return shown;
}

// Works in a directory of its own, as the program reads two images from there.
struct Dressed {
  // menu_exit.png is saved only when withMenuIcon is set. iconBytes is read back from disk, so it
  // stays empty when the file is absent. The current directory is switched before the store is
  // written and the window started, and the destructor restores it. prepare runs after the store
  // is written and before Start, for settings the start has to read.
  explicit Dressed(bool withMenuIcon = true, const std::function<void(MainWindowHarness&)>& prepare = {}) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    if (withMenuIcon) icon.save(h.ProgramDir() + QStringLiteral("/menu_exit.png"), "png");
    QFile iconFile(h.ProgramDir() + QStringLiteral("/menu_exit.png"));
    if (iconFile.open(QIODevice::ReadOnly)) iconBytes = iconFile.readAll();
    previousDir = QDir::currentPath();
    QDir::setCurrent(h.ProgramDir());
    // ok reflects only the store write; each test checks it where it needs it.
    ok = h.WriteStoreFile(TwoCategories());
    if (prepare) prepare(h);
    h.Start();
  }
  ~Dressed() { QDir::setCurrent(previousDir); }
  MainWindow& w() { return *h.window; }
  ProgramObjects& o() { return h.window->Objects(); }
  MainWindowHarness h;
  QByteArray iconBytes;
  QString previousDir;
  bool ok = false;
};

}  // namespace

class DressedMainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before every test, so every menu built later uses these timings.
  void initTestCase() { skin::SkinMenu::SetTimings({20, 10}); }

  void menusHoldTheirEntriesInOrder() {
    Dressed d;
    QVERIFY(d.ok);
    // Texts are compared exactly, including the trailing ")" of each section entry and the empty
    // text at position 6 of the CommandMenu.
    QCOMPARE(Texts(d.o().ItemMenu), QStringList({"打开", "删除", "修改/查看", "添加加网址", "复制", "剪切", "粘贴",
                                                  "复制地址", "浏览路径", "移动位置", "创建桌面快捷方式"}));
    QCOMPARE(Texts(d.o().SectionMenu),
             QStringList({"添加分栏)", "删除分栏)", "修改分栏标题)", "搜索)", "上移)", "下移)"}));
    QCOMPARE(Texts(d.o().AboutSubmenu), QStringList({"关于本软件", "查看教程", "检测更新", "官方网站", "创建桌面图标"}));
    QCOMPARE(Texts(d.o().CommandMenu),
             QStringList({"设置皮肤", "隐藏/显示托盘", "设置热键", "关于", "退出本软件", "", "显示软件窗口"}));
  }

  // Colour, effect, icon and kind of every entry.
  void entriesLook_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("icon");
    QTest::newRow("打开") << "item" << 1 << 0xD20060C0u << 3 << 0 << true;
    QTest::newRow("删除") << "item" << 2 << 0xD2FF0000u << 3 << 0 << true;
    QTest::newRow("修改/查看") << "item" << 3 << 0xD2000000u << 3 << 0 << true;
    QTest::newRow("删除分栏)") << "section" << 2 << 0xD2FF0000u << 3 << 0 << true;
    QTest::newRow("搜索)") << "section" << 4 << 0xD2000000u << 3 << 0 << true;
    QTest::newRow("关于本软件") << "about" << 1 << 0xD2000000u << 3 << 0 << true;
    QTest::newRow("关于") << "command" << 4 << 0xFE8080FFu << 0 << 2 << false;
    QTest::newRow("separator") << "command" << 6 << 0xD2000000u << 0 << 1 << false;
    QTest::newRow("显示软件窗口") << "command" << 7 << 0xD2000000u << 3 << 0 << true;
  }
  void entriesLook() {
    QFETCH(QString, menu);
    QFETCH(int, index);
    QFETCH(uint, colour);
    QFETCH(int, effect);
    QFETCH(int, kind);
    QFETCH(bool, icon);
    Dressed d;
    // Any menu name other than item, section or about selects the CommandMenu.
    skin::SkinMenu& m = menu == "item"      ? d.o().ItemMenu
                        : menu == "section" ? d.o().SectionMenu
                        : menu == "about"   ? d.o().AboutSubmenu
                                            : d.o().CommandMenu;
    const skin::SkinMenuItem& item = m.Item(index);
    QCOMPARE(uint(item.textColour), colour);
    QCOMPARE(item.effect, effect);
    // Every row must have a zero effect colour and state 0. The icon is either the bytes of
    // menu_exit.png or empty.
    QCOMPARE(item.effectColour, skin::Argb(0));
    QCOMPARE(item.kind, kind);
    QCOMPARE(item.state, 0);
    QCOMPARE(item.icon, icon ? d.iconBytes : QByteArray());
    // Only for the row whose kind is skin::kItemSubmenu, the action must hold the AboutSubmenu's
    // handle.
    if (kind == skin::kItemSubmenu) QCOMPARE(item.action.Value(), d.o().AboutSubmenu.Handle());
  }

  void withoutTheMenuImageNoEntryHasAnIcon() {
    // Dressed(false) writes no menu_exit.png, so no entry of the four menus may carry icon bytes.
    Dressed d(false);
    for (skin::SkinMenu* m : {&d.o().ItemMenu, &d.o().SectionMenu, &d.o().AboutSubmenu, &d.o().CommandMenu}) {
      for (int i = 1; i <= m->Count(); ++i) QVERIFY(m->Item(i).icon.isEmpty());
    }
  }

  void skinAndSearchButton() {
    Dressed d;
    skin::SkinHost* host = skin::SkinHost::Of(&d.w());
    // The host found on the window must be the one ProgramObjects holds, not a second one.
    QVERIFY(host == &d.o().SkinHost);
    QCOMPARE(host->CloseAnimation(), 7);
    QVERIFY(host->StyleFlags() & skin::kStyleStandard);
    QVERIFY(host->StyleFlags() & skin::kStyleMenu);
    QVERIFY(host->CaptionButton(skin::kStyleMenu));
    QVERIFY(host->CaptionButton(skin::kStyleClose));
    QCOMPARE(host->Options().imageMode, 1);
    QVERIFY(host->HasSkinImage());
    QVERIFY(d.o().SearchButton);
    QCOMPARE(d.o().SearchButton->Rect(), QRect(60, 40, 65, 40));
    QCOMPARE(d.o().SearchButton->Text(), QStringLiteral(" "));
    QCOMPARE(uint(d.o().SearchButton->TextColour()), 0xFE5830E0u);
  }

  // A stored skin path is applied at start; a file that is gone gives black.
  void storedSkinIsAppliedAtStart_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("stored file") << true;
    QTest::newRow("missing file") << false;
  }
  void storedSkinIsAppliedAtStart() {
    QFETCH(bool, fileExists);
    QTemporaryDir images;
    // The image lies outside the program directory under a non-ASCII name, so the path has to pass
    // through config.ini to be found at start.
    const QString path = images.path() + QStringLiteral("/皮肤.png");
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    if (fileExists) QVERIFY(red.save(path, "png"));
    WriteResult written = WriteResult::IoError;
    // The path is written from prepare, after the store exists and before Start. written starts as
    // IoError, so a prepare that never ran fails the comparison below.
    Dressed d(true, [&](MainWindowHarness& h) {
      written = IniFile(h.FilePath(QStringLiteral("config.ini")).toStdString()).Write("皮肤", "皮肤", path.toStdString());
    });
    QCOMPARE(written, WriteResult::Ok);
    const skin::SkinHost& host = d.o().SkinHost;
    if (fileExists) {
      QCOMPARE(host.SkinImage().size(), QSize(40, 30));
      // In the 0x00BBGGRR layout, the all-red image averages to 0x0000FF. With the file gone there
      // is no skin image, and the average is 0.
      QCOMPARE(host.AverageColour(), quint32(0x0000FF));
    } else {
      QVERIFY(!host.HasSkinImage());
      QCOMPARE(host.AverageColour(), quint32(0));
    }
  }

  void headerRightClickOpensTheSectionMenu() {
    Dressed d;
    // Header 2 is the third section. The click must record 2 as the clicked section and show
    // exactly the SectionMenu's entries.
    const QRect header = Groups(d.w())->HeaderRect(2);
    const QStringList shown =
        MenuShownBy([&] { QTest::mouseClick(Groups(d.w()), Qt::RightButton, {}, header.center()); });
    QCOMPARE(d.w().Clicked().ClickedSectionIndex, 2);
    QCOMPARE(shown, Texts(d.o().SectionMenu));
  }

  // With sections the list offers the item commands; without them the
  // section commands, leaving the clicked index alone.
  void listRightClickOpensTheMenuForWhatIsThere_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("firstEntry");
    QTest::newRow("category with sections") << 0 << "打开";
    // Tab 1 is category 空, which has no sections, so the list offers the section commands.
    QTest::newRow("category without sections") << 1 << "添加分栏)";
  }
  void listRightClickOpensTheMenuForWhatIsThere() {
    QFETCH(int, tab);
    QFETCH(QString, firstEntry);
    Dressed d;
    Tabs(d.w())->setCurrentIndex(tab);
    // ClickedSectionIndex is set to 1 beforehand, so the check after the click shows that the list
    // click left it alone.
    d.w().Clicked().ClickedSectionIndex = 1;
    List(d.w())->SelectRow(0);
    // The row is selected and read back first, so the right-click at (40, 10) on row 0 can be
    // shown not to move the selection.
    const int selected = d.w().Views().CurrentRow();
    // On the selected row, where the list itself keeps the selection.
    const QStringList shown =
        MenuShownBy([&] { QTest::mouseClick(List(d.w())->viewport(), Qt::RightButton, {}, QPoint(40, 10)); });
    QCOMPARE(shown.value(0), firstEntry);
    QCOMPARE(d.w().Clicked().ClickedSectionIndex, 1);
    QCOMPARE(d.w().Views().CurrentRow(), selected);
  }

  // The menu caption button opens the CommandMenu; "关于" its submenu.
  void commandMenuAndAboutSubmenu() {
    Dressed d;
    QStringList top;
    QStringList about;
    Chain chain;
    // There are three steps in order. The first reads the command menu and clicks 关于. The second
    // reads the submenu and presses Escape, which closes only the submenu. The third closes the
    // command menu once level 1 is gone.
    chain.When("command menu", [] { return Popup(0) != nullptr; }, [&] {
      top = PopupTexts(Popup(0));
      ClickEntry(Popup(0), QStringLiteral("关于"));
    }, /*opensLoop=*/true);
    chain.When("about submenu", [] { return Popup(1) != nullptr; }, [&] {
      about = PopupTexts(Popup(1));
      CloseMenus();
    });
    chain.When("submenu closed", [] { return Popup(1) == nullptr; }, [] { CloseMenus(); });
    chain.Start();
    skin::SkinControl* button = d.o().SkinHost.CaptionButton(skin::kStyleMenu);
    QVERIFY(button);
    // The caption button is clicked at its rect's centre in window coordinates, so the path is the
    // one a user's click takes.
    QTest::mouseClick(&d.w(), Qt::LeftButton, {}, button->Rect().center());
    QTRY_VERIFY(chain.Finished());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(top, QStringList({"设置皮肤", "隐藏/显示托盘", "设置热键", "关于", "退出本软件", "", "显示软件窗口"}));
    QCOMPARE(about, Texts(d.o().AboutSubmenu));
  }

  // Entries that work already, run from the open menu.
  void commandEntriesRunTheirCommands_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("退出本软件") << "退出本软件";
    QTest::newRow("显示软件窗口") << "显示软件窗口";
    QTest::newRow("设置皮肤, chosen") << "设置皮肤";
    QTest::newRow("设置皮肤, cancelled") << "设置皮肤 cancel";
  }
  void commandEntriesRunTheirCommands() {
    QFETCH(QString, entry);
    Dressed d;
    QTemporaryDir images;
    const QString skinFile = images.path() + QStringLiteral("/blue.png");
    QImage blue(20, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(skinFile, "png"));
    // Only the chosen row queues a file answer; the cancelled row leaves the picker with none.
    if (entry == "设置皮肤") d.h.questions.fileAnswers = {skinFile};
    d.w().resize(300, 600);
    Chain chain;
    chain.When("command menu", [] { return Popup(0) != nullptr; }, [&] {
      // Only the text before the first space is clicked, so both 设置皮肤 rows click the same entry.
      ClickEntry(Popup(0), entry.section(QLatin1Char(' '), 0, 0));
    });
    chain.Start();
    d.o().CommandMenu.PopupAt(&d.w(), 100, 100);
    QTRY_VERIFY(chain.Finished());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    const IniFile ini(d.h.FilePath(QStringLiteral("config.ini")).toStdString());
    if (entry == "退出本软件") {
      QCOMPARE(d.h.endCalls, 1);
      // Exiting from this 300x600 window must not leave a height under 外观 in config.ini.
      QCOMPARE(ini.Read("外观", "高度"), std::string());
    } else if (entry == "显示软件窗口") {
      QVERIFY(d.w().isVisible());
      QCOMPARE(d.h.endCalls, 0);
    } else if (entry == "设置皮肤") {
      // Blue in the same 0x00BBGGRR layout is 0xFF0000, and the chosen path is stored under 皮肤/皮肤.
      QCOMPARE(d.o().SkinHost.AverageColour(), quint32(0xFF0000));
      QCOMPARE(QString::fromStdString(ini.Read("皮肤", "皮肤")), skinFile);
    } else {
      // After cancelling, the skin is not the 20x20 blue image, and no path is stored.
      QVERIFY(d.o().SkinHost.SkinImage().size() != QSize(20, 20));
      QCOMPARE(ini.Read("皮肤", "皮肤"), std::string());
    }
  }

  // A skin the settings file cannot remember is applied, and the user is
  // told it will not come back at the next start.
  void aSkinThatCannotBeRememberedIsTold_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("settingsWritable");
    QTest::addColumn<QString>("told");
    QTest::newRow("name outside the code page") << QStringLiteral("皮肤😀") << true << "无法记住";
    QTest::newRow("settings file not writable") << QStringLiteral("皮肤") << false << "无法写入配置文件";
  }
  void aSkinThatCannotBeRememberedIsTold() {
    QFETCH(QString, folder);
    QFETCH(bool, settingsWritable);
    QFETCH(QString, told);
    Dressed d;
    QTemporaryDir images;
    QVERIFY(QDir(images.path()).mkpath(folder));
    const QString skinFile = images.path() + QLatin1Char('/') + folder + QStringLiteral("/red.png");
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(skinFile, "png"));
    // A folder where the file should be cannot be written, even by root.
    if (!settingsWritable) QVERIFY(QDir().mkpath(d.h.FilePath(QStringLiteral("config.ini"))));
    d.h.questions.fileAnswers = {skinFile};
    Chain chain;
    chain.When("command menu", [] { return Popup(0) != nullptr; },
               [&] { ClickEntry(Popup(0), QStringLiteral("设置皮肤")); });
    chain.Start();
    d.o().CommandMenu.PopupAt(&d.w(), 100, 100);
    QTRY_VERIFY(chain.Finished());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(d.o().SkinHost.AverageColour(), quint32(0x0000FF));  // red as 0x00BBGGRR
    // Exactly one message is shown, and the skin is applied anyway. In the writable row, the path
    // must also be absent from config.ini.
    QCOMPARE(d.h.questions.messages.size(), 1);
    QVERIFY2(d.h.questions.messages[0].text.contains(told), qPrintable(d.h.questions.messages[0].text));
    if (settingsWritable) {
      const IniFile ini(d.h.FilePath(QStringLiteral("config.ini")).toStdString());
      QCOMPARE(ini.Read("皮肤", "皮肤"), std::string());
    }
  }

  void addSectionFromTheSectionMenu() {
    Dressed d;
    // The queued input answer becomes the new section's caption, which follows the three existing
    // sections.
    d.h.questions.inputAnswers = {QStringLiteral("新栏目")};
    Chain chain;
    chain.When("section menu", [] { return Popup(0) != nullptr; },
               [&] { ClickEntry(Popup(0), QStringLiteral("添加分栏)")); });
    chain.Start();
    // The menu is popped up on the groups widget directly rather than through a right-click.
    d.o().SectionMenu.PopupAt(Groups(d.w()), 100, 100);
    QTRY_VERIFY(chain.Finished());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(GroupCaptions(*Groups(d.w())), QStringList({"一", "二", "三", "新栏目"}));
  }
};

QTEST_MAIN(DressedMainWindowTest)
#include "test_dressed_main_window.moc"
