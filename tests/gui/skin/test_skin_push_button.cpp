// The skinned push button: its states, face colours tinted by the skin,
// image layout, and when it clicks; the search button built from it.
#include <QtTest>

#include "skin/skin_animation.h"
#include "skin/skin_events.h"
#include "skin/skin_paint.h"
#include "skin/skin_push_button.h"
#include "skin_test_support.h"

using namespace marvolt::skin;
using skintest::MakeHosted;
using skintest::PixelOf;
using skintest::SolidPng;

namespace {
QImage Face(SkinPushButton* b) {
  QImage image(b->Rect().size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  b->Paint(p);
  return image;
}
}  // namespace

class SkinPushButtonTest : public QObject {
  Q_OBJECT
 private slots:
  // The time scale is set once for the whole test case, before any button exists, and the tests
  // then read states and pixels immediately after each simulated event, without waiting.
  void initTestCase() { SetAnimationTimeScale(0); }

  // Walks one button through its states. The mouse moves over it (hot), presses (pressed) and
  // releases (hot again), then leaves to (250,150), which is outside both buttons (normal). Moving
  // focus from the other button back to b returns the other one to normal. Disabling b gives
  // disabled.
  void statesFollowTheMouseAndFocus() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    // b covers x 50–119 and other covers x 150–219, both on y 50–73, so (60,60) hits b only.
    auto* b = new SkinPushButton(h.host.get(), QRect(50, 50, 70, 24), QStringLiteral("更新"));
    auto* other = new SkinPushButton(h.host.get(), QRect(150, 50, 70, 24), QStringLiteral("不更新"));
    QWidget* w = h.window.get();
    w->show();
    // Hover states are checked only once the window has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(b->State(), int(SkinPushButton::kNormal));
    QTest::mouseMove(w, QPoint(60, 60));
    QCOMPARE(b->State(), int(SkinPushButton::kHot));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(b->State(), int(SkinPushButton::kPressed));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(b->State(), int(SkinPushButton::kHot));
    QTest::mouseMove(w, QPoint(250, 150));
    QCOMPARE(b->State(), int(SkinPushButton::kNormal));
    h.host->Focus(other);
    QCOMPARE(other->State(), int(SkinPushButton::kFocused));
    h.host->Focus(b);
    QCOMPARE(other->State(), int(SkinPushButton::kNormal));
    b->SetEnabled(false);
    QCOMPARE(b->State(), int(SkinPushButton::kDisabled));
  }

  // A press inside followed by a release at (200,150), outside the button, must not click. A whole
  // click inside gives 1. With focus, Return and Space each click, so 1 + 2 = 3. Once disabled, a
  // click inside adds nothing.
  void clicksOnlyOnReleaseOverIt() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* b = new SkinPushButton(h.host.get(), QRect(50, 50, 70, 24), QStringLiteral("确认"));
    int clicks = 0;
    // The handler counts every kEventClick the button raises; the three qintptr/int arguments are
    // ignored.
    b->OnEvent(kEventClick, [&](SkinControl&, int, qintptr, qintptr) { ++clicks; });
    QWidget* w = h.window.get();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseMove(w, QPoint(200, 150));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(clicks, 0);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(clicks, 1);
    h.host->Focus(b);
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Space);
    QCOMPARE(clicks, 3);
    b->SetEnabled(false);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(clicks, 3);
  }

  // One row per state code, with 0–3 for the enabled states and -1 for disabled. The six expected
  // colours are ARGB words. In every row, each tinted entry keeps the same RGB part, 0x996633, and
  // only its alpha byte changes with the state.
  void faceColourTables_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<quint32>>("colours");
    // Tinted with COLORREF 0x336699: R 0x99, G 0x66, B 0x33.
    QTest::newRow("normal") << 0
                            << QList<quint32>{0xCCECECEC, 0x00996633, 0x66996633, 0x50000000, 0x33FFFFFF, 0x19000000};
    QTest::newRow("hot") << 1 << QList<quint32>{0xCCECECEC, 0x15996633, 0x99996633, 0x46000000, 0x33FFFFFF, 0x1E000000};
    QTest::newRow("pressed") << 2
                             << QList<quint32>{0xCCECECEC, 0x99996633, 0x15996633, 0x46000000, 0x33FFFFFF, 0x0A000000};
    QTest::newRow("focused") << 3
                             << QList<quint32>{0xCCECECEC, 0x33996633, 0x99996633, 0x50000000, 0x3DFFFFFF, 0x19000000};
    QTest::newRow("disabled") << -1
                              << QList<quint32>{0x33FFFFFF, 0x33996633, 0x33996633, 0x23000000, 0x1EFFFFFF, 0x00000000};
  }
  // All six entries must match their row exactly. The index is cast because the returned container
  // is indexed by size_t, while the QList uses int.
  void faceColourTables() {
    QFETCH(int, state);
    QFETCH(QList<quint32>, colours);
    const auto c = SkinPushButton::FaceColours(state, 0x336699);
    for (int i = 0; i < 6; ++i) QCOMPARE(c[size_t(i)], colours[i]);
  }

  // The face is tinted with the host's average colour: a new skin changes it.
  void tintFollowsTheSkin() {
    // The host's background is a solid 8×8 red image, so the tint taken from it leans to red.
    // After SetSkin with a solid blue image, the same face must lean to blue.
    HostOptions options;
    options.backgroundImage = SolidPng(QSize(8, 8), QColor(200, 30, 30));
    auto h = MakeHosted(QSize(300, 200), options);
    // With no text, the sampled point (30,32) inside the 65×40 face shows only the face.
    auto* b = new SkinPushButton(h.host.get(), QRect(50, 50, 65, 40), QString());
    const QRgb red = PixelOf(Face(b), 30, 32);
    h.host->SetSkin(SolidPng(QSize(8, 8), QColor(30, 30, 200)));
    const QRgb blue = PixelOf(Face(b), 30, 32);
    // On failure, the sampled pixel is printed in hex.
    QVERIFY2(qRed(red) > qBlue(red), qPrintable(QString::number(red, 16)));
    QVERIFY2(qBlue(blue) > qRed(blue), qPrintable(QString::number(blue, 16)));
    // The bottom line and the borders are drawn in every state.
    QVERIFY(qAlpha(PixelOf(Face(b), 30, 39)) > 0);
  }

  // Lays out a 16×16 image above the text with 4 pixels between them in a 65×60 face. The image's
  // x is (65 − 16) / 2 = 24 with integer division, and the text starts 4 pixels below the image's
  // last row.
  void imageAboveTheTextWithSpacing() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* b = new SkinPushButton(h.host.get(), QRect(60, 40, 65, 60), QStringLiteral("搜索"));
    b->SetImage(SolidPng(QSize(16, 16), Qt::darkBlue));
    b->SetImageLayout(SkinPushButton::kImageAbove);
    b->SetSpacing(4);
    const QRect image = b->ImageRect();
    const QRect text = b->TextRect();
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(image.x(), (65 - 16) / 2);
    QCOMPARE(text.top(), image.bottom() + 1 + 4);
    // Image, spacing and text are centred together.
    const int top = image.top();
    // The empty rows below the text, which should match the empty rows above the image within one
    // pixel of rounding.
    const int bottom = 60 - (text.bottom() + 1);
    QVERIFY(qAbs(top - bottom) <= 1);
    // A span centred in 65 columns has left + right = 64 (for example 10 and 54), allowing one
    // pixel of rounding.
    QVERIFY(qAbs((text.left() + text.right()) - (65 - 1)) <= 1);
    // Pressed: both move one pixel right and down.
    h.window->show();
    // Window point (70,50) is (10,10) inside the button at (60,40), so this press lands on it.
    QTest::mousePress(h.window.get(), Qt::LeftButton, {}, QPoint(70, 50));
    QCOMPARE(b->ImageRect(), image.translated(1, 1));
    QCOMPARE(b->TextRect(), text.translated(1, 1));
    QTest::mouseRelease(h.window.get(), Qt::LeftButton, {}, QPoint(70, 50));
    // Undecodable image bytes: no image, the face still draws.
    b->SetImage(QByteArray("nope"));
    QVERIFY(!b->HasImage());
  }

  // The shipped magnifier is 24 pixels high: above the text in a 40-pixel
  // face it is drawn smaller, whole, and as wide as it is high.
  void imageTooHighIsScaledToFit() {
    // Image and text rects are in the button's own coordinates, so both must fit inside
    // (0,0,width,height). A 24×24 source must come out square and at least 16 high.
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    SkinPushButton* b = CreateSearchButton(*h.host, SolidPng(QSize(24, 24), Qt::blue), [] {});
    const QRect image = b->ImageRect();
    const QRect face(0, 0, b->Rect().width(), b->Rect().height());
    // On failure, the image rect is printed as x,y WxH.
    QVERIFY2(face.contains(image), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(image.x()).arg(image.y())
                                                  .arg(image.width()).arg(image.height())));
    QVERIFY(face.contains(b->TextRect()));
    QCOMPARE(image.width(), image.height());
    QVERIFY(image.height() >= 16);
    // The drawn picture holds the image's colour at its centre.
    const QImage drawn = Face(b);
    // Checks that the picture was scaled rather than dropped: its blue must survive at the image's
    // centre.
    QVERIFY(qBlue(PixelOf(drawn, image.center().x(), image.center().y())) > 200);
  }

  // Focus goes to b first, so a is drawn unfocused, then to a, so a is drawn focused. Pixels in
  // column 2, rows 2–19, are compared. Because the rectangle is dashed, one row whose red drops by
  // more than 10 is enough.
  void focusDrawsTheDashedRectangle() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    auto* a = new SkinPushButton(h.host.get(), QRect(50, 50, 70, 24), QString());
    auto* b = new SkinPushButton(h.host.get(), QRect(150, 50, 70, 24), QString());
    h.host->Focus(b);
    const QImage unfocused = Face(a);
    h.host->Focus(a);
    const QImage focused = Face(a);
    // Somewhere along the left side of the dashed rectangle (x = 2) the focused face is darker.
    bool darker = false;
    // Once a darker row is found, || skips the remaining comparisons.
    for (int y = 2; y < 20; ++y) darker = darker || qRed(PixelOf(focused, 2, y)) + 10 < qRed(PixelOf(unfocused, 2, y));
    QVERIFY(darker);
  }

  // The search button's fixed geometry, single-space text, text colour, image-above layout and
  // spacing of 4. It opens only on a release over itself: (80,60) lies inside (60,40,65,40) and
  // (200,150) does not. The counter is captured by reference and shared with the second host, so
  // it ends at 2.
  void searchButton() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    int opened = 0;
    SkinPushButton* b = CreateSearchButton(*h.host, SolidPng(QSize(20, 20), Qt::blue), [&] { ++opened; });
    QCOMPARE(b->Rect(), QRect(60, 40, 65, 40));
    QCOMPARE(b->Text(), QStringLiteral(" "));
    QCOMPARE(b->TextColour(), 0xFE5830E0u);
    QCOMPARE(b->ImageLayoutMode(), int(SkinPushButton::kImageAbove));
    QCOMPARE(b->Spacing(), 4);
    QVERIFY(b->HasImage());
    QWidget* w = h.window.get();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(80, 60));
    QTest::mouseMove(w, QPoint(200, 150));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(opened, 0);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(80, 60));
    QCOMPARE(opened, 1);
    // Without an image it still opens the search.
    auto h2 = MakeHosted(QSize(300, 200), HostOptions());
    // An empty byte array gives a button with no image.
    SkinPushButton* bare = CreateSearchButton(*h2.host, QByteArray(), [&] { ++opened; });
    QVERIFY(!bare->HasImage());
    QTest::mouseClick(h2.window.get(), Qt::LeftButton, {}, QPoint(80, 60));
    QCOMPARE(opened, 2);
  }
};

// QTEST_MAIN creates the application and runs each private slot. The .moc include supplies the
// meta-object code for the QObject class declared in this .cpp.
QTEST_MAIN(SkinPushButtonTest)
#include "test_skin_push_button.moc"
