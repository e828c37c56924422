/*
 * Implements the layer's shared drawing helpers: rounded-rectangle paths with their fills and
 * outlines, an image's average colour, text with a glow or halo, nine-slice stretching and image
 * decoding. For text, DrawEffectText elides, finds the text's own box, paints the effect layer
 * there through DrawTextEffect and then draws the text. Each helper that draws saves and restores
 * the painter's state.
 */
#include "skin/skin_paint.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

namespace marvolt::skin {

QPainterPath RoundedRectPath(double x, double y, double w, double h, double d) {
  QPainterPath path;
  // A d of 0 or less gives a plain rectangle one pixel smaller than w by h, the same extent the
  // arc path covers.
  if (d <= 0) {
    path.addRect(x, y, w - 1, h - 1);
    return path;
  }
  // r and b are the left and top of the right and bottom arc squares. For x = y = 0, w = h = 10
  // and d = 4 both are 5, so the arcs end at 5 + 4 = 9, the last pixel of a 10-pixel box.
  const double r = x + w - d - 1;
  const double b = y + h - d - 1;
  path.arcMoveTo(QRectF(x, y, d, d), 180);
  path.arcTo(QRectF(x, y, d, d), 180, -90);
  path.arcTo(QRectF(r, y, d, d), 90, -90);
  path.arcTo(QRectF(r, b, d, d), 0, -90);
  path.arcTo(QRectF(x, b, d, d), 270, -90);
  path.closeSubpath();
  return path;
}

void FillRoundedRect(QPainter& painter, const QRect& rect, double d, Argb colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(colour));
  // Widened by one so the filled area covers the same pixels the outline does.
  painter.drawPath(RoundedRectPath(rect.x(), rect.y(), rect.width() + 1, rect.height() + 1, d));
  painter.restore();
}

void OutlineRoundedRect(QPainter& painter, const QRect& rect, double d, Argb colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(ToQColor(colour), 1.0));
  painter.setBrush(Qt::NoBrush);
  // Shifts by half a pixel so the 1-pixel antialiased pen lands on pixel centres.
  painter.translate(0.5, 0.5);
  painter.drawPath(RoundedRectPath(rect.x(), rect.y(), rect.width(), rect.height(), d));
  painter.restore();
}

void OutlineRect(QPainter& painter, const QRect& rect, Argb colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(ToQColor(colour), 0));
  painter.setBrush(Qt::NoBrush);
  // With a cosmetic pen, a rectangle shrunk by one covers columns x..x + width - 1, exactly the
  // rectangle's own pixels.
  painter.drawRect(QRect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1));
  painter.restore();
}

quint32 AverageColour(const QImage& image) {
  // A null or empty image answers 0, the same value an all-black image gives.
  if (image.isNull()) return 0;
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  quint64 r = 0, g = 0, b = 0;
  const quint64 n = quint64(img.width()) * quint64(img.height());
  if (n == 0) return 0;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      r += qRed(line[x]);
      g += qGreen(line[x]);
      b += qBlue(line[x]);
    }
  }
  // Red sits in the low byte, and alpha is ignored. Two pixels with red 255 and red 0 give 255 / 2
  // = 127.
  return quint32(r / n) | (quint32(g / n) << 8) | (quint32(b / n) << 16);
}

void DrawTextEffect(QPainter& painter, const QRect& textRect, const QString& text, const QFont& font, int flags,
                    Argb textColour, int effect, Argb effectColour) {
  if (effect != kEffectGlow && effect != kEffectHalo) return;
  if (text.isEmpty() || textRect.isEmpty()) return;
  const Argb colour = effectColour ? effectColour : AutoEffectColour(textColour);
  const int tw = textRect.width();
  const int th = textRect.height();
  // The seven extra pixels make room for the one-pixel offsets around (4, 4). Drawing the layer at
  // textRect moved by (-4, -4) puts the centre copy exactly on the text.
  QImage layer(tw + 7, th + 7, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(ToQColor(colour));
    static const QPoint origins[] = {{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}};
    for (const QPoint& o : origins) p.drawText(QRect(o, textRect.size()), flags, text);
  }
  if (effect == kEffectGlow) {
    // A 37 x 17 layer is shrunk to 12 x 5 here and stretched back smoothly when drawn, which
    // softens it into a blur.
    layer = layer.scaled(qMax(1, layer.width() / 3), qMax(1, layer.height() / 3), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRect(textRect.x() - 4, textRect.y() - 4, tw + 7, th + 7), layer);
  painter.restore();
}

void DrawEffectText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, int flags,
                    Argb textColour, int effect, Argb effectColour) {
  if (text.isEmpty() || rect.isEmpty()) return;
  const QFontMetrics fm(font);
  QString shown = text;
  // elidedText counts a mnemonic's "&" as a character: elide only what does
  // not fit.
  if ((flags & Qt::TextSingleLine) && !(flags & Qt::TextWordWrap) &&
      fm.size(flags & (Qt::TextShowMnemonic | Qt::TextSingleLine), text).width() > rect.width()) {
    shown = fm.elidedText(text, Qt::ElideRight, rect.width(), flags & Qt::TextShowMnemonic);
  }
  // The effect is laid around the text's own box, not the whole rectangle.
  const QRect textBox = fm.boundingRect(rect, flags, shown);
  DrawTextEffect(painter, textBox, shown, font, flags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask), textColour,
                 effect, effectColour);
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(font);
  painter.setPen(ToQColor(textColour));
  painter.drawText(rect, flags, shown);
  painter.restore();
}

void DrawNineSlice(QPainter& painter, const QImage& image, const QRect& target, const QMargins& m) {
  const int iw = image.width();
  const int ih = image.height();
  const int tw = target.width();
  const int th = target.height();
  // There are four cut points per axis. A 30-pixel-wide image with left and right margins of 10 on
  // a 100-pixel target maps columns 0-10, 10-20 and 20-30 to 0-10, 10-90 and 90-100.
  const int sx[4] = {0, m.left(), iw - m.right(), iw};
  const int sy[4] = {0, m.top(), ih - m.bottom(), ih};
  const int dx[4] = {0, m.left(), tw - m.right(), tw};
  const int dy[4] = {0, m.top(), th - m.bottom(), th};
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const QRect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      const QRect dst(target.x() + dx[col], target.y() + dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
      // Pieces made empty by zero margins are skipped.
      if (src.isEmpty() || dst.isEmpty()) continue;
      painter.drawImage(dst, image, src);
    }
  }
  painter.restore();
}

QImage DecodeImage(const QByteArray& bytes) {
  // Empty bytes and bytes that fail to decode both yield a null image.
  if (bytes.isEmpty()) return QImage();
  QImage image;
  if (!image.loadFromData(bytes)) return QImage();
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace marvolt::skin
