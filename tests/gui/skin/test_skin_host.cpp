// SkinHost: attaching, the background and its frame, the window region,
// maximising, animations, the built-in images and the skin commands.
#include <QTemporaryDir>
#include <QtTest>

#include "skin/builtin_assets.h"
#include "skin/skin_animation.h"
#include "skin/skin_command.h"
#include "skin/skin_geometry.h"
#include "skin/skin_paint.h"
#include "skin_test_support.h"

using namespace marvolt::skin;
using skintest::MakeHosted;
using skintest::PixelOf;
using skintest::SolidPng;

// Each test builds a real frameless window through MakeHosted and inspects its buffer, mask,
// controls and flags.
class SkinHostTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the first test. The animation test below counts painted steps rather than
  // elapsed time, so it does not depend on this scale.
  void initTestCase() { SetAnimationTimeScale(0); }

  // Attach refuses null, a child widget, a window that is already hosted (by this host or
  // another), and a second window on the same host. A refused call changes nothing, so other can
  // still take second.
  void attachRefusesWhatIsNoWindowOrHostedTwice() {
    SkinHost host;
    QVERIFY(!host.Attach(nullptr));
    QWidget parent;
    QWidget child(&parent);
    QVERIFY(!host.Attach(&child));
    QVERIFY(host.Attach(&parent));
    QCOMPARE(SkinHost::Of(&parent), &host);
    QVERIFY(!host.Attach(&parent));
    SkinHost other;
    QVERIFY(!other.Attach(&parent));  // the window has its host already
    QWidget second;
    QVERIFY(!host.Attach(&second));   // one window per host
    QVERIFY(other.Attach(&second));
  }

  void attachRemovesTheFrameAndUnaskedBoxes() {
    HostOptions options;
    options.styleFlags = kStyleStandard | kStyleMenu;
    auto h = MakeHosted(QSize(300, 200), options, Qt::Window | Qt::WindowMinimizeButtonHint);
    QVERIFY(h.window->windowFlags() & Qt::FramelessWindowHint);
    // These are the same bits as the geometry test's minimise-only row: the window's minimise hint
    // counts as minBox, while its missing maximise hint means no 8.
    QCOMPARE(h.host->StyleFlags(), kStyleStandard | kStyleAlways | kStyleMenu | 1 | 2 | 4 | 16);
    QVERIFY(h.window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(h.window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(h.host->CaptionButton(kStyleClose));
    QVERIFY(h.host->CaptionButton(kStyleMinimize));
    QVERIFY(h.host->CaptionButton(kStyleMenu));
    QVERIFY(!h.host->CaptionButton(kStyleMaximize));
    QVERIFY(h.host->CaptionText());
    // The window carries a pointer back to its host under this property.
    QCOMPARE(h.window->property("Ex_Wnd_Control").value<QObject*>(), h.host.get());
  }

  // The main window: standard set and menu, laid from the right, re-laid on resize.
  void captionButtonsFollowTheRightEdge() {
    HostOptions options;
    options.styleFlags = kStyleStandard | kStyleMenu;
    auto h = MakeHosted(QSize(400, 200), options);
    // These match the 400-wide main-window row of the geometry test.
    QCOMPARE(h.host->CaptionButton(kStyleClose)->Rect(), QRect(349, 7, 39, 19));
    QCOMPARE(h.host->CaptionButton(kStyleMaximize)->Rect(), QRect(321, 7, 28, 19));
    QCOMPARE(h.host->CaptionButton(kStyleMinimize)->Rect(), QRect(293, 7, 28, 19));
    QCOMPARE(h.host->CaptionButton(kStyleMenu)->Rect(), QRect(265, 7, 28, 19));
    h.window->show();
    h.window->resize(500, 220);
    // After the resize every button moves right by the 100 px of extra width, and the buffer takes
    // the new size.
    QCOMPARE(h.host->CaptionButton(kStyleClose)->Rect(), QRect(449, 7, 39, 19));
    QCOMPARE(h.host->CaptionButton(kStyleMenu)->Rect(), QRect(365, 7, 28, 19));
    QCOMPARE(h.host->Buffer().size(), QSize(500, 220));
    QCOMPARE(h.window->minimumSize(), MinimumTrackSize(h.host->StyleFlags()));
  }

  void captionTextFollowsTheTitle() {
    HostOptions options;
    options.styleFlags = 2;
    auto h = MakeHosted(QSize(300, 100), options);
    h.window->setWindowTitle(QStringLiteral("链接"));
    QCOMPARE(h.host->CaptionText()->Text(), QStringLiteral("链接"));
    // The caption text sits at y 9 and is 18 high, whatever the window size.
    QCOMPARE(h.host->CaptionText()->Rect().y(), 9);
    QCOMPARE(h.host->CaptionText()->Rect().height(), 18);
  }

  void imageModes_data() {
    QTest::addColumn<ImageMode>("mode");
    QTest::addColumn<QPoint>("inImage");
    QTest::addColumn<QPoint>("outsideImage");
    // Natural mode draws the 40 x 30 image at (5, 5): (20, 20) falls inside it and (150, 80) in
    // the fill around it.
    QTest::newRow("natural size at (5, 5)") << kImageNatural << QPoint(20, 20) << QPoint(150, 80);
    // A stretched image covers the whole window, so no outside point exists; -1 marks the fill
    // check as skipped.
    QTest::newRow("stretched") << kImageStretched << QPoint(50, 80) << QPoint(-1, -1);
    // Centred in 300 x 150 the image covers (130, 60) to (170, 90).
    QTest::newRow("centred") << kImageCentred << QPoint(150, 75) << QPoint(20, 20);
  }
  void imageModes() {
    QFETCH(ImageMode, mode);
    QFETCH(QPoint, inImage);
    QFETCH(QPoint, outsideImage);
    // Red and blue halves: the average is (127, 0, 127).
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 30; ++y) {
      for (int x = 20; x < 40; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    }
    HostOptions options;
    options.backgroundImage = skintest::Encode(image);
    options.imageMode = mode;
    auto h = MakeHosted(QSize(300, 150), options);
    // Halves of 255 and 0 average to 127 in both red and blue.
    QCOMPARE(h.host->AverageColour(), 0x7F007Fu);
    const QImage buffer = h.host->Buffer();
    const QRgb in = PixelOf(buffer, inImage.x(), inImage.y());
    QVERIFY2(in == qRgb(255, 0, 0) || in == qRgb(0, 0, 255), qPrintable(QString::number(in, 16)));
    if (outsideImage.x() >= 0) {
      const QRgb fill = PixelOf(buffer, outsideImage.x(), outsideImage.y());
      // The fill is the average colour at alpha 254. Near allows 1 for the premultiplied round
      // trip.
      QVERIFY2(skintest::Near(fill, qRgba(127, 0, 127, 254)), qPrintable(QString::number(fill, 16)));
    }
    // Outside the rounded region the picture is transparent.
    QCOMPARE(qAlpha(PixelOf(buffer, 2, 75)), 0);
  }

  void averageColourIsTruncatedPerChannel() {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(10, 20, 30));
    image.setPixel(1, 0, qRgb(11, 21, 31));
    HostOptions options;
    options.backgroundImage = skintest::Encode(image);
    auto h = MakeHosted(QSize(100, 80), options);
    // (10 + 11) / 2, (20 + 21) / 2 and (30 + 31) / 2 truncate to 10, 20 and 30, with red in the
    // low byte.
    QCOMPARE(h.host->AverageColour(), quint32(10 | (20 << 8) | (30 << 16)));
    // A colour given with the skin replaces the average.
    h.host->SetSkin(std::nullopt, 0x00FF00);
    // A colour passed with the skin overrides the average while the image itself stays.
    QCOMPARE(h.host->AverageColour(), 0x00FF00u);
    QVERIFY(h.host->HasSkinImage());
  }

  // A skin that does not decode leaves no image: black, frame and controls as usual.
  void undecodableSkinIsBlackWithTheFrame() {
    HostOptions options;
    options.backgroundImage = BuiltinSkinImage();
    options.styleFlags = kStyleStandard | kStyleMenu;
    options.imageMode = kImageStretched;
    auto h = MakeHosted(QSize(300, 200), options);
    QVERIFY(h.host->HasSkinImage());
    h.host->SetSkin(QByteArray("this is not an image"));
    QVERIFY(!h.host->HasSkinImage());
    QCOMPARE(h.host->AverageColour(), 0u);
    const QImage buffer = h.host->Buffer();
    // With no image the inside is black at alpha 254.
    QCOMPARE(PixelOf(buffer, 150, 120), 0xFE000000u);
    // Outer frame line 0xCC606060 at x = 6, inner 0x66FFFFFF at x = 7, over black.
    const QRgb outer = PixelOf(buffer, 6, 100);
    // 0x60 at alpha 0xCC over black reads as about 0x60 * 0xCC / 255 ≈ 0x4D; the grey keeps red
    // equal to blue.
    QVERIFY2(qAbs(qRed(outer) - 0x4D) <= 3 && qRed(outer) == qBlue(outer), qPrintable(QString::number(outer, 16)));
    const QRgb inner = PixelOf(buffer, 7, 100);
    // White at alpha 0x66 over black reads as about 0x66.
    QVERIFY2(qAbs(qRed(inner) - 0x66) <= 3, qPrintable(QString::number(inner, 16)));
    // The right-hand frame line is the last column of the region.
    QVERIFY(qRed(PixelOf(buffer, 300 - 7, 100)) > 0x40);
    // The region ends at 6 + 288 - 1 = 293, so column 294 is transparent.
    QCOMPARE(qAlpha(PixelOf(buffer, 300 - 6, 100)), 0);
    // The caption buttons are still drawn: the close glyph is white.
    const QRect close = h.host->CaptionButton(kStyleClose)->Rect();
    bool white = false;
    // Scans the row through the middle of the close button for any bright pixel, not for one fixed
    // pixel.
    for (int x = close.left(); x < close.right(); ++x) white = white || qRed(PixelOf(buffer, x, close.center().y())) > 200;
    QVERIFY(white);
  }

  void skinWithoutBytesKeepsTheImage() {
    HostOptions options;
    options.backgroundImage = SolidPng(QSize(8, 8), QColor(0, 200, 0));
    auto h = MakeHosted(QSize(100, 80), options);
    h.host->SetSkin(std::nullopt);
    QVERIFY(h.host->HasSkinImage());
    // Passing no bytes keeps the green image, whose average is 200 in the middle byte.
    QCOMPARE(h.host->AverageColour(), quint32(200 << 8));
    // Empty bytes are not the same as no bytes: they remove the image.
    h.host->SetSkin(QByteArray());  // given but empty: no image
    QVERIFY(!h.host->HasSkinImage());
  }

  void cornerModeOneDrawsTheImageAlone() {
    HostOptions options;
    options.backgroundImage = SolidPng(QSize(50, 40), QColor(10, 20, 30));
    options.cornerMode = kCornerPlain;
    auto h = MakeHosted(QSize(100, 80), options);
    const QImage buffer = h.host->Buffer();
    // In plain corner mode the image is drawn at the window's origin, with no inset.
    QCOMPARE(PixelOf(buffer, 0, 0), qRgb(10, 20, 30));
    QCOMPARE(PixelOf(buffer, 49, 39), qRgb(10, 20, 30));
    // Outside the 50 x 40 image nothing is painted, and no mask is set.
    QCOMPARE(qAlpha(PixelOf(buffer, 60, 60)), 0);  // no fill, no frame
    QVERIFY(h.window->mask().isEmpty());
  }

  void layeredWithoutImageUsesTheAlpha() {
    HostOptions options;
    options.backgroundColour = 0xFF8800;
    options.layeredAlpha = 210;
    auto h = MakeHosted(QSize(200, 120), options);
    // 0xFF8800 has its low byte as red, so it reads as (0, 136, 255). The alpha stays 210 rather
    // than becoming 254.
    QCOMPARE(PixelOf(h.host->Buffer(), 100, 60), qRgba(0, 136, 255, 210));
  }

  // An ordinary window is cut to its rounded region, again after a resize.
  void regionIsTheMask() {
    auto h = MakeHosted(QSize(300, 200), HostOptions());
    // The mask is exactly the normal window region, and it is recomputed after the resize.
    QCOMPARE(h.window->mask(), WindowRegion(QSize(300, 200), false));
    h.window->show();
    h.window->resize(360, 240);
    QCOMPARE(h.window->mask(), WindowRegion(QSize(360, 240), false));
    QCOMPARE(h.host->Region(), WindowRegion(QSize(360, 240), false));
  }

  // Without a compositor a per-pixel-alpha window takes the shape of its picture.
  void layeredWithoutCompositorIsMasked() {
    HostOptions options;
    options.layeredAlpha = 255;
    auto h = MakeHosted(QSize(200, 120), options);
    // The test expects no compositor, so the window is not translucent and has to be masked.
    QVERIFY(!h.host->IsTranslucent());
    const QRegion mask = h.window->mask();
    QVERIFY(!mask.isEmpty());
    QVERIFY(mask.contains(QPoint(100, 60)));
    // The mask follows the picture's rounded shape, so the corner (1, 1) is excluded.
    QVERIFY(!mask.contains(QPoint(1, 1)));
  }

  void maximiseFillsTheWorkAreaPlusSeven() {
    HostOptions options;
    options.styleFlags = kStyleStandard;
    auto h = MakeHosted(QSize(300, 200), options);
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    const QRect normal = h.window->geometry();
    const QRect work = h.window->screen()->availableGeometry();
    h.host->ToggleMaximized();
    QVERIFY(h.host->IsMaximized());
    // Maximising uses the screen's available geometry grown by 7, together with the maximised
    // region.
    QCOMPARE(h.window->geometry(), MaximizedGeometry(work));
    QCOMPARE(h.window->mask(), WindowRegion(h.window->size(), true));
    h.host->ToggleMaximized();
    QVERIFY(!h.host->IsMaximized());
    // Restoring brings back the exact geometry saved before maximising, and the normal region.
    QCOMPARE(h.window->geometry(), normal);
    QCOMPARE(h.window->mask(), WindowRegion(normal.size(), false));
  }

  void animationsRunInsideTheCall() {
    HostOptions options;
    options.backgroundImage = BuiltinSkinImage();
    options.styleFlags = 6;
    auto h = MakeHosted(QSize(320, 150), options);
    int paints = 0;
    // An event filter that counts paint events and never blocks them.
    struct Counter : QObject {
      int* n;
      explicit Counter(int* c) : n(c) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++*n;
        return false;
      }
    } counter(&paints);
    h.window->installEventFilter(&counter);
    QVERIFY(h.host->Show(kOpenGrow));
    QVERIFY(h.window->isVisible());
    // Show returns only after the ten grow steps have been painted, so the animation runs inside
    // the call.
    QVERIFY(paints >= 10);  // one picture per step
    QCOMPARE(h.window->mask(), WindowRegion(QSize(320, 150), false));
    h.host->SetCloseAnimation(kCloseFade);
    paints = 0;
    h.window->close();
    QVERIFY(!h.window->isVisible());
    // close() plays the 15 fade steps before returning, and the window ends up hidden.
    QVERIFY(paints >= 15);
  }

  void builtinImages() {
    const QByteArray skin = BuiltinSkinImage();
    QImage image;
    QVERIFY(image.loadFromData(skin, "JPEG"));
    QCOMPARE(image.size(), QSize(579, 166));
    QVERIFY(skin.startsWith("\xFF\xD8"));
    QVERIFY(skin.contains("\xFF\xC0"));   // baseline frame
    QVERIFY(!skin.contains("\xFF\xC2"));  // not progressive
    QCOMPARE(CheckImage().size(), QSize(20, 20));
    QCOMPARE(IconStrip().size(), QSize(200, 40));
    const QImage panel = BoxPanelStrip().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(panel.size(), QSize(2, 160));
    QCOMPARE(qAlpha(panel.pixel(0, 0)), 0x3A);
    QCOMPARE(qAlpha(panel.pixel(0, 96)), 0xEA);
    QVERIFY(qAlpha(panel.pixel(1, 150)) >= 0xEA);
    QCOMPARE(qRed(panel.pixel(0, 50)), 255);
  }

  void setSkinCommand() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    HostOptions options;
    options.backgroundImage = BuiltinSkinImage();
    options.imageMode = kImageStretched;
    auto h = MakeHosted(QSize(300, 200), options);
    const quint32 builtin = h.host->AverageColour();
    // Cancel: nothing changes, nothing to remember.
    QVERIFY(!SetSkinCommand(*h.host, [] { return QString(); }));
    QCOMPARE(h.host->AverageColour(), builtin);

    // A PNG: applied at once, its full path handed back to be remembered.
    const QString png = dir.filePath(QStringLiteral("green.png"));
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(QColor(0, 160, 0));
    QVERIFY(green.save(png));
    // The picker hands back a relative name, which is resolved against this directory; the command
    // returns the absolute path.
    QDir::setCurrent(dir.path());
    const std::optional<QString> chosen = SetSkinCommand(*h.host, [] { return QStringLiteral("green.png"); });
    QCOMPARE(h.host->AverageColour(), quint32(160 << 8));
    QCOMPARE(chosen.value_or(QString()), png);
    QCOMPARE(PixelOf(h.host->Buffer(), 150, 100), qRgb(0, 160, 0));

    // At the next start the setting brings it back; an empty one keeps the built-in skin.
    auto next = MakeHosted(QSize(300, 200), options);
    // An empty setting leaves the built-in skin from the options in place.
    ApplySkinSetting(*next.host, QString());
    QCOMPARE(next.host->AverageColour(), builtin);
    ApplySkinSetting(*next.host, png);
    QCOMPARE(next.host->AverageColour(), quint32(160 << 8));
    // A missing file leaves no image: black.
    ApplySkinSetting(*next.host, dir.filePath(QStringLiteral("gone.png")));
    QVERIFY(!next.host->HasSkinImage());
    // A file that cannot be read removes the image, which leaves black at alpha 254.
    QCOMPARE(PixelOf(next.host->Buffer(), 150, 100), 0xFE000000u);
  }

  void windowDestroyedReleasesTheHost() {
    SkinHost host;
    auto window = std::make_unique<QWidget>();
    HostOptions options;
    options.styleFlags = kStyleStandard;
    QVERIFY(host.Attach(window.get(), options));
    QVERIFY(!host.Controls().empty());
    // Destroying the window detaches the host and removes every control it had created.
    window.reset();
    QVERIFY(!host.IsAttached());
    QVERIFY(host.Controls().empty());
  }
};

// QTEST_MAIN supplies main(), which runs the slots in order; initTestCase runs first.
QTEST_MAIN(SkinHostTest)
#include "test_skin_host.moc"
