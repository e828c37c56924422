// Input routing of SkinHost: hover, press and click, keyboard focus and
// mnemonics, caption buttons, dragging and resizing, tool tips.
#include <QToolTip>
#include <QtTest>

#include "skin/skin_animation.h"
#include "skin/skin_events.h"
#include "skin/skin_geometry.h"
#include "skin_test_support.h"

using namespace marvolt::skin;
using skintest::MakeHosted;
using skintest::Probe;

namespace {
// Records every call the host makes to its click handler as a (control, type) pair, in call order,
// so tests can check how many clicks happened, on which control and with which type argument.
struct Clicks {
  std::vector<std::pair<SkinControl*, int>> seen;  // control, type
  SkinHost::ControlHandler Handler() {
    // The lambda captures this, so the Clicks object has to stay alive while the host can still
    // call the handler. Each test keeps it on the stack next to the host for that reason.
    return [this](QWidget*, SkinControl* c, qintptr, qintptr, int type) { seen.emplace_back(c, type); };
  }
};
}  // namespace

// Each slot builds its own window and host through MakeHosted. Probes are parented to the host, so
// they need no cleanup here.
class SkinInputTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before any slot. Every test below relies on animation time being scaled to zero for
  // the whole run.
  void initTestCase() { SetAnimationTimeScale(0); }

  // A click needs the press and the release over the same control. Pressed() is cleared on release
  // either way.
  void clickOnlyOnReleaseOverThePressedControl() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new Probe(h.host.get(), QRect(20, 40, 60, 30));
    auto* b = new Probe(h.host.get(), QRect(120, 40, 60, 30));
    Clicks clicks;
    h.host->SetClickHandler(clicks.Handler());
    QWidget* w = h.window.get();

    // The move comes before the press so that a is already hovered when the button goes down; the
    // press makes a the pressed control.
    QTest::mouseMove(w, QPoint(30, 50));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(30, 50));
    QCOMPARE(h.host->Pressed(), a);
    // Moving off a while the button is held sends a leave to a and at least one enter to b.
    // Pressed stays a until the release.
    QTest::mouseMove(w, QPoint(130, 50));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(130, 50));
    QCOMPARE(a->Count(kEventClick), 0);
    QVERIFY(clicks.seen.empty());
    // The leave is the last event a recorded, so nothing resembling a click reached it after the
    // release over b.
    QCOMPARE(a->events.back(), int(kEventMouseLeave));
    QVERIFY(b->Count(kEventMouseEnter) >= 1);
    QCOMPARE(h.host->Pressed(), nullptr);
    QCOMPARE(h.host->Hovered(), b);

    // Pressed and released over the same control: a click, with the handler.
    a->Clear();
    // The pointer goes back over a first, so both the press and the release of mouseClick land on
    // it.
    QTest::mouseMove(w, QPoint(30, 50));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(30, 50));
    QCOMPARE(a->Count(kEventClick), 1);
    QCOMPARE(int(clicks.seen.size()), 1);
    QCOMPARE(clicks.seen[0].first, a);
    // The click handler's type argument for these probes is expected to be 99.
    QCOMPARE(clicks.seen[0].second, 99);
    // The press gave it the focus: 10241 to the old one, 10240 to it.
    QCOMPARE(h.host->Focused(), a);
  }

  // Hover tracking, the enter and leave handlers, and how a window-level Leave clears the hovered
  // control.
  void hoverEntersAndLeaves() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new Probe(h.host.get(), QRect(20, 40, 60, 30));
    int enters = 0, leaves = 0;
    // Adding c == a counts only the calls made for a, so a report about any other control does not
    // change the count.
    h.host->SetMouseEnterHandler([&](QWidget*, SkinControl* c, qintptr, qintptr, int) { enters += c == a; });
    h.host->SetMouseLeaveHandler([&](QWidget*, SkinControl* c, qintptr, qintptr, int) { leaves += c == a; });
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    QTest::mouseMove(h.window.get(), QPoint(30, 50));
    // The second move stays inside a (20..80 by 40..70), so no second enter follows, but
    // pointer-move input is still delivered.
    QTest::mouseMove(h.window.get(), QPoint(40, 55));
    QCOMPARE(a->Count(kEventMouseEnter), 1);
    QVERIFY(a->Count(kInputPointerMove) >= 1);
    QCOMPARE(enters, 1);
    // (200, 150) lies outside a, so a gets its first leave and nothing is hovered.
    QTest::mouseMove(h.window.get(), QPoint(200, 150));
    QCOMPARE(a->Count(kEventMouseLeave), 1);
    QCOMPARE(leaves, 1);
    QCOMPARE(h.host->Hovered(), nullptr);
    // Leaving the window forgets the hovered control.
    QTest::mouseMove(h.window.get(), QPoint(30, 50));
    // A QEvent::Leave sent straight to the window stands for the pointer leaving it. The host
    // answers with a second leave to a, which the pointer had re-entered one line above.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(h.window.get(), &leave);
    QCOMPARE(a->Count(kEventMouseLeave), 2);
    QCOMPARE(h.host->Hovered(), nullptr);
  }

  void disabledAndHiddenControlsAreNotHit() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new Probe(h.host.get(), QRect(20, 40, 60, 30));
    // under spans 10..110 by 30..90, so (30, 50) lies inside both probes.
    auto* under = new Probe(h.host.get(), QRect(10, 30, 100, 60));
    a->SetEnabled(false);
    QCOMPARE(h.host->ControlAt(QPoint(30, 50)), under);
    a->SetEnabled(true);
    // Both rects hold the point. a was created before under and wins once it is enabled again.
    QCOMPARE(h.host->ControlAt(QPoint(30, 50)), a);  // creation order decides
    // Hiding sends kEventHidden once and removes a from hit testing, so the point falls through to
    // under again.
    a->SetVisible(false);
    QCOMPARE(a->Count(kEventHidden), 1);
    QCOMPARE(h.host->ControlAt(QPoint(30, 50)), under);
  }

  void doubleClickIsAPressMarked10086() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new Probe(h.host.get(), QRect(20, 40, 60, 30));
    int routine = 0;
    // The per-control routine for kInputLeftDoubleClick has to run exactly once for one double
    // click.
    a->OnEvent(kInputLeftDoubleClick, [&](SkinControl&, int, qintptr, qintptr) { ++routine; });
    int handler = 0;
    h.host->SetDoubleClickHandler([&](QWidget*, SkinControl*, qintptr, qintptr, int) { ++handler; });
    QTest::mouseDClick(h.window.get(), Qt::LeftButton, {}, QPoint(30, 50));
    // Probe keeps wParams parallel to events, so the index of the first kDoubleClickMark wParam
    // locates the event it came with. That event has to be a left press.
    auto it = std::find(a->wParams.begin(), a->wParams.end(), kDoubleClickMark);
    QVERIFY(it != a->wParams.end());
    QCOMPARE(a->events[size_t(it - a->wParams.begin())], int(kInputLeftPress));
    QCOMPARE(routine, 1);
    QCOMPARE(handler, 1);
  }

  // Focus order is a, a non-focusable probe, b, a hidden probe, c. Tab visits only a, b and c,
  // then wraps.
  void tabWrapsOverFocusableControls() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new Probe(h.host.get(), QRect(10, 40, 30, 20));
    // The trailing false makes this probe non-focusable, so Tab from a skips it.
    new Probe(h.host.get(), QRect(50, 40, 30, 20), QString(), false);  // not focusable
    auto* b = new Probe(h.host.get(), QRect(90, 40, 30, 20));
    auto* hidden = new Probe(h.host.get(), QRect(130, 40, 30, 20));
    hidden->SetVisible(false);
    auto* c = new Probe(h.host.get(), QRect(170, 40, 30, 20));
    std::vector<std::pair<QString, SkinControl*>> log;
    h.host->SetFocusGainedHandler([&](QWidget*, SkinControl* x, qintptr, qintptr, int) { log.emplace_back("in", x); });
    h.host->SetFocusLostHandler([&](QWidget*, SkinControl* x, qintptr, qintptr, int) { log.emplace_back("out", x); });
    QVERIFY(h.host->Focus(a));
    QWidget* w = h.window.get();
    // From a, Tab passes the non-focusable probe and lands on b.
    QTest::keyClick(w, Qt::Key_Tab);
    QCOMPARE(h.host->Focused(), b);
    // From b, Tab passes the hidden probe and lands on c.
    QTest::keyClick(w, Qt::Key_Tab);
    QCOMPARE(h.host->Focused(), c);
    QTest::keyClick(w, Qt::Key_Tab);
    QCOMPARE(h.host->Focused(), a);  // wrapped
    // log[0] is the gain that Focus(a) reported. Each Tab then adds a loss followed by a gain, so
    // log[1] and log[2] are the first Tab's pair.
    QCOMPARE(log[1], std::make_pair(QString("out"), static_cast<SkinControl*>(a)));
    QCOMPARE(log[2], std::make_pair(QString("in"), static_cast<SkinControl*>(b)));
    // b gained focus on the first Tab and lost it on the second, once each.
    QCOMPARE(b->Count(kEventFocusIn), 1);
    QCOMPARE(b->Count(kEventFocusOut), 1);
    // Only focusable, visible, enabled controls take the focus.
    QVERIFY(!h.host->Focus(hidden));
    c->SetEnabled(false);
    QVERIFY(!h.host->Focus(c));
    QCOMPARE(h.host->Focused(), a);
  }

  // One row per key that is expected to click the focused control: Return, keypad Enter and Space.
  void enterAndSpaceClickTheFocusedControl_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void enterAndSpaceClickTheFocusedControl() {
    QFETCH(int, key);
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new Probe(h.host.get(), QRect(10, 40, 30, 20));
    auto* b = new Probe(h.host.get(), QRect(90, 40, 30, 20));
    Clicks clicks;
    h.host->SetClickHandler(clicks.Handler());
    // Focus goes to b, not a, so the click has to follow the focus rather than creation order.
    h.host->Focus(b);
    QTest::keyClick(h.window.get(), Qt::Key(key));
    QCOMPARE(b->Count(kEventClick), 1);
    QCOMPARE(a->Count(kEventClick), 0);
    QCOMPARE(int(clicks.seen.size()), 1);
    QCOMPARE(b->Count(kInputKeyDown), 1);  // the focused control saw the key first
  }

  // Alt plus a letter marked with & in a control's text clicks that control.
  void altMnemonicClicks() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* no = new Probe(h.host.get(), QRect(10, 40, 60, 20), QStringLiteral("否(&N)"));
    auto* yes = new Probe(h.host.get(), QRect(90, 40, 60, 20), QStringLiteral("是(&Y)"));
    // A doubled ampersand is a literal ampersand, so this control has no mnemonic and Mnemonic()
    // returns a null QChar.
    auto* amp = new Probe(h.host.get(), QRect(170, 40, 60, 20), QStringLiteral("A && B"));
    QCOMPARE(yes->Mnemonic(), QChar('Y'));
    QCOMPARE(amp->Mnemonic(), QChar());
    // Alt+Y clicks only the control whose text marks Y.
    QTest::keyClick(h.window.get(), Qt::Key_Y, Qt::AltModifier);
    QCOMPARE(yes->Count(kEventClick), 1);
    QCOMPARE(no->Count(kEventClick), 0);
    QTest::keyClick(h.window.get(), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(no->Count(kEventClick), 1);
    // Without Alt a letter is no mnemonic on an ordinary host.
    QTest::keyClick(h.window.get(), Qt::Key_Y);
    QCOMPARE(yes->Count(kEventClick), 1);
    // A disabled control keeps its mnemonic to itself.
    yes->SetEnabled(false);
    QTest::keyClick(h.window.get(), Qt::Key_Y, Qt::AltModifier);
    QCOMPARE(yes->Count(kEventClick), 1);
  }

  // Clicks on each caption button act on the window, and each click also reaches the click handler
  // with type kTypeCaptionButton.
  void captionButtonsActOnTheWindow() {
    HostOptions options;
    // The standard caption set plus a menu button, which the test presses first.
    options.styleFlags = kStyleStandard | kStyleMenu;
    auto h = MakeHosted(QSize(400, 200), options);
    QWidget* w = h.window.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    Clicks clicks;
    h.host->SetClickHandler(clicks.Handler());

    // The menu button reports id 32 and leaves the window as it was.
    const QPoint menu = h.host->CaptionButton(kStyleMenu)->Rect().center();
    QTest::mouseMove(w, menu);
    QTest::mouseClick(w, Qt::LeftButton, {}, menu);
    QCOMPARE(int(clicks.seen.size()), 1);
    QCOMPARE(clicks.seen.back().second, int(kTypeCaptionButton));
    QCOMPARE(clicks.seen.back().first->Id(), 32);
    QVERIFY(w->isVisible());

    const QPoint max = h.host->CaptionButton(kStyleMaximize)->Rect().center();
    QTest::mouseMove(w, max);
    QTest::mouseClick(w, Qt::LeftButton, {}, max);
    QTRY_VERIFY(h.host->IsMaximized());
    // The rect is read again after maximising because the window's size has changed, and the
    // button's place may have changed with it.
    const QPoint restore = h.host->CaptionButton(kStyleMaximize)->Rect().center();
    QTest::mouseMove(w, restore);
    QTest::mouseClick(w, Qt::LeftButton, {}, restore);
    QTRY_VERIFY(!h.host->IsMaximized());

    const QPoint min = h.host->CaptionButton(kStyleMinimize)->Rect().center();
    QTest::mouseMove(w, min);
    QTest::mouseClick(w, Qt::LeftButton, {}, min);
    QTRY_VERIFY(w->isMinimized());
    // Restored so that the close button can be clicked next.
    w->showNormal();

    const QPoint close = h.host->CaptionButton(kStyleClose)->Rect().center();
    QTest::mouseMove(w, close);
    QTest::mouseClick(w, Qt::LeftButton, {}, close);
    QTRY_VERIFY(!w->isVisible());
    // Five clicks in all: menu, maximise, restore, minimise and close.
    QCOMPARE(int(clicks.seen.size()), 5);
    for (const auto& [control, type] : clicks.seen) QCOMPARE(type, int(kTypeCaptionButton));
  }

  void doubleClickOnTheCaptionMaximises() {
    HostOptions options;
    options.styleFlags = kStyleStandard;
    auto h = MakeHosted(QSize(300, 200), options);
    h.window->show();
    // (150, 20) lies in the caption. A double click there maximises, and a second one restores.
    QTest::mouseDClick(h.window.get(), Qt::LeftButton, {}, QPoint(150, 20));
    QVERIFY(h.host->IsMaximized());
    QTest::mouseDClick(h.window.get(), Qt::LeftButton, {}, QPoint(150, 20));
    QVERIFY(!h.host->IsMaximized());
    // (150, 100) is below the caption, so the state stays unmaximised.
    QTest::mouseDClick(h.window.get(), Qt::LeftButton, {}, QPoint(150, 100));  // below the caption
    QVERIFY(!h.host->IsMaximized());
    // Without the maximise flag nothing happens.
    HostOptions plain;
    plain.styleFlags = 2 | 4;
    // A second host whose style lacks the maximise flag; a double click on its caption must not
    // maximise it.
    auto p = MakeHosted(QSize(300, 200), plain);
    p.window->show();
    QTest::mouseDClick(p.window.get(), Qt::LeftButton, {}, QPoint(150, 20));
    QVERIFY(!p.host->IsMaximized());
  }

  // The window manager cannot move it (none runs offscreen): the host drags it.
  void dragByTheBackground() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    new Probe(h.host.get(), QRect(20, 40, 60, 30));
    QWidget* w = h.window.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPoint start = w->pos();
    // (150, 100) is on the background, outside the probe at 20..80 by 40..70. The move of (30, 20)
    // shifts the window by the same amount.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(w, QPoint(180, 120));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(180, 120));
    QCOMPARE(w->pos(), start + QPoint(30, 20));
    // A press on a control does not drag.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(30, 50));
    QTest::mouseMove(w, QPoint(60, 80));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(60, 80));
    QCOMPARE(w->pos(), start + QPoint(30, 20));
    // Not draggable: stays.
    HostOptions fixed;
    // With draggable off, the same background drag leaves the window in place.
    fixed.draggable = false;
    auto f = MakeHosted(QSize(300, 200), fixed);
    f.window->show();
    const QPoint at = f.window->pos();
    QTest::mousePress(f.window.get(), Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(f.window.get(), QPoint(180, 120));
    QTest::mouseRelease(f.window.get(), Qt::LeftButton, {}, QPoint(180, 120));
    QCOMPARE(f.window->pos(), at);
  }

  // Edge resizing: the cursor shape at an edge or corner, growth by the drag amount, and clamping
  // to the minimum track size.
  void resizeAtTheEdgesWhenResizable() {
    HostOptions options;
    options.resizable = true;
    options.styleFlags = kStyleStandard;
    auto h = MakeHosted(QSize(300, 200), options);
    QWidget* w = h.window.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect start = w->geometry();
    // x = 291 in a 300-wide window lies in the right resize band, so the horizontal size cursor
    // shows.
    QTest::mouseMove(w, QPoint(297 - 6, 100));
    QCOMPARE(w->cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(297 - 6, 100));
    // Dragging 40 px right widens the window by 40 and leaves its left, top and height unchanged.
    QTest::mouseMove(w, QPoint(297 - 6 + 40, 100));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(297 - 6 + 40, 100));
    QCOMPARE(w->geometry(), start.adjusted(0, 0, 40, 0));
    // Never below the minimum track size.
    const QPoint corner(w->width() - 8, w->height() - 8);
    QTest::mouseMove(w, corner);
    QCOMPARE(w->cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mousePress(w, Qt::LeftButton, {}, corner);
    // A drag of 1000 px up and left would make the size negative. It is clamped to
    // MinimumTrackSize instead.
    QTest::mouseMove(w, corner - QPoint(1000, 1000));
    QTest::mouseRelease(w, Qt::LeftButton, {}, corner - QPoint(1000, 1000));
    QCOMPARE(w->size(), h.host->MinimumTrackSize());
    // The host's back buffer follows the window's new size.
    QCOMPARE(h.host->Buffer().size(), w->size());
  }

  void toolTipsNameTheCaptionButtons() {
    HostOptions options;
    options.styleFlags = kStyleStandard | kStyleMenu;
    auto h = MakeHosted(QSize(400, 200), options);
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    const QPoint close = h.host->CaptionButton(kStyleClose)->Rect().center();
    // A ToolTip help event is sent straight to the window with local and global positions, so no
    // real hover delay is needed.
    QHelpEvent help(QEvent::ToolTip, close, h.window->mapToGlobal(close));
    QApplication::sendEvent(h.window.get(), &help);
    // QTRY_COMPARE polls, since the tip can appear after the event returns.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("关闭"));
    const QPoint menu = h.host->CaptionButton(kStyleMenu)->Rect().center();
    QHelpEvent help2(QEvent::ToolTip, menu, h.window->mapToGlobal(menu));
    QApplication::sendEvent(h.window.get(), &help2);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("菜单"));
  }

  // The tips show while another window is active too.
  void toolTipsOfAnInactiveWindow() {
    HostOptions options;
    options.styleFlags = kStyleStandard | kStyleMenu;
    auto h = MakeHosted(QSize(400, 200), options);
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    // Another window is shown and activated so that the host's window is inactive while it is
    // hovered.
    QWidget other;
    other.setGeometry(600, 400, 100, 100);
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(!h.window->isActiveWindow());
    // Any tip still shown is hidden first, so only one raised by the hover below can satisfy the
    // compare.
    QToolTip::hideText();
    const QPoint close = h.host->CaptionButton(kStyleClose)->Rect().center();
    // Two moves, the first just left of the button centre, so the pointer arrives on the close
    // button as a change of hover.
    QTest::mouseMove(h.window.get(), close - QPoint(2, 0));
    QTest::mouseMove(h.window.get(), close);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("关闭"));
  }

  // The hook returns 0 to end an event and -1 to let it go through to the host.
  void messageHookEndsEvents() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new Probe(h.host.get(), QRect(20, 40, 60, 30));
    bool block = true;
    h.host->SetMessageHook([&](QWidget*, QEvent* e) {
      // Only presses are blocked, and only while block is set.
      return block && e->type() == QEvent::MouseButtonPress ? 0 : -1;
    });
    QTest::mousePress(h.window.get(), Qt::LeftButton, {}, QPoint(30, 50));
    // The blocked press never reached hit testing, so nothing is pressed.
    QCOMPARE(h.host->Pressed(), nullptr);
    // The release passes the hook, but with no pressed control it clicks nothing.
    QTest::mouseRelease(h.window.get(), Qt::LeftButton, {}, QPoint(30, 50));
    block = false;
    QTest::mousePress(h.window.get(), Qt::LeftButton, {}, QPoint(30, 50));
    QCOMPARE(h.host->Pressed(), a);
    QTest::mouseRelease(h.window.get(), Qt::LeftButton, {}, QPoint(30, 50));
  }

  // PostControlEvent queues the event instead of delivering it during the call.
  void postedEventsArriveLater() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new Probe(h.host.get(), QRect(20, 40, 60, 30));
    h.host->PostControlEvent(a, 5000, 1, 2);
    // Nothing has arrived yet; QTRY_COMPARE spins the event loop until the posted event shows up
    // once.
    QCOMPARE(a->Count(5000), 0);
    QTRY_COMPARE(a->Count(5000), 1);
  }
};

QTEST_MAIN(SkinInputTest)
#include "test_skin_input.moc"
