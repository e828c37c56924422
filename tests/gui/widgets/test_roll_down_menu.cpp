// The roll-down menu repaints only the headers whose look changed; what is
// on screen after every kind of change is what a full paint would draw.
#include <QScreen>
#include <QWheelEvent>
#include <QtTest>
#include <functional>

#include "widgets/roll_down_menu.h"

using marvolt::widgets::RollDownMenu;

namespace {

// Counts Paint events that reach the object it watches; it returns false, so painting still
// happens.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Shown on its own, the way the program sizes it, with a few groups.
struct Shown {
  // The filter is installed last, so the paints made while setting up are not counted.
  Shown() {
    menu.resize(256, 354);
    menu.SetMinimumOpenHeight(180);
    menu.show();
    // If the window never gets exposed, the menu stays without groups.
    if (!QTest::qWaitForWindowExposed(&menu)) return;
    for (int i = 0; i < 3; ++i) menu.AddGroup(QStringLiteral("栏目%1").arg(i));
    menu.SetCurrentGroup(0);
    QCoreApplication::processEvents();
    menu.installEventFilter(&counter);
  }
  // What the screen shows now, after the pending repaints.
  QImage OnScreen() {
    // Pending repaints run first. The screen grab then shows what the partial repaints left, while
    // FreshPaint draws the whole widget anew. Both are converted to RGB32 so they compare by
    // colour.
    QCoreApplication::processEvents();
    return menu.screen()->grabWindow(menu.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage FreshPaint() { return menu.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  RollDownMenu menu;
  PaintCounter counter;
};

// Events are processed after each group, as during a load, so each addition's repaint runs on its
// own instead of merging with the next.
void AddGroups(RollDownMenu& menu, int n) {
  for (int i = 0; i < n; ++i) {
    menu.AddGroup(QStringLiteral("新栏目%1").arg(menu.GroupCount()));
    QCoreApplication::processEvents();
  }
}

// Moves the pointer with no button held onto the centre of the given group's header.
void Hover(RollDownMenu& menu, int group) {
  const QPoint at = menu.HeaderRect(group).center();
  QMouseEvent move(QEvent::MouseMove, at, menu.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&menu, &move);
}

// Uses ScrollOffset as a group index, so the wheel turns over the first header in view; -120 is
// one notch downwards.
void Wheel(RollDownMenu& menu, int delta) {
  const QPointF at = menu.HeaderRect(menu.ScrollOffset()).center();
  QWheelEvent wheel(at, menu.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QCoreApplication::sendEvent(&menu, &wheel);
}

}  // namespace

class RollDownMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void whatIsShownMatchesAFullPaint_data() {
    QTest::addColumn<std::function<void(RollDownMenu&)>>("change");
    using Change = std::function<void(RollDownMenu&)>;
    QTest::newRow("a group added") << Change([](RollDownMenu& m) { AddGroups(m, 1); });
    QTest::newRow("headers begin to scroll") << Change([](RollDownMenu& m) { AddGroups(m, 12); });
    QTest::newRow("groups added out of sight") << Change([](RollDownMenu& m) { AddGroups(m, 40); });
    QTest::newRow("another group opened") << Change([](RollDownMenu& m) { m.SetCurrentGroup(2); });
    QTest::newRow("a far group opened") << Change([](RollDownMenu& m) {
      AddGroups(m, 30);
      m.SetCurrentGroup(25);
    });
    QTest::newRow("scrolled by the wheel") << Change([](RollDownMenu& m) {
      AddGroups(m, 30);
      Wheel(m, -120);
      Wheel(m, -120);
      Wheel(m, 120);
    });
    QTest::newRow("shown caption renamed") << Change([](RollDownMenu& m) { m.SetGroupCaption(1, "改名"); });
    QTest::newRow("open group removed") << Change([](RollDownMenu& m) { m.RemoveGroup(0); });
    QTest::newRow("group inserted") << Change([](RollDownMenu& m) { m.InsertGroup(1, "插入"); });
    // Groups are removed from the end until the headers fit, so the last removal is the one that
    // stops the scrolling.
    QTest::newRow("last scrolling group removed") << Change([](RollDownMenu& m) {
      AddGroups(m, 8);
      QCoreApplication::processEvents();
      while (m.HeadersOverflow()) m.RemoveGroup(m.GroupCount() - 1);
    });
    QTest::newRow("hovered and left") << Change([](RollDownMenu& m) {
      Hover(m, 1);
      QCoreApplication::processEvents();
      Hover(m, 2);
      QCoreApplication::processEvents();
      // A Leave event ends the hover on group 2.
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(&m, &leave);
    });
    QTest::newRow("all groups removed, others added") << Change([](RollDownMenu& m) {
      m.RemoveAllGroups();
      QCoreApplication::processEvents();
      AddGroups(m, 20);
      m.SetCurrentGroup(0);
    });
  }
  void whatIsShownMatchesAFullPaint() {
    QFETCH(std::function<void(RollDownMenu&)>, change);
    Shown s;
    QVERIFY(s.menu.isVisible());
    // Comparing before the change as well rules out a mismatch that was there from the start.
    QCOMPARE(s.OnScreen(), s.FreshPaint());
    change(s.menu);
    QCOMPARE(s.OnScreen(), s.FreshPaint());
  }

  // Loading many sections adds group after group and lets messages run
  // after each: once the headers scroll, a group added below the last
  // header in view changes nothing on screen.
  void groupsAddedOutOfSightAreNotRepainted() {
    Shown s;
    // Twenty more groups are enough to make the headers scroll at this size.
    AddGroups(s.menu, 20);
    QVERIFY(s.menu.HeadersOverflow());
    s.counter.paints = 0;
    AddGroups(s.menu, 100);
    // Each of the 100 groups lands below the last header in view, so no paint at all is expected.
    QCOMPARE(s.counter.paints, 0);
    QCOMPARE(s.OnScreen(), s.FreshPaint());
    // Opening another group repaints, once.
    s.counter.paints = 0;
    s.menu.SetCurrentGroup(1);
    QCoreApplication::processEvents();
    // Opening a group must cost exactly one paint, not one per header.
    QCOMPARE(s.counter.paints, 1);
  }
};

QTEST_MAIN(RollDownMenuTest)
#include "test_roll_down_menu.moc"
