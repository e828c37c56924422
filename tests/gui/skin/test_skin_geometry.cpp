// Layout rules of the skinned layer: colours, caption buttons, size limits,
// regions, menu sizes and placement, message box layout, animation steps.
#include <QtTest>

#include "skin/skin_animation.h"
#include "skin/skin_colour.h"
#include "skin/skin_geometry.h"

using namespace marvolt::skin;

using Rects = QList<QRect>;

// Table-driven checks of the pure layout and colour functions; no window is created.
class SkinGeometryTest : public QObject {
  Q_OBJECT
 private slots:
  void colour_data() {
    QTest::addColumn<quint32>("colorref");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<quint32>("argb");
    // The input keeps red in its low byte and blue in its high byte, so 0xECE4D1 comes out as
    // 0xD1E4EC. Alpha 255 is stored as 254.
    QTest::newRow("omitted alpha gives 254") << 0xECE4D1u << 255 << 0xFED1E4ECu;
    QTest::newRow("blue text 210") << 0xC06000u << 210 << 0xD20060C0u;
    QTest::newRow("red text 210") << 0x0000FFu << 210 << 0xD2FF0000u;
    QTest::newRow("explicit 255 gives 254") << 0xFF8080u << 255 << 0xFE8080FFu;
    QTest::newRow("search button") << 0xE03058u << 255 << 0xFE5830E0u;
    // Only 255 is lowered; an alpha of 0 is passed through unchanged.
    QTest::newRow("zero alpha kept") << 0x123456u << 0 << 0x00563412u;
  }
  void colour() {
    QFETCH(quint32, colorref);
    QFETCH(int, alpha);
    QFETCH(quint32, argb);
    QCOMPARE(SkinColour(colorref, alpha), argb);
  }

  void autoEffectColour_data() {
    QTest::addColumn<quint32>("text");
    QTest::addColumn<quint32>("effect");
    QTest::newRow("dark text, light glow") << 0xD2000000u << 0x55FFFFFFu;
    QTest::newRow("white text, dark glow") << 0xFAFFFFFFu << 0x4B000000u;
    // The threshold lies between 0xBF and 0xC0: text at or above 192 gets the dark glow
    // 0x4B000000, text below it gets the light glow 0x55FFFFFF.
    QTest::newRow("just below 192") << 0xFFBFBFBFu << 0x55FFFFFFu;
    QTest::newRow("192 is light") << 0xFFC0C0C0u << 0x4B000000u;
    // Pure green has a 255 channel but still gets the light glow, so the measure is not the
    // largest channel.
    QTest::newRow("pure green is light") << 0xFF00FF00u << 0x55FFFFFFu;
  }
  void autoEffectColour() {
    QFETCH(quint32, text);
    QFETCH(quint32, effect);
    QCOMPARE(AutoEffectColour(text), effect);
  }

  void standardFlags_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("maxBox");
    QTest::addColumn<bool>("minBox");
    QTest::addColumn<int>("resolved");
    // 512 is added to every result, even when no flags are given.
    QTest::newRow("nothing gets 512") << 0 << true << true << 512;
    // 1024 expands to 1|2|4, plus 8 when maxBox is set and 16 when minBox is set.
    QTest::newRow("standard with both boxes") << 1024 << true << true << (1024 | 512 | 1 | 2 | 4 | 8 | 16);
    QTest::newRow("standard without boxes") << 1024 << false << false << (1024 | 512 | 1 | 2 | 4);
    // Other bits such as 32 are kept; here only minBox is set, so 16 is added and 8 is not.
    QTest::newRow("standard plus menu, minimise only") << (1024 | 32) << false << true
                                                       << (1024 | 512 | 32 | 1 | 2 | 4 | 16);
    // Without 1024 nothing is expanded: 6 only gains 512.
    QTest::newRow("explicit flags untouched") << 6 << true << true << (512 | 6);
  }
  void standardFlags() {
    QFETCH(int, flags);
    QFETCH(bool, maxBox);
    QFETCH(bool, minBox);
    QFETCH(int, resolved);
    QCOMPARE(ResolveStyleFlags(flags, maxBox, minBox), resolved);
  }

  void captionButtons_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<Rects>("rects");
    // Close is 39 wide with its right edge 12 px in from the window edge: 300 - 12 - 39 = 249. The
    // top is 7 and the height 19.
    QTest::newRow("close only") << 4 << 300 << QList<int>{4} << Rects{QRect(249, 7, 39, 19)};
    // The buttons are listed right to left, each 28 wide and directly left of the one before: 349
    // - 28 = 321, then 293, then 265.
    QTest::newRow("main window: close, max, min, menu")
        << (1 | 2 | 4 | 8 | 16 | 32 | 512) << 400 << QList<int>{4, 8, 16, 32}
        << Rects{QRect(349, 7, 39, 19), QRect(321, 7, 28, 19), QRect(293, 7, 28, 19), QRect(265, 7, 28, 19)};
    QTest::newRow("close and menu") << (4 | 32) << 250 << QList<int>{4, 32}
                                    << Rects{QRect(199, 7, 39, 19), QRect(171, 7, 28, 19)};
    // When there is no close button the first button takes the same 12 px right margin: 200 - 12 -
    // 28 = 160.
    QTest::newRow("no close: menu starts at the edge") << (16 | 32) << 200 << QList<int>{16, 32}
                                                       << Rects{QRect(160, 7, 28, 19), QRect(132, 7, 28, 19)};
    // Bits 64 and 256 also make 28-wide buttons, placed after every lower bit.
    QTest::newRow("spare buttons after the menu") << (4 | 64 | 256) << 300 << QList<int>{4, 64, 256}
                                                  << Rects{QRect(249, 7, 39, 19), QRect(221, 7, 28, 19),
                                                           QRect(193, 7, 28, 19)};
    // Bits 1, 2 and 512 contribute no button.
    QTest::newRow("icon and text make no buttons") << (1 | 2 | 512) << 300 << QList<int>{} << Rects{};
  }
  void captionButtons() {
    QFETCH(int, flags);
    QFETCH(int, width);
    QFETCH(QList<int>, order);
    QFETCH(Rects, rects);
    const auto places = CaptionButtonLayout(flags, width);
    // Comparing the count first prevents out-of-range indexing into places below.
    QCOMPARE(int(places.size()), order.size());
    for (int i = 0; i < order.size(); ++i) {
      QCOMPARE(places[size_t(i)].flag, order[i]);
      QCOMPARE(places[size_t(i)].rect, rects[i]);
    }
  }

  void minimumTrack_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<QSize>("size");
    // Without caption bit 2 the minimum is 21 x 20; with it the height is 38 and the base width
    // 36.
    QTest::newRow("no style") << 512 << QSize(21, 20);
    QTest::newRow("caption only") << (2 | 512) << QSize(36, 38);
    // The close button adds its full 39 (28 + 11) to the minimum width.
    QTest::newRow("close") << (2 | 4 | 512) << QSize(28 + 11 + 36, 38);
    // Four buttons: close 39 plus three at 28, which is 4 * 28 + 11 = 123, added to 36.
    QTest::newRow("main window") << (1 | 2 | 4 | 8 | 16 | 32 | 512) << QSize(4 * 28 + 11 + 36, 38);
    QTest::newRow("menu without close") << (32 | 512) << QSize(28 + 36, 38);
  }
  void minimumTrack() {
    QFETCH(int, flags);
    QFETCH(QSize, size);
    QCOMPARE(MinimumTrackSize(flags), size);
  }

  void maximized() {
    // The work area grows by 7 on each side: the origin moves by -7 and each dimension by +14.
    QCOMPARE(MaximizedGeometry(QRect(0, 0, 1280, 760)), QRect(-7, -7, 1294, 774));
    QCOMPARE(MaximizedGeometry(QRect(60, 30, 1000, 700)), QRect(53, 23, 1014, 714));
  }

  // The system's round-rect regions leave out the last column and row and
  // cut the corners along the ellipse.
  void roundRectRegion() {
    // The third and fourth arguments are right and bottom coordinates: from 6 to 100 the region
    // spans 93 columns (6..98), one fewer than the difference.
    const QRegion r = RoundRectRegion(6, 6, 100, 60, 5, 5);
    QCOMPARE(r.boundingRect(), QRect(6, 6, 93, 53));
    QVERIFY(r.contains(QPoint(98, 30)));
    // Column 99 is the excluded last column; (50, 59) is the excluded last row.
    QVERIFY(!r.contains(QPoint(99, 30)));
    QVERIFY(!r.contains(QPoint(50, 59)));
    QVERIFY(!r.contains(QPoint(6, 6)));   // corner cut
    QVERIFY(r.contains(QPoint(7, 6)));
    QVERIFY(r.contains(QPoint(6, 7)));
    QVERIFY(!r.contains(QPoint(98, 58)));
    QVERIFY(r.contains(QPoint(97, 58)));
    // Rounder corners cut more.
    const QRegion round = RoundRectRegion(0, 0, 40, 40, 12, 12);
    // With a 12 ellipse the corner cut reaches (2, 0), while (6, 0) on the top edge is already
    // inside.
    QVERIFY(!round.contains(QPoint(1, 1)));
    QVERIFY(!round.contains(QPoint(2, 0)));
    QVERIFY(round.contains(QPoint(6, 0)));
    QVERIFY(round.contains(QPoint(3, 3)));
    // An ellipse below 2 is a plain rectangle.
    QCOMPARE(RoundRectRegion(0, 0, 10, 10, 1, 1), QRegion(0, 0, 9, 9));
  }

  void windowRegion_data() {
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QRect>("bounds");
    // A normal window's region is inset 6 on each side: 300 - 12 = 288 wide, 200 - 12 = 188 high.
    QTest::newRow("normal: c = 6") << false << QRect(6, 6, 300 - 12, 200 - 12);
    // A maximised window is inset only 5, which leaves a 290 x 190 box.
    QTest::newRow("maximised: c = 5") << true << QRect(5, 5, 300 - 10, 200 - 10);
  }
  void windowRegion() {
    QFETCH(bool, maximized);
    QFETCH(QRect, bounds);
    QCOMPARE(WindowRegion(QSize(300, 200), maximized).boundingRect(), bounds);
  }

  void menuSize_data() {
    QTest::addColumn<int>("commands");
    QTest::addColumn<int>("separators");
    QTest::addColumn<int>("height");
    QTest::newRow("empty") << 0 << 0 << 16;
    // The base height is 16, each command adds 22 and each separator 3: 16 + 132 + 3 = 151.
    QTest::newRow("seven entries, one a separator") << 6 << 1 << 16 + 22 * 6 + 3;
    QTest::newRow("eleven entries") << 11 << 0 << 16 + 22 * 11;
    // Three separators alone: 16 + 3 * 3 = 25.
    QTest::newRow("separators only") << 0 << 3 << 25;
  }
  void menuSize() {
    QFETCH(int, commands);
    QFETCH(int, separators);
    QFETCH(int, height);
    std::vector<MenuEntryMetrics> entries;
    // The extents rise with i so the command texts differ in width; only the count affects the
    // height.
    for (int i = 0; i < commands; ++i) entries.push_back({false, false, 40 + i});
    for (int i = 0; i < separators; ++i) entries.push_back({true, false, 0});
    QCOMPARE(MenuHeight(entries), height);
  }

  void menuWidth_data() {
    // In this column a negative value stands for a separator and 1000 + e for a submenu entry with
    // text extent e, decoded in menuWidth below.
    QTest::addColumn<QList<int>>("extents");  // negative: separator; 1000 + e: submenu entry
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("width");
    // The widest text is 96, and 96 + 50 = 146.
    QTest::newRow("widest text + 50") << QList<int>{40, 96, 64} << 0 << 146;
    QTest::newRow("separators are not measured") << QList<int>{40, -500} << 0 << 90;
    // The 15 is added once for the whole menu, not to the submenu entry's own 32: max(40, 32) + 50
    // + 15 = 105.
    QTest::newRow("a submenu entry adds 15") << QList<int>{40, 1000 + 32} << 0 << 105;
    // A nonzero minimum replaces the measured width, even when the measurement is larger (400 + 50
    // + 15 here).
    QTest::newRow("explicit minimum width") << QList<int>{400, 1000 + 32} << 120 << 120;
    // A minimum between 1 and 49 is raised to 50.
    QTest::newRow("1..49 raised to 50") << QList<int>{400} << 7 << 50;
  }
  void menuWidth() {
    QFETCH(QList<int>, extents);
    QFETCH(int, minimum);
    QFETCH(int, width);
    std::vector<MenuEntryMetrics> entries;
    for (int e : extents) {
      if (e < 0) entries.push_back({true, false, 0});
      else if (e >= 1000) entries.push_back({false, true, e - 1000});
      else entries.push_back({false, false, e});
    }
    QCOMPARE(MenuWidth(entries, minimum), width);
  }

  void rootMenuPlacement_data() {
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("topLeft");
    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("fits") << QPoint(100, 100) << QSize(120, 170) << screen << QPoint(100, 100);
    // The menu may run up to 5 px past the right edge: 909 + 120 = 1029 still opens at the cursor.
    QTest::newRow("5 px past the right edge still fits") << QPoint(909, 100) << QSize(120, 170) << screen
                                                         << QPoint(909, 100);
    // At 910 the overhang is 6 px, so the menu opens to the left of the cursor: 910 - 120 = 790.
    QTest::newRow("right edge: opens left") << QPoint(910, 100) << QSize(120, 170) << screen << QPoint(790, 100);
    // When the menu opens upward its top lands 5 px below cursor minus height: 700 - 170 + 5 =
    // 535.
    QTest::newRow("bottom edge: opens above") << QPoint(100, 700) << QSize(120, 170) << screen << QPoint(100, 535);
    // 598 + 170 = 768 touches the bottom exactly, which still counts as fitting.
    QTest::newRow("exactly at the bottom fits") << QPoint(100, 598) << QSize(120, 170) << screen
                                                << QPoint(100, 598);
    // Both flips at once: x = 1000 - 120 = 880, y = 760 - 170 + 5 = 595.
    QTest::newRow("corner: both") << QPoint(1000, 760) << QSize(120, 170) << screen << QPoint(880, 595);
    QTest::newRow("taskbar at the left") << QPoint(70, 100) << QSize(120, 170) << QRect(60, 0, 964, 768)
                                         << QPoint(70, 100);
    QTest::newRow("taskbar at the top, bottom edge") << QPoint(100, 740) << QSize(120, 170)
                                                     << QRect(0, 40, 1024, 728) << QPoint(100, 575);
    QTest::newRow("work area offset, right edge") << QPoint(1000, 100) << QSize(120, 170)
                                                  << QRect(60, 40, 964, 728) << QPoint(880, 100);
  }
  void rootMenuPlacement() {
    QFETCH(QPoint, cursor);
    QFETCH(QSize, size);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, topLeft);
    QCOMPARE(PlaceRootMenu(cursor, size, workArea), topLeft);
  }

  void submenuPlacement_data() {
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QRect>("entry");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<bool>("toLeft");
    const QRect entry(8, 74, 120, 22);
    // The submenu starts 10 px inside the parent's right edge (236 - 10 = 226), and its top is 7
    // above the entry: 100 + 74 - 7 = 167.
    QTest::newRow("right of the parent, 10 px overlap")
        << QRect(100, 100, 136, 174) << entry << QSize(140, 126) << QPoint(226, 167) << false;
    // Placed on the left it overlaps the parent by 10: 800 - 140 + 10 = 670, and toLeft reports
    // the side.
    QTest::newRow("no room at the right: left, overlapping 10")
        << QRect(800, 100, 136, 174) << entry << QSize(140, 126) << QPoint(670, 167) << true;
    // The bottom is set from the entry's bottom edge: 600 + 74 + 22 - 126 + 7 = 577.
    QTest::newRow("no room below: aligned to the entry's bottom")
        << QRect(100, 600, 136, 174) << entry << QSize(140, 126) << QPoint(226, 600 + 74 + 22 - 126 + 7) << false;
  }
  void submenuPlacement() {
    QFETCH(QRect, parent);
    QFETCH(QRect, entry);
    QFETCH(QSize, size);
    QFETCH(QPoint, topLeft);
    QFETCH(bool, toLeft);
    const SubmenuPlace place = PlaceSubmenu(parent, entry, size, QRect(0, 0, 1024, 768));
    QCOMPARE(place.topLeft, topLeft);
    QCOMPARE(place.toLeft, toLeft);
  }

  void menuEntryRects() {
    const std::vector<MenuEntryMetrics> entries = {{false, false, 10}, {true, false, 0}, {false, true, 10}};
    const auto rects = MenuEntryRects(entries, 150);
    // Commands start at (8, 8) and are 150 - 16 = 134 wide and 22 high.
    QCOMPARE(rects[0], QRect(8, 8, 134, 22));
    // A separator is indented 25 more (x 33) but ends at the same right edge, 142. It is 3 high,
    // so the next entry starts at y 33.
    QCOMPARE(rects[1], QRect(33, 30, 110, 3));
    QCOMPARE(rects[2], QRect(8, 33, 134, 22));
  }

  void messageBox_data() {
    QTest::addColumn<QSize>("text");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("textArea");
    const QRect work(0, 0, 1024, 768);
    // The default 320 x 150 box is centred in the work area: (1024 - 320) / 2 = 352, (768 - 150) /
    // 2 = 309. The icon pushes the text to x 85.
    QTest::newRow("short line keeps 320 x 150, text at y 47")
        << QSize(150, 14) << true << QRect(352, 309, 320, 150) << QRect(85, 47, 200, 50);
    // Without the icon the text starts at 30 and gets the 55 px that the icon would take.
    QTest::newRow("short line without icon") << QSize(150, 14) << false << QRect(352, 309, 320, 150)
                                             << QRect(30, 47, 260, 50);
    // 300 px of text makes the text area 310 wide and the box 420, re-centred at (1024 - 420) / 2
    // = 302.
    QTest::newRow("wide text widens and re-centres (icon)")
        << QSize(300, 14) << true << QRect(302, 309, 420, 150) << QRect(85, 47, 310, 50);
    QTest::newRow("wide text without icon") << QSize(300, 14) << false << QRect(332, 309, 360, 150)
                                            << QRect(30, 47, 310, 50);
    QTest::newRow("two lines stay at y 43") << QSize(150, 32) << true << QRect(352, 309, 320, 150)
                                            << QRect(85, 43, 200, 50);
    // 80 px of text makes the text area 85 high and the box 180, centred at (768 - 180) / 2 = 294.
    QTest::newRow("many lines make it taller") << QSize(150, 80) << true << QRect(352, 294, 320, 180)
                                               << QRect(85, 43, 200, 85);
  }
  void messageBox() {
    QFETCH(QSize, text);
    QFETCH(bool, icon);
    QFETCH(QRect, box);
    QFETCH(QRect, textArea);
    const MessageBoxLayout layout = LayoutMessageBox(text, icon, 2, QRect(0, 0, 1024, 768));
    QCOMPARE(layout.box, box);
    QCOMPARE(layout.textArea, textArea);
  }

  void messageBoxButtons() {
    const MessageBoxLayout layout = LayoutMessageBox(QSize(100, 14), true, 3, QRect(0, 0, 800, 600));
    QCOMPARE(int(layout.buttons.size()), 3);
    // Buttons are listed right to left, 70 wide with a 75 px step, the first ending at 307 in a
    // 320 box: 237, 162, 87.
    QCOMPARE(layout.buttons[0], QRect(320 - 83, 115, 70, 24));
    QCOMPARE(layout.buttons[1], QRect(320 - 158, 115, 70, 24));
    QCOMPARE(layout.buttons[2], QRect(320 - 233, 115, 70, 24));
    // Centred over an owner rectangle that is off the origin.
    const MessageBoxLayout over = LayoutMessageBox(QSize(100, 14), false, 1, QRect(100, 50, 301, 200));
    // An odd, smaller owner: (301 - 320) / 2 truncates to -9 and one more is taken off, so x = 90;
    // y = 50 + (200 - 150) / 2 = 75.
    QCOMPARE(over.box.topLeft(), QPoint(100 + (301 - 320) / 2 - 1, 50 + 25));
    // After a resize, button 2 sits at width - 150 - 10 and height - 35.
    QCOMPARE(MessageBoxButtonAfterResize(QSize(400, 200), 2), QPoint(400 - 150 - 10, 165));
  }

  void openingSteps() {
    const auto fade = OpeningSteps(kOpenFade, QSize(300, 200), 200);
    // A fade opens in ten steps whose alpha rises by 25, from 0 to 225, each followed by a 20 ms
    // pause.
    QCOMPARE(int(fade.size()), 10);
    QCOMPARE(fade.front().alpha, 0);
    QCOMPARE(fade.back().alpha, 225);
    QCOMPARE(fade.front().pauseMs, 20);
    const auto grow = OpeningSteps(kOpenGrow, QSize(320, 150), 200);
    QCOMPARE(int(grow.size()), 10);
    // For step i the inset is (9 - i) * floor(width / 100), so the last step has no inset. The
    // height gives floor(150 / 100) = 1, hence dy 9.
    QCOMPARE(grow[0].dx, 27);  // (10 - 1) * floor(320 / 100)
    QCOMPARE(grow[0].dy, 9);
    QCOMPARE(grow[9].dx, 0);
    QCOMPARE(grow[0].pauseMs, 10);
    QCOMPARE(grow[9].pauseMs, 1);
    const auto wipe = OpeningSteps(kOpenWipeFromTop, QSize(300, 200), 100);
    QCOMPARE(wipe[3].edge, Edge::Top);
    // A wipe from the top grows by a tenth of the height per step: 3 * 200 / 10 = 60. The alpha
    // rises by 25 per step.
    QCOMPARE(wipe[3].solid, 60);
    QCOMPARE(wipe[3].band, 100);
    QCOMPARE(wipe[3].alpha, 75);
    QVERIFY(OpeningSteps(kOpenAtOnce, QSize(300, 200), 200).empty());
  }

  void closingSteps() {
    const auto fade = ClosingSteps(kCloseFade, QSize(300, 200));
    QCOMPARE(int(fade.size()), 15);
    // Closing fades over 15 steps; the first step is already below opaque at 238, and the last
    // reaches 0.
    QCOMPARE(fade.front().alpha, 238);
    QCOMPARE(fade.back().alpha, 0);
    const auto keepLeft = ClosingSteps(kCloseCollapseLeft, QSize(150, 100));
    QCOMPARE(keepLeft[0].edge, Edge::Left);
    // Each step removes floor(width / 15): 150 - 10 = 140 for step 0, and nothing is left by step
    // 14.
    QCOMPARE(keepLeft[0].solid + keepLeft[0].band, 140);  // 150 - 1 * floor(150 / 15)
    QCOMPARE(keepLeft[14].solid + keepLeft[14].band, 0);
    QCOMPARE(keepLeft[0].pauseMs, 8);
    QCOMPARE(ClosingSteps(kCloseCollapseRight, QSize(150, 100))[0].edge, Edge::Right);
    const auto shrink = ClosingSteps(kCloseShrink, QSize(600, 300));
    QCOMPARE(shrink[0].dx, 0);
    // The shrink per step is a tenth of the size divided over 15 steps: 600 * 0.1 / 15 = 4 and 300
    // * 0.1 / 15 = 2, times the step index.
    QCOMPARE(shrink[14].dx, 14 * 4);  // floor(600 * 0.1 / 15) = 4
    QCOMPARE(shrink[14].dy, 14 * 2);
  }

  // A wipe shows the part within `solid` of the edge at the step's alpha and
  // fades over the band.
  void wipePicture() {
    QImage picture(300, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgba(255, 255, 255, 255));
    AnimationStep step;
    step.kind = AnimationStep::Kind::Wipe;
    step.edge = Edge::Left;
    step.solid = 50;
    step.band = 100;
    step.alpha = 200;
    const QImage out = RenderStep(picture, step);
    QCOMPARE(qAlpha(out.pixel(10, 5)), 200);
    QCOMPARE(qAlpha(out.pixel(49, 5)), 200);
    // Across the band the alpha falls linearly from the step's alpha: x 100 is halfway through
    // 50..150, so 200 / 2 = 100.
    QCOMPARE(qAlpha(out.pixel(100, 5)), 100);
    QCOMPARE(qAlpha(out.pixel(150, 5)), 0);
    QCOMPARE(VisibleRect(picture.size(), step), QRect(0, 0, 150, 10));
    step.edge = Edge::Right;
    const QImage right = RenderStep(picture, step);
    QCOMPARE(qAlpha(right.pixel(299, 5)), 200);
    QCOMPARE(qAlpha(right.pixel(10, 5)), 0);
    // The right-edge case mirrors the left one: the visible 150 columns are the rightmost ones,
    // starting at 300 - 150.
    QCOMPARE(VisibleRect(picture.size(), step), QRect(150, 0, 150, 10));
  }

  void submenuWipeIn() {
    const auto steps = SubmenuWipeIn(QSize(140, 100), true);
    QCOMPARE(int(steps.size()), 10);
    QCOMPARE(steps[0].edge, Edge::Right);
    // Each step of a submenu wipe adds a tenth of the 140 width and 25 alpha, with a 10 ms pause.
    // With true the wipe runs from the right edge.
    QCOMPARE(steps[4].solid, 4 * 14);
    QCOMPARE(steps[4].alpha, 100);
    QCOMPARE(steps[4].pauseMs, 10);
  }
};

// QTEST_MAIN supplies main(), which runs every private slot above as a test function.
QTEST_MAIN(SkinGeometryTest)
#include "test_skin_geometry.moc"
