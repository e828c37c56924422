// Drawing rules of the layer: the rounded-rectangle path, the glow and halo
// text effects, the layer's font.
#include <QFontDatabase>
#include <QPainter>
#include <QtTest>

#include "skin/skin_colour.h"
#include "skin/skin_paint.h"

using namespace marvolt::skin;

namespace {
QImage Blank(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}
// Largest alpha in a column range, over all rows.
int MaxAlpha(const QImage& image, int x0, int x1) {
  int best = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = x0; x <= x1; ++x) best = std::max(best, qAlpha(image.pixel(x, y)));
  }
  return best;
}
}  // namespace

class SkinPaintTest : public QObject {
  Q_OBJECT
 private slots:
  // Arcs in d x d squares at x and at x + w - d - 1: the path spans x .. x + w - 1.
  void roundedRectPath() {
    const QPainterPath path = RoundedRectPath(6, 6, 100, 50, 7);
    QCOMPARE(path.boundingRect(), QRectF(6, 6, 99, 49));
    QVERIFY(path.contains(QPointF(50, 30)));
    QVERIFY(!path.contains(QPointF(6.3, 6.3)));  // the corner is cut
    QVERIFY(path.contains(QPointF(9.5, 6.5)));
  }

  void outlineIsCrisp() {
    QImage image = Blank(QSize(40, 30));
    QPainter p(&image);
    OutlineRoundedRect(p, QRect(5, 5, 30, 20), 7, 0xFF000000);
    p.end();
    // The straight sides cover whole pixels on x = 5 and x = 34.
    QCOMPARE(qAlpha(image.pixel(5, 15)), 255);
    QCOMPARE(qAlpha(image.pixel(34, 15)), 255);
    QCOMPARE(qAlpha(image.pixel(4, 15)), 0);
    QCOMPARE(qAlpha(image.pixel(6, 15)), 0);
  }

  void textEffects_data() {
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("spreads");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("glow") << 3 << true;
    QTest::newRow("halo") << 4 << true;
  }
  // The effect is drawn around the text, beyond the glyphs, in the automatic
  // colour (light behind dark text).
  void textEffects() {
    QFETCH(int, effect);
    QFETCH(bool, spreads);
    const QFont font = SkinFont();
    QImage image = Blank(QSize(120, 40));
    QPainter p(&image);
    const QRect rect(20, 10, 90, 20);
    DrawEffectText(p, rect, QStringLiteral("设置皮肤"), font, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   0xFF000000, effect, 0);
    p.end();
    const int leftOfText = MaxAlpha(image, 17, 19);
    if (spreads) {
      QVERIFY2(leftOfText > 0, qPrintable(QString::number(leftOfText)));
      // Automatic colour for dark text: white.
      bool white = false;
      const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < 40; ++y) {
        for (int x = 17; x <= 19; ++x) {
          const QRgb px = plain.pixel(x, y);
          white = white || (qAlpha(px) > 0 && qRed(px) > 200 && qBlue(px) > 200);
        }
      }
      QVERIFY(white);
    } else {
      QCOMPARE(leftOfText, 0);
    }
  }

  // The glow is blurred by its reduction: it is softer (lower peak) than the halo.
  void glowIsSofterThanHalo() {
    auto peak = [](int effect) {
      QImage image = Blank(QSize(120, 40));
      QPainter p(&image);
      DrawTextEffect(p, QRect(20, 10, 48, 14), QStringLiteral("设置皮肤"), SkinFont(), 0, 0xFF000000, effect,
                     0xFFFFFFFF);
      p.end();
      return MaxAlpha(image, 0, 119);
    };
    QVERIFY(peak(3) < peak(4));
    QCOMPARE(peak(4), 255);
  }

  void font() {
    const QFont f = SkinFont();
    QCOMPARE(f.pixelSize(), 12);
    QCOMPARE(f.weight(), QFont::Normal);
    const QStringList families = f.families();
    QCOMPARE(families.last(), QStringLiteral("WenQuanYi Zen Hei"));
    if (QFontDatabase::hasFamily(QStringLiteral("宋体"))) QCOMPARE(families.first(), QStringLiteral("宋体"));
    // Chinese text is measured with real glyphs, not boxes of one width.
    const QFontMetrics fm(f);
    QVERIFY(fm.horizontalAdvance(QStringLiteral("设置皮肤")) >= 40);
  }

  void averageColour() {
    QImage image(4, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 1));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(2, 0, qRgb(0, 255, 0));
    image.setPixel(3, 0, qRgb(0, 0, 0));
    QCOMPARE(AverageColour(image), quint32(63 | (63 << 8) | (0 << 16)));
    QCOMPARE(AverageColour(QImage()), 0u);
  }

  void nineSliceKeepsCorners() {
    QImage source(9, 9, QImage::Format_ARGB32);
    source.fill(Qt::white);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(8, 8, qRgb(0, 0, 255));
    QImage target = Blank(QSize(60, 40));
    QPainter p(&target);
    DrawNineSlice(p, source, QRect(0, 0, 60, 40), QMargins(3, 3, 3, 3));
    p.end();
    QCOMPARE(target.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(target.pixel(59, 39), qRgb(0, 0, 255));
    QCOMPARE(target.pixel(30, 20), qRgb(255, 255, 255));
  }
};

QTEST_MAIN(SkinPaintTest)
#include "test_skin_paint.moc"
