/*
 * Paints the skinned layer's built-in images in code with QPainter: a 579 x 166 opaque background
 * of gradients, glows and translucent wave bands, a 20 x 20 tick, a 200 x 40 strip of five icon
 * cells and a 2 x 160 white alpha ramp. Each public Draw function builds and returns a fresh
 * QImage and shares no state with the others. The unnamed-namespace helpers make wave bands,
 * glossy discs and centred glyphs. The glows come from a fixed-seed generator, so their placement
 * repeats on every run.
 */
#include "skin_art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace marvolt::tools {

namespace {
// A fixed sequence, so every build draws the same picture.
struct Lcg {
  // Linear congruential step modulo 2^32 through unsigned wraparound. Next keeps the top 24 bits
  // and divides by 2^24, so results lie in [0, 1).
  quint32 state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1u << 24);
  }
};

// Builds a closed band across the full width. The top edge runs left to right in 120 steps along
// base + amplitude * sin(phase + x / period). The bottom edge comes back right to left, thickness
// lower, with 0.7 of the amplitude and phase and period scaled by 1.3 and 1.2, so the band's depth
// varies along its length.
QPainterPath Wave(double width, double base, double amplitude, double phase, double period, double thickness) {
  QPainterPath path;
  const int steps = 120;
  path.moveTo(0, base + amplitude * std::sin(phase));
  for (int i = 1; i <= steps; ++i) {
    const double x = width * i / steps;
    path.lineTo(x, base + amplitude * std::sin(phase + x / period));
  }
  for (int i = steps; i >= 0; --i) {
    const double x = width * i / steps;
    path.lineTo(x, base + thickness + amplitude * 0.7 * std::sin(phase * 1.3 + x / (period * 1.2)));
  }
  path.closeSubpath();
  return path;
}

// The disc is inset 3 pixels, so it is 34 wide in a 40-pixel cell. Painting order matters: a
// shadow ellipse grown 2 sideways, 1 up and 3 down, then the light-to-dark fill with a darker rim,
// then the gloss.
void DrawRoundIcon(QPainter& p, const QRectF& cell, const QColor& light, const QColor& dark) {
  const QRectF disc = cell.adjusted(3, 3, -3, -3);
  QRadialGradient shade(disc.center() + QPointF(0, 1.5), disc.width() / 2 + 2);
  shade.setColorAt(0.85, QColor(0, 0, 0, 60));
  shade.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawEllipse(disc.adjusted(-2, -1, 2, 3));
  QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
  fill.setColorAt(0, light);
  fill.setColorAt(1, dark);
  p.setBrush(fill);
  p.setPen(QPen(dark.darker(130), 1.0));
  p.drawEllipse(disc);
  // Gloss on the upper half.
  QLinearGradient gloss(disc.topLeft(), QPointF(disc.left(), disc.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, 120));
  gloss.setColorAt(1, QColor(255, 255, 255, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawEllipse(QRectF(disc.left() + 5, disc.top() + 2, disc.width() - 10, disc.height() * 0.5));
}

// Centres the glyph's outline, not its text box, on the cell: the path is laid out at the origin
// and shifted by the difference of the two centres. The shape depends on which font the system
// supplies for the requested family.
void DrawGlyph(QPainter& p, const QRectF& cell, const QString& glyph, const QColor& colour, double size) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(int(size));
  font.setBold(true);
  QPainterPath text;
  text.addText(0, 0, font, glyph);
  const QRectF bounds = text.boundingRect();
  text.translate(cell.center().x() - bounds.center().x(), cell.center().y() - bounds.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(text);
}
}  // namespace

QImage DrawSkin() {
  const int w = 579;
  const int h = 166;
  // RGB32 has no alpha, and the sky fill covers every pixel before anything else is drawn.
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient sky(0, 0, w, h);
  sky.setColorAt(0.0, QColor(0x1b, 0x3f, 0x78));
  sky.setColorAt(0.45, QColor(0x2b, 0x6c, 0xa8));
  sky.setColorAt(0.8, QColor(0x5a, 0x5f, 0xb0));
  sky.setColorAt(1.0, QColor(0x7d, 0x56, 0xa6));
  p.fillRect(image.rect(), sky);
  // Lighter towards the bottom, so the content area reads well.
  QLinearGradient veil(0, 0, 0, h);
  veil.setColorAt(0.0, QColor(0, 0, 0, 40));
  veil.setColorAt(0.35, QColor(255, 255, 255, 0));
  veil.setColorAt(1.0, QColor(255, 255, 255, 70));
  p.fillRect(image.rect(), veil);

  // The order of Next calls (x, y, radius, alpha for each glow) fixes the picture, so adding a
  // call moves every later glow. Radius lies in 14–60 and alpha in 20–59.
  Lcg rng{20240613u};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 16; ++i) {
    const QPointF centre(rng.Next() * w, rng.Next() * h);
    const double radius = 14 + rng.Next() * 46;
    QRadialGradient glow(centre, radius);
    const int alpha = 20 + int(rng.Next() * 40);
    glow.setColorAt(0.0, QColor(255, 255, 255, alpha));
    glow.setColorAt(0.7, QColor(200, 225, 255, alpha / 3));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
  }
  const struct {
    double base, amplitude, phase, period, thickness;
    QColor colour;
  } waves[] = {
      {92, 14, 0.3, 70, 26, QColor(120, 200, 255, 46)},
      {104, 18, 2.1, 95, 30, QColor(255, 255, 255, 34)},
      {118, 10, 4.0, 60, 34, QColor(160, 140, 255, 40)},
      {132, 12, 1.2, 110, 40, QColor(255, 255, 255, 30)},
  };
  for (const auto& wave : waves) {
    p.setBrush(wave.colour);
    p.drawPath(Wave(w, wave.base, wave.amplitude, wave.phase, wave.period, wave.thickness));
  }
  // A fine highlight line along the top of the brightest band.
  QPainterPath line;
  // Traces the top edge of the second wave row (base 104, amplitude 18, phase 2.1, period 95) in
  // 200 steps; changing that row means changing these numbers too.
  for (int i = 0; i <= 200; ++i) {
    const double x = w * i / 200.0;
    const double y = 104 + 18 * std::sin(2.1 + x / 95);
    if (i == 0) line.moveTo(x, y);
    else line.lineTo(x, y);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
  p.drawPath(line);
  return image;
}

QImage DrawCheck() {
  QImage image(20, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath tick;
  tick.moveTo(4.5, 10.5);
  tick.lineTo(8.5, 14.5);
  tick.lineTo(15.5, 5.5);
  // The wide translucent white stroke goes first and the narrower blue one over it, leaving a pale
  // outline round the tick.
  p.setPen(QPen(QColor(255, 255, 255, 200), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
  p.setPen(QPen(QColor(0x1f, 0x5f, 0xae), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
  return image;
}

QImage DrawIconStrip() {
  QImage image(200, 40, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // cell(i) is the i-th 40-pixel square from the left; the strip holds cells 0 to 4.
  auto cell = [](int i) { return QRectF(i * 40, 0, 40, 40); };

  // 0: error.
  DrawRoundIcon(p, cell(0), QColor(0xf2, 0x6b, 0x5e), QColor(0xc0, 0x2a, 0x22));
  p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap));
  const QPointF c0 = cell(0).center();
  p.drawLine(c0 + QPointF(-6.5, -6.5), c0 + QPointF(6.5, 6.5));
  p.drawLine(c0 + QPointF(-6.5, 6.5), c0 + QPointF(6.5, -6.5));

  // 1: warning, a rounded triangle.
  {
    const QRectF c = cell(1);
    QPainterPath tri;
    tri.moveTo(c.center().x(), c.top() + 4);
    tri.lineTo(c.right() - 3, c.bottom() - 5);
    tri.lineTo(c.left() + 3, c.bottom() - 5);
    tri.closeSubpath();
    QLinearGradient fill(c.topLeft(), c.bottomLeft());
    fill.setColorAt(0, QColor(0xff, 0xd8, 0x4d));
    fill.setColorAt(1, QColor(0xf0, 0xa4, 0x1a));
    p.setPen(QPen(QColor(0xc0, 0x80, 0x10), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(tri);
    // The cell is moved 3 pixels down so the mark sits in the triangle's wider lower part.
    DrawGlyph(p, c.translated(0, 3), QStringLiteral("!"), QColor(0x40, 0x30, 0x10), 22);
  }
  // 2: question.
  DrawRoundIcon(p, cell(2), QColor(0x6a, 0xb4, 0xf5), QColor(0x1f, 0x6f, 0xc4));
  DrawGlyph(p, cell(2), QStringLiteral("?"), Qt::white, 24);
  // 3: information.
  DrawRoundIcon(p, cell(3), QColor(0x5c, 0xc3, 0xf0), QColor(0x1a, 0x82, 0xbf));
  DrawGlyph(p, cell(3), QStringLiteral("i"), Qt::white, 24);
  // 4: success.
  DrawRoundIcon(p, cell(4), QColor(0x7c, 0xd6, 0x7a), QColor(0x2e, 0x9a, 0x3c));
  {
    const QPointF c = cell(4).center();
    QPainterPath tick;
    tick.moveTo(c + QPointF(-7.5, 0.5));
    tick.lineTo(c + QPointF(-2, 6));
    tick.lineTo(c + QPointF(8, -5.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
  }
  return image;
}

QImage DrawBoxPanel() {
  QImage image(2, 160, QImage::Format_ARGB32);
  for (int y = 0; y < 160; ++y) {
    // Alpha rises linearly from 0x3A at y = 0 to 0xEA at y = 96, then from 0xEA to 0xF0 at y =
    // 159, with integer division. For example, y = 48 gives 58 + 176 * 48 / 96 = 146.
    const int a = y <= 96 ? 0x3A + (0xEA - 0x3A) * y / 96 : 0xEA + (0xF0 - 0xEA) * (y - 96) / 63;
    for (int x = 0; x < 2; ++x) image.setPixel(x, y, qRgba(255, 255, 255, a));
  }
  return image;
}

}  // namespace marvolt::tools
