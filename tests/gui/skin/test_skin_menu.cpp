// SkinMenu: entries, the popup's size and place, submenus on hover and on
// click, the action running before the tree closes, Escape, clicks outside,
// disabled entries, the keyboard and the entry looks.
#include <QScreen>
#include <QtTest>

#include "skin/menu_entry.h"
#include "skin/skin_animation.h"
#include "skin/skin_colour.h"
#include "skin/skin_events.h"
#include "skin/skin_geometry.h"
#include "skin/skin_menu.h"
#include "skin_chain.h"
#include "skin_test_support.h"

using namespace marvolt::skin;
using skintest::Chain;
using skintest::PixelOf;

namespace {
// Returns the popup at position level in SkinMenu::OpenPopups, where the tests treat 0 as the root
// and 1 as its open submenu, or nullptr when fewer popups are open.
QWidget* Popup(int level) {
  const QList<QWidget*> popups = SkinMenu::OpenPopups();
  return level < popups.size() ? popups[level] : nullptr;
}
int OpenCount() {
  return int(SkinMenu::OpenPopups().size());
}
// Returns the first control on the popup's host whose text equals text, cast to MenuEntry. Gives
// nullptr when the widget has no host, no text matches, or the match is not a MenuEntry.
MenuEntry* Entry(QWidget* popup, const QString& text) {
  SkinHost* host = SkinHost::Of(popup);
  if (!host) return nullptr;
  for (SkinControl* c : host->Controls()) {
    if (c->Text() == text) return qobject_cast<MenuEntry*>(c);
  }
  return nullptr;
}
// Collects the popup's MenuEntry controls in the host's control order and skips any other control.
// Gives an empty list for a widget without a host.
std::vector<MenuEntry*> Entries(QWidget* popup) {
  std::vector<MenuEntry*> out;
  if (SkinHost* host = SkinHost::Of(popup)) {
    for (SkinControl* c : host->Controls()) {
      if (auto* e = qobject_cast<MenuEntry*>(c)) out.push_back(e);
    }
  }
  return out;
}
// Moves the pointer onto an entry (the layer reads the cursor position).
void HoverEntry(QWidget* popup, const QString& text) {
  MenuEntry* e = Entry(popup, text);
  // QVERIFY returns only from this helper on failure; the calling test carries on, and the failure
  // is still recorded.
  QVERIFY(e);
  QTest::mouseMove(popup, e->Rect().center());
}
void ClickEntry(QWidget* popup, const QString& text) {
  MenuEntry* e = Entry(popup, text);
  QVERIFY(e);
  QTest::mouseMove(popup, e->Rect().center());
  QTest::mouseClick(popup, Qt::LeftButton, {}, e->Rect().center());
}
QRect WorkArea() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}
// Builds entry metrics for items 1..Count (item indices are 1-based), with zero text extent for
// separators. MenuWidth, MenuHeight and MenuEntryRects turn these into the expected popup geometry
// without looking at the popup.
std::vector<MenuEntryMetrics> MetricsOf(const SkinMenu& menu) {
  std::vector<MenuEntryMetrics> m;
  for (int i = 1; i <= menu.Count(); ++i) {
    const SkinMenuItem& item = menu.Item(i);
    m.push_back({item.kind == kItemSeparator, item.kind == kItemSubmenu,
                 item.kind == kItemSeparator ? 0 : MenuTextExtent(item.text)});
  }
  return m;
}
}  // namespace

// Before every slot, init builds an owner window with its own SkinHost and three menus: command_
// holds about_ and help_ as submenus. Every action appends its label to ran_, so a test can check
// which actions ran, and in what order.
class SkinMenuTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> owner_;
  std::unique_ptr<SkinHost> ownerHost_;
  std::unique_ptr<SkinMenu> about_;
  std::unique_ptr<SkinMenu> help_;
  std::unique_ptr<SkinMenu> command_;
  // The actions run so far, in order. Cleared in init.
  QStringList ran_;

 private slots:
  void initTestCase() { SetAnimationTimeScale(0); }

  void init() {
    // Both delays are set to a minute so that no hover opens or switches a submenu unless a test
    // sets shorter timings.
    SkinMenu::SetTimings({60000, 60000});  // no hover opens unless a test asks
    ran_.clear();
    owner_ = std::make_unique<QWidget>();
    owner_->setGeometry(100, 100, 400, 250);
    ownerHost_ = std::make_unique<SkinHost>();
    HostOptions options;
    options.styleFlags = kStyleStandard | kStyleMenu;
    ownerHost_->Attach(owner_.get(), options);
    owner_->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));

    // about_ has five commands, each drawn with the glow effect and recording its own text when
    // run.
    about_ = std::make_unique<SkinMenu>();
    for (const char* t : {"关于本软件", "查看教程", "检测更新", "官方网站", "创建桌面图标"}) {
      const QString text = QString::fromUtf8(t);
      about_->AddCommand(text, QByteArray(), [this, text] { ran_ << text; }, kDefaultMenuTextColour, kEffectGlow);
    }
    help_ = std::make_unique<SkinMenu>();
    help_->AddCommand(QStringLiteral("帮助一"), QByteArray(), [this] { ran_ << QStringLiteral("帮助一"); });
    command_ = std::make_unique<SkinMenu>();
    // Item order in command_: 1 icon command, 2 mnemonic command, 3 submenu about_, 4 submenu
    // help_, 5 disabled item, 6 separator, 7 exit command. Tests below rely on these indices.
    command_->AddCommand(QStringLiteral("设置皮肤"), skintest::SolidPng(QSize(16, 16), Qt::red),
                         [this] { ran_ << QStringLiteral("设置皮肤"); }, kDefaultMenuTextColour, kEffectGlow);
    command_->AddCommand(QStringLiteral("剪切(&T)"), QByteArray(), [this] { ran_ << QStringLiteral("剪切"); });
    command_->AddSubmenu(QStringLiteral("关于"), QByteArray(), about_->Handle(), SkinColour(0xFF8080, 255));
    command_->AddSubmenu(QStringLiteral("帮助"), QByteArray(), help_->Handle());
    // A disabled item that still has an action. Tests check that this action never runs.
    command_->AddItem({.text = QStringLiteral("不可用"),
                       .state = kItemDisabled,
                       .action = MenuAction([this] { ran_ << QStringLiteral("不可用"); })});
    command_->AddSeparator();
    command_->AddCommand(QStringLiteral("退出本软件"), QByteArray(), [this] { ran_ << QStringLiteral("退出"); },
                         SkinColour(0x0000FF, 210), kEffectGlow);
  }

  // Restores the default timings, then destroys command_ before the menus its submenu items refer
  // to by handle, and finally checks that no popup outlived the test.
  void cleanup() {
    SkinMenu::SetTimings(MenuTimings());
    command_.reset();
    help_.reset();
    about_.reset();
    ownerHost_.reset();
    owner_.reset();
    QCOMPARE(OpenCount(), 0);
  }

  void entriesAndHandles() {
    SkinMenu menu;
    menu.AddCommand(QStringLiteral("一"), QByteArray(), [] {});
    menu.AddSeparator();
    menu.AddCommand(QStringLiteral("二"), QByteArray(), [] {});
    QCOMPARE(menu.Count(), 3);
    // Indices run from 1 to Count. Both 0 and Count + 1 are rejected, and the menu is left
    // unchanged.
    QVERIFY(!menu.RemoveItem(0));
    QVERIFY(!menu.RemoveItem(menu.Count() + 1));
    QCOMPARE(menu.Count(), 3);
    // Removing the separator at 2 moves the second command up to index 2.
    QVERIFY(menu.RemoveItem(2));
    QCOMPARE(menu.Count(), 2);
    QCOMPARE(menu.ItemText(2), QStringLiteral("二"));
    // AddCommand called without a colour or effect falls back to the default text colour and no
    // effect.
    QCOMPARE(menu.Item(1).textColour, kDefaultMenuTextColour);
    QCOMPARE(menu.Item(1).effect, kEffectNone);
    QVERIFY(menu.Handle() != command_->Handle());
    QCOMPARE(SkinMenu::FromHandle(about_->Handle()), about_.get());
    // A submenu item's action carries the submenu's handle.
    QCOMPARE(command_->Item(3).action.Value(), about_->Handle());
    SkinMenu copy;
    // CopyFrom gives copy its own items: renaming copy's first item leaves command_'s item as it
    // was.
    copy.CopyFrom(*command_);
    QCOMPARE(copy.Count(), command_->Count());
    copy.SetItemText(1, QStringLiteral("改"));
    QCOMPARE(command_->ItemText(1), QStringLiteral("设置皮肤"));
    menu.SetMinimumWidth(30);
    // Clear also resets the minimum width to 0.
    menu.Clear();
    QCOMPARE(menu.Count(), 0);
    QCOMPARE(menu.MinimumWidth(), 0);
    const int handle = menu.Handle();
    {
      SkinMenu gone;
      // A menu's handle resolves through FromHandle while the menu exists; menu's handle, taken
      // earlier, still resolves after the inner block.
      QVERIFY(SkinMenu::FromHandle(gone.Handle()));
    }
    QVERIFY(SkinMenu::FromHandle(handle));
  }

  void popupSizePlaceAndProperties() {
    const auto metrics = MetricsOf(*command_);
    const QSize size(MenuWidth(metrics, 0), MenuHeight(metrics));
    // Six non-separator entries at 22 px each, plus 3 for the separator, plus 16: 16 + 132 + 3 =
    // 151.
    QCOMPARE(size.height(), 16 + 22 * 6 + 3);
    int widest = 0;
    for (const auto& m : metrics) widest = std::max(widest, m.textExtent);
    // The width is the widest text extent plus 50 plus 15.
    QCOMPARE(size.width(), widest + 50 + 15);

    Chain chain;
    // PopupAt returns only after the whole tree has closed, so the checks run inside the chain
    // step. The step ends the popup with Escape, and the chain is started before PopupAt.
    chain.Then("check", [&] {
      QWidget* root = Popup(0);
      QVERIFY(root);
      // With explicit coordinates, (150, 160) becomes the popup's top-left as given.
      QCOMPARE(root->geometry(), QRect(QPoint(150, 160), size));
      QCOMPARE(root->objectName(), QStringLiteral("Ex_DirectUI"));
      QCOMPARE(root->windowTitle(), QStringLiteral("Ex_DirectUI_Menu"));
      QCOMPARE(root->property("Ex_Wnd_Flags").toInt(), 1);
      QCOMPARE(root->property("Ex_DirectUI_Host").value<QObject*>(), root);
      const auto entries = Entries(root);
      QCOMPARE(int(entries.size()), 7);
      const auto rects = MenuEntryRects(metrics, size.width());
      // The separator is an entry as well (seven in all), and each entry's rect matches
      // MenuEntryRects for the popup's width.
      for (size_t i = 0; i < entries.size(); ++i) QCOMPARE(entries[i]->Rect(), rects[i]);
      QCOMPARE(entries[0]->Type(), int(kTypeMenuEntry));
      QTest::keyClick(root, Qt::Key_Escape);
    });
    chain.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(OpenCount(), 0);
    QVERIFY(ran_.isEmpty());
  }

  void rootMenuAtTheCursor_data() {
    QTest::addColumn<QPoint>("fromBottomRight");  // cursor offset from the work area's bottom-right
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("above");
    QTest::newRow("room on both sides") << QPoint(-500, -400) << false << false;
    QTest::newRow("right edge") << QPoint(-20, -400) << true << false;
    QTest::newRow("bottom edge") << QPoint(-500, -20) << false << true;
    QTest::newRow("corner") << QPoint(-20, -20) << true << true;
  }
  void rootMenuAtTheCursor() {
    QFETCH(QPoint, fromBottomRight);
    QFETCH(bool, left);
    QFETCH(bool, above);
    const QRect work = WorkArea();
    // The work area's bottom-right is taken as x + width and y + height, one past its last pixel,
    // and the row's offset is added to it.
    const QPoint cursor = QPoint(work.x() + work.width(), work.y() + work.height()) + fromBottomRight;
    QCursor::setPos(cursor);
    const auto metrics = MetricsOf(*command_);
    const QSize size(MenuWidth(metrics, 0), MenuHeight(metrics));
    // Without room on the right, the menu moves left by its own width. Without room below, its top
    // becomes cursor.y + 5 - height. For the corner row with height 151, the top is bottom - 20 +
    // 5 - 151.
    QPoint expected = cursor;
    if (left) expected.rx() -= size.width();
    if (above) expected.ry() += 5 - size.height();
    QRect seen;
    Chain chain;
    chain.Then("look", [&] {
      // Closing the root ends PopupAt, and the geometry was taken before that.
      seen = Popup(0)->geometry();
      Popup(0)->close();
    });
    chain.Start();
    command_->PopupAt(owner_.get());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(seen.topLeft(), expected);
  }

  // The action runs while the tree is still there: the root's close is
  // posted and handled afterwards.
  void actionRunsBeforeTheCloseIsHandled() {
    // Notes when the root gets a Close event. It returns false so the close still goes ahead.
    struct CloseWatch : QObject {
      bool seen = false;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close) seen = true;
        return false;
      }
    } watch;
    // The QPointer becomes null once the root widget is deleted, which the final check relies on.
    QPointer<QWidget> root;
    bool rootAlive = false, rootVisible = true, closeSeenDuringAction = true;
    int runs = 0;
    SkinMenu menu;
    // The action records the root's state at the moment it runs, before the posted close is
    // handled.
    menu.AddCommand(QStringLiteral("运行"), QByteArray(), [&] {
      ++runs;
      rootAlive = !root.isNull();
      rootVisible = root && root->isVisible();
      closeSeenDuringAction = watch.seen;
    });
    Chain chain;
    chain.Then("click", [&] {
      root = Popup(0);
      root->installEventFilter(&watch);
      ClickEntry(root, QStringLiteral("运行"));
    });
    chain.Start();
    menu.PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(runs, 1);
    QVERIFY(rootAlive);               // the tree still existed while the action ran,
    QVERIFY(!rootVisible);            // its clicked window hidden,
    QVERIFY(!closeSeenDuringAction);  // the root's close not yet handled
    QVERIFY(watch.seen);
    QVERIFY(root.isNull());           // and gone once PopupAt returned
  }

  void hoverOpensTheSubmenuAfter500ms() {
    // The default timings apply here, so the hover delay is the one the slot's name gives.
    SkinMenu::SetTimings(MenuTimings());
    QElapsedTimer clock;
    qint64 openedAfter = -1;
    Chain chain;
    chain.Then("hover 关于", [&] {
      HoverEntry(Popup(0), QStringLiteral("关于"));
      clock.start();
    });
    chain.When(
        "submenu open", [] { return OpenCount() == 2; },
        [&] {
          openedAfter = clock.elapsed();
          Popup(0)->close();
        });
    chain.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    // The lower bound of 450 leaves 50 ms of timer slack below the 500 ms in the slot's name.
    QVERIFY2(openedAfter >= 450, qPrintable(QString::number(openedAfter)));
  }

  void clickOpensTheSubmenuAtOnceAndEscapeClosesOnlyIt() {
    QRect rootRect;
    QRect entryRect;
    Chain chain;
    chain.Then(
        "click 关于",
        [&] {
          rootRect = Popup(0)->geometry();
          // The rects are read before the click, because the submenu's place is worked out from
          // the root rect and the entry rect.
          entryRect = Entry(Popup(0), QStringLiteral("关于"))->Rect();
          ClickEntry(Popup(0), QStringLiteral("关于"));
        },
        true);
    chain.When("submenu open", [] { return OpenCount() == 2; }, [&] {
      QWidget* root = Popup(0);
      QWidget* sub = Popup(1);
      const auto metrics = MetricsOf(*about_);
      const QSize size(MenuWidth(metrics, 0), MenuHeight(metrics));
      QCOMPARE(sub->geometry(), QRect(PlaceSubmenu(rootRect, entryRect, size, WorkArea()).topLeft, size));
      // The same place written out: the submenu's left edge overlaps the root's right edge by 10
      // px, and its top is 7 px above the entry's top.
      QCOMPARE(sub->geometry().topLeft(), QPoint(rootRect.x() + rootRect.width() - 10, rootRect.y() + entryRect.y() - 7));
      // The root points to its open submenu and to the entry that opened it, and the submenu
      // points back to the root.
      QCOMPARE(root->property("Ex_DirectUI_Sub").value<QObject*>(), sub);
      QCOMPARE(root->property("Ex_DirectUI_Act").value<QObject*>(), Entry(root, QStringLiteral("关于")));
      QCOMPARE(sub->property("Ex_DirectUI_Host").value<QObject*>(), root);
      MenuEntry* act = Entry(root, QStringLiteral("关于"));
      QVERIFY(act->IsHot());
      // The entry that opened the submenu stays hot and is drawn in the hot text colour.
      QCOMPARE(act->CurrentTextColour(), 0xF0FFFFFFu);
      // A submenu placed to the right collapses to the left when closing; compare the left-placed
      // case further down.
      QCOMPARE(SkinHost::Of(sub)->CloseAnimation(), kCloseCollapseLeft);
      // Escape in the submenu closes that submenu only. The root closes on the second Escape.
      QTest::keyClick(sub, Qt::Key_Escape);
    });
    chain.When("only the submenu closed", [] { return OpenCount() == 1; }, [&] {
      QVERIFY(Popup(0)->isVisible());
      QTest::keyClick(Popup(0), Qt::Key_Escape);
    });
    chain.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QVERIFY(ran_.isEmpty());
  }

  // From an open submenu's entry to another entry of the parent: the submenu
  // closes one hover delay later, the other opens one re-check delay after that.
  void movingToAnotherEntrySwitchesSubmenus() {
    // A hover delay of 150 ms and a re-check delay of 100 ms. The bounds below allow 10 ms of
    // slack: closed at 140 ms or later, the other submenu open at closedAt + 90 or later.
    SkinMenu::SetTimings({150, 100});
    QElapsedTimer clock;
    qint64 closedAt = -1;
    qint64 otherOpenAt = -1;
    Chain chain;
    chain.Then("click 关于", [&] { ClickEntry(Popup(0), QStringLiteral("关于")); }, true);
    chain.When("关于 open", [] { return OpenCount() == 2 && Entry(Popup(1), QStringLiteral("查看教程")); }, [&] {
      HoverEntry(Popup(0), QStringLiteral("帮助"));
      clock.start();
    });
    // The 关于 submenu closes on its own one hover delay after the pointer moves to 帮助.
    chain.When(
        "关于 closed", [] { return OpenCount() == 1; }, [&] { closedAt = clock.elapsed(); });
    chain.When("帮助 open", [] { return OpenCount() == 2 && Entry(Popup(1), QStringLiteral("帮助一")); },
               [&] {
                 otherOpenAt = clock.elapsed();
                 // A click on another submenu entry switches at once.
                 ClickEntry(Popup(0), QStringLiteral("关于"));
               },
               true);
    chain.When("关于 again", [] { return OpenCount() == 2 && Entry(Popup(1), QStringLiteral("查看教程")); },
               [&] { ClickEntry(Popup(1), QStringLiteral("检测更新")); });
    chain.Start(8000);
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QVERIFY2(closedAt >= 140, qPrintable(QString::number(closedAt)));
    QVERIFY2(otherOpenAt >= closedAt + 90, qPrintable(QString::number(otherOpenAt)));
    // Opening and switching submenus runs no action; only the final click on a leaf entry does.
    QCOMPARE(ran_, QStringList{QStringLiteral("检测更新")});
  }

  // Back on the open submenu before the delay: it stays open.
  void returningToTheSubmenuKeepsIt() {
    // Both delays are 80 ms. After 250 ms both would have run, had the switch gone ahead.
    SkinMenu::SetTimings({80, 80});
    QElapsedTimer clock;
    Chain chain;
    chain.Then("click 关于", [&] { ClickEntry(Popup(0), QStringLiteral("关于")); }, true);
    chain.When("open", [] { return OpenCount() == 2; }, [&] {
      HoverEntry(Popup(0), QStringLiteral("帮助"));
      // The pointer goes back onto the open submenu before the hover delay runs out, which cancels
      // the pending switch to 帮助.
      HoverEntry(Popup(1), QStringLiteral("官方网站"));
      clock.start();
    });
    chain.When("both delays passed", [&] { return clock.elapsed() > 250; }, [&] {
      QCOMPARE(OpenCount(), 2);
      QVERIFY(Entry(Popup(1), QStringLiteral("官方网站")));
      QVERIFY(Entry(Popup(0), QStringLiteral("关于"))->IsHot());
      Popup(0)->close();
    });
    chain.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
  }

  void clickOutsideClosesTheTreeWithoutAction() {
    Chain chain;
    chain.Then("click 关于", [&] { ClickEntry(Popup(0), QStringLiteral("关于")); }, true);
    chain.When("open", [] { return OpenCount() == 2; }, [&] {
      // A press on the owner, outside both menus, goes to the open menu first.
      QTest::mouseClick(owner_->windowHandle(), Qt::LeftButton, {}, QPoint(20, 200));
    });
    chain.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    // The click outside closes the whole tree, and no action runs.
    QCOMPARE(OpenCount(), 0);
    QVERIFY(ran_.isEmpty());
  }

  // A disabled entry never becomes hot or hovered, ignores clicks, and keeps the normal text
  // colour.
  void disabledEntryIgnoresTheMouse() {
    Chain chain;
    chain.Then("click the disabled entry", [&] {
      MenuEntry* e = Entry(Popup(0), QStringLiteral("不可用"));
      QVERIFY(!e->IsEnabled());
      QTest::mouseMove(Popup(0), e->Rect().center());
      QVERIFY(!e->IsHot());
      QCOMPARE(SkinHost::Of(Popup(0))->Hovered(), nullptr);
      QTest::mouseClick(Popup(0), Qt::LeftButton, {}, e->Rect().center());
      QCOMPARE(e->CurrentTextColour(), kDefaultMenuTextColour);  // drawn like a normal entry
    });
    chain.When("still open", [] { return OpenCount() == 1; }, [] { QTest::keyClick(Popup(0), Qt::Key_Escape); });
    chain.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QVERIFY(ran_.isEmpty());
  }

  void keyboard_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("ran");
    // T is the mnemonic marked in 剪切(&T). Tab focuses the first entry and a second Tab the next;
    // Return or Space then runs the focused entry.
    QTest::newRow("mnemonic letter") << QList<int>{Qt::Key_T} << QStringLiteral("剪切");
    QTest::newRow("Tab then Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << QStringLiteral("设置皮肤");
    QTest::newRow("Tab twice then Space") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}
                                          << QStringLiteral("剪切");
  }
  void keyboard() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, ran);
    Chain chain;
    chain.Then("keys", [&] {
      for (int k : keys) {
        // The check on Popup(0) stops sending keys once an earlier key has run an action and
        // closed the tree.
        if (Popup(0)) QTest::keyClick(Popup(0), Qt::Key(k));
      }
    });
    chain.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(ran_, QStringList{ran});
  }

  // The owner's control under the cursor becomes its focused control while
  // the menu is open; command numbers go to the owner's host with it.
  void ownerControlAndCommandNumbers() {
    SkinMenu menu;
    // With commandMode 1 the action is a number, not a callable. Clicking the entry sends 67 to
    // the owner host's command handler, and the source is the owner's focused control.
    menu.AddItem({.text = QStringLiteral("复制(&C)"), .commandMode = 1, .action = MenuAction(67)});
    SkinControl* button = ownerHost_->CaptionButton(kStyleMenu);
    // The cursor is put on the owner's menu button, so that control becomes the owner's focused
    // control while the menu is open.
    QCursor::setPos(owner_->mapToGlobal(button->Rect().center()));
    std::vector<std::pair<int, SkinControl*>> commands;
    ownerHost_->SetCommandHandler([&](QWidget*, int command, SkinControl* source) { commands.emplace_back(command, source); });
    Chain chain;
    chain.Then("look and click", [&] {
      QCOMPARE(ownerHost_->Focused(), button);
      QCOMPARE(Popup(0)->property("Ex_DirectUI_Event").value<QObject*>(), button);
      ClickEntry(Popup(0), QStringLiteral("复制(&C)"));
    });
    chain.Start();
    menu.PopupAt(owner_.get());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(int(commands.size()), 1);
    QCOMPARE(commands.at(0).first, 67);
    QCOMPARE(commands.at(0).second, button);
  }

  // The menu button is the owner's focused control while its menu is open,
  // and only then: afterwards it is drawn unlit and Return does not open the
  // menu again.
  void menuButtonIsFocusedOnlyWhileItsMenuIsOpen() {
    SkinControl* button = ownerHost_->CaptionButton(kStyleMenu);
    const QRect face = button->Rect();
    // A snapshot of the button drawn unlit, taken before any hover or focus, for comparison at the
    // end.
    const QImage unlit = ownerHost_->Buffer().copy(face);
    int opened = 0;
    ownerHost_->SetClickHandler([&](QWidget*, SkinControl* c, qintptr, qintptr, int type) {
      if (type != kTypeCaptionButton || !c || c->Id() != kStyleMenu) return;
      ++opened;
      // The menu is opened from inside the click handler, so this PopupAt runs nested within the
      // owner's mouse handling.
      command_->PopupAt(owner_.get());
    });
    QCursor::setPos(owner_->mapToGlobal(face.center()));
    bool focusedWhileOpen = false;
    Chain chain;
    chain.When("menu", [] { return OpenCount() == 1; }, [&] {
      focusedWhileOpen = ownerHost_->Focused() == button;
      QTest::keyClick(Popup(0), Qt::Key_Escape);
    });
    chain.Start();
    QTest::mouseMove(owner_.get(), face.center());
    QTest::mouseClick(owner_.get(), Qt::LeftButton, {}, face.center());
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
    QCOMPARE(opened, 1);
    QVERIFY(focusedWhileOpen);
    QVERIFY(ownerHost_->Focused() != button);
    // The pointer moved onto the menu meanwhile, so the owner still holds a hovered control.
    // Delivering the leave clears it, and the face can then match the unlit snapshot.
    ownerHost_->DeliverMouseLeave();  // the pointer went to the menu meanwhile
    QCOMPARE(ownerHost_->Buffer().copy(face), unlit);
    // Should a menu open all the same, it is closed again.
    Chain guard;
    // Should Return open the menu after all, this guard closes it so the test cannot hang; opened
    // staying at 1 is the actual check.
    guard.When("a menu opened again", [] { return OpenCount() == 1; }, [] { Popup(0)->close(); });
    guard.Start(500);
    QTest::keyClick(owner_.get(), Qt::Key_Return);
    QCOMPARE(opened, 1);
  }

  // A press in the menu's fully transparent shadow margin is a press on what
  // lies below: the tree closes and the press goes on, except that a second
  // click on the control that opened the menu only closes it.
  void pressInTheTransparentMarginGoesBelow() {
    // A probe at 100..160 by 80..120 on the owner, used to see where a press in the margin ends
    // up.
    auto* probe = new skintest::Probe(ownerHost_.get(), QRect(100, 80, 60, 40));
    SkinControl* button = ownerHost_->CaptionButton(kStyleMenu);
    int clicks = 0;
    ownerHost_->SetClickHandler([&](QWidget*, SkinControl*, qintptr, qintptr, int) { ++clicks; });
    // On the menu button: the menu opens at the cursor, over the button.
    QCursor::setPos(owner_->mapToGlobal(button->Rect().center()));
    Chain again;
    again.When("menu", [] { return OpenCount() == 1; }, [&] {
      // Popup point (2, 2) lies in the fully transparent shadow margin.
      QVERIFY(SkinHost::Of(Popup(0))->IsClearAt(QPoint(2, 2)));
      QTest::mouseClick(Popup(0), Qt::LeftButton, {}, QPoint(2, 2));
    });
    again.Start(2000);
    command_->PopupAt(owner_.get());
    QVERIFY2(again.Ok(), qPrintable(again.Report()));
    QCOMPARE(OpenCount(), 0);
    // The menu opened over its own button, so the margin press lands on that button. A second
    // press on the opener only closes the menu: no click and no press on the probe.
    QCOMPARE(clicks, 0);
    QCOMPARE(probe->Count(kInputLeftPress), 0);
    // Over another control of the owner: it gets the press.
    const QPoint over = owner_->mapToGlobal(QPoint(110, 90));
    Chain below;
    below.When("menu", [] { return OpenCount() == 1; }, [&] {
      QTest::mouseClick(Popup(0), Qt::LeftButton, {}, QPoint(2, 2));
    });
    below.Start(2000);
    // The popup is placed 2 px up and left of the owner point (110, 90), so popup point (2, 2)
    // lies over the probe, which then gets the press.
    command_->PopupAt(owner_.get(), over.x() - 2, over.y() - 2);
    QVERIFY2(below.Ok(), qPrintable(below.Report()));
    QCOMPARE(probe->Count(kInputLeftPress), 1);
    QVERIFY(ran_.isEmpty());
  }

  void submenuOpensLeftWithoutRoom() {
    const QRect work = WorkArea();
    // The root popup starts 160 px from the work area's right edge. It fits there, but a submenu
    // placed to its right would not.
    const int x = work.x() + work.width() - 160;
    QRect rootRect;
    Chain chain;
    chain.Then(
        "click 关于",
        [&] {
          rootRect = Popup(0)->geometry();
          ClickEntry(Popup(0), QStringLiteral("关于"));
        },
        true);
    chain.When("open", [] { return OpenCount() == 2; }, [&] {
      QWidget* sub = Popup(1);
      // Placed to the left, the submenu overlaps the root's left edge by 10 px: x = root.x - width
      // + 10. It then collapses to the right on close.
      QCOMPARE(sub->geometry().x(), rootRect.x() - sub->width() + 10);
      QCOMPARE(SkinHost::Of(sub)->CloseAnimation(), kCloseCollapseRight);
      Popup(0)->close();
    });
    chain.Start();
    command_->PopupAt(owner_.get(), x, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
  }

  void entryLooks() {
    SkinMenu menu;
    // An explicit text colour in ARGB order; the entry reports it unchanged while not hot.
    menu.AddCommand(QStringLiteral("普通"), QByteArray(), [] {}, 0xD2FF0000, kEffectGlow);
    menu.AddItem({.text = QStringLiteral("已选"), .state = kItemChecked});
    // Bytes that do not decode as an image leave the entry without an icon, and the popup still
    // opens.
    menu.AddCommand(QStringLiteral("坏图标"), QByteArray("not an image"), [] {});
    menu.AddSeparator();
    Chain chain;
    chain.Then("look", [&] {
      QWidget* root = Popup(0);
      MenuEntry* normal = Entry(root, QStringLiteral("普通"));
      QCOMPARE(normal->CurrentTextColour(), 0xD2FF0000u);
      QVERIFY(Entry(root, QStringLiteral("已选"))->HasIcon());
      QVERIFY(!Entry(root, QStringLiteral("坏图标"))->HasIcon());
      const QImage before = SkinHost::Of(root)->Buffer();
      // Icon column, background, transparent corner, soft shadow.
      QVERIFY(skintest::Near(PixelOf(before, 20, 70), qRgb(0xD1, 0xE4, 0xEC), 3));
      // Below the separator (rows 74..76) and above the outline (row h - 7).
      QCOMPARE(root->height(), 16 + 3 * 22 + 3);
      QVERIFY(skintest::Near(PixelOf(before, root->width() / 2, 77), qRgba(255, 255, 255, 0xEA), 2));
      // The corner pixel is fully transparent. Point (4, 40) lies in the shadow, with an alpha
      // above 0 and below 0x40.
      QCOMPARE(qAlpha(PixelOf(before, 0, 0)), 0);
      const int shadow = qAlpha(PixelOf(before, 4, 40));
      QVERIFY2(shadow > 0 && shadow < 0x40, qPrintable(QString::number(shadow)));
      QTest::mouseMove(root, normal->Rect().center());
      QVERIFY(normal->IsHot());
      QCOMPARE(normal->CurrentTextColour(), 0xF0FFFFFFu);
      const QImage hot = SkinHost::Of(root)->Buffer();
      // 0xE63086C6 over the 0xEAFFFFFF body.
      const QPoint inside = normal->Rect().topLeft() + QPoint(normal->Rect().width() - 6, 4);
      QVERIFY2(skintest::Near(PixelOf(hot, inside.x(), inside.y()), qRgba(0x43, 0x91, 0xCB, 0xFD), 3),
               qPrintable(QString::number(PixelOf(hot, inside.x(), inside.y()), 16)));
      root->close();
    });
    chain.Start();
    menu.PopupAt(owner_.get(), 150, 160);
    QVERIFY2(chain.Ok(), qPrintable(chain.Report()));
  }

  // Entries can change between popups.
  void entriesChangeBetweenPopups() {
    int seen = 0;
    Chain first;
    first.Then("count", [&] {
      seen = int(Entries(Popup(0)).size());
      Popup(0)->close();
    });
    first.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QCOMPARE(seen, 7);
    // Removes item 7, the exit command. A separator and a new command are then added, for 8
    // entries in the next popup.
    QVERIFY(command_->RemoveItem(7));
    command_->AddSeparator();
    command_->AddCommand(QStringLiteral("新条目"), QByteArray(), [] {});
    Chain second;
    second.Then("count", [&] {
      seen = int(Entries(Popup(0)).size());
      QVERIFY(Entry(Popup(0), QStringLiteral("新条目")));
      Popup(0)->close();
    });
    second.Start();
    command_->PopupAt(owner_.get(), 150, 160);
    QVERIFY2(second.Ok(), qPrintable(second.Report()));
    QCOMPARE(seen, 8);
  }
};

QTEST_MAIN(SkinMenuTest)
#include "test_skin_menu.moc"
