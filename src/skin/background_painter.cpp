/*
 * Paints a window background into an ARGB image and derives the window's shape from it. For
 * kCornerPlain, PaintBackground draws a plain image or a nine-slice. Otherwise it draws a clipped
 * skin fill and image, then a double frame and, for layered windows, shadow rings. The caller's
 * extra painter runs between the two, so the frame covers it. WindowShape then chooses between no
 * shape, a rounded window region and a mask cut from the painted alpha.
 */
#include "skin/background_painter.h"

#include <QBitmap>
#include <QPainter>
#include <algorithm>

#include "skin/skin_geometry.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

namespace {
constexpr Argb kOuterFrame = 0xCC606060;
constexpr Argb kInnerFrame = 0x66FFFFFF;
constexpr Argb kImageOutline = 0x66FFFFFF;
// Alpha a pixel needs to stay in the shape of a window without per-pixel alpha.
constexpr int kShapeAlphaThreshold = 0x40;

bool IsLayered(const HostOptions& options) {
  // A negative layeredAlpha means the window has no per-pixel alpha.
  return options.layeredAlpha >= 0;
}

QRect ImageRect(ImageMode mode, QSize size, QSize image) {
  switch (mode) {
    case kImageStretched:
      // Stretched fills the area inside the 5-pixel margin, and centred centres in the whole size:
      // a 100x40 image in 200x100 lands at (50, 30). Natural sits at the margin's corner.
      return QRect(5, 5, size.width() - 10, size.height() - 10);
    case kImageCentred:
      return QRect((size.width() - image.width()) / 2, (size.height() - image.height()) / 2, image.width(),
                   image.height());
    case kImageNatural:
      break;
  }
  return QRect(QPoint(5, 5), image);
}

void PaintSkin(QPainter& p, QSize size, const HostOptions& options, const QImage& image, quint32 averageColour) {
  const int w = size.width();
  const int h = size.height();
  p.setClipRegion(RoundRectRegion(6, 6, w - 5, h - 5, 4, 4));
  // Also follow the frame's rounded outline, so no skin shows outside it at
  // the corners.
  if (options.cornerMode != kCornerSquareFrame) {
    p.setClipPath(RoundedRectPath(6, 6, w - 11, h - 11, 8), Qt::IntersectClip);
  }
  if (!image.isNull()) {
    // The average colour fills behind the image, so areas the image does not cover, as with
    // centred or natural images, still show skin.
    p.fillRect(QRect(0, 0, w, h), ToQColor(SkinColour(averageColour, 254)));
    const QRect drawn = ImageRect(options.imageMode, size, image.size());
    p.drawImage(drawn, image);
    if (options.imageMode != kImageStretched && options.imageFrame) OutlineRect(p, drawn, kImageOutline);
  } else {
    // Without an image, a layered window's fill takes the window's own alpha.
    const int alpha = IsLayered(options) ? options.layeredAlpha : 254;
    p.fillRect(QRect(0, 0, w, h), ToQColor(SkinColour(averageColour, alpha)));
  }
  p.setClipping(false);
}

void PaintFrame(QPainter& p, QSize size, const HostOptions& options) {
  // The outer frame sits one pixel inside the 5-pixel margin, and the inner one a pixel further
  // in.
  const QRect outer = QRect(5, 5, size.width() - 10, size.height() - 10).adjusted(1, 1, -1, -1);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  if (options.cornerMode == kCornerSquareFrame) {
    OutlineRect(p, outer, kOuterFrame);
    OutlineRect(p, inner, kInnerFrame);
  } else {
    OutlineRoundedRect(p, outer, 7, kOuterFrame);
    OutlineRoundedRect(p, inner, 6, kInnerFrame);
  }
  if (IsLayered(options)) {
    // Soft shadow in the margin around the frame.
    static const Argb shadow[] = {0x30000000, 0x16000000, 0x08000000};
    for (int ring = 1; ring <= 3; ++ring) {
      // Each ring is one pixel further out, with radii of 10, 13 and 16 and a fainter colour each
      // time.
      OutlineRoundedRect(p, outer.adjusted(-ring, -ring, ring, ring), 7 + 3 * ring, shadow[ring - 1]);
    }
  }
}
}  // namespace

QImage PaintBackground(QSize size, const HostOptions& options, const QImage& image, quint32 averageColour,
                       const BackgroundExtra& extra) {
  const int w = size.width();
  const int h = size.height();
  // At least 1x1, so a zero or negative size still yields an image that can be painted.
  QImage background(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
  background.fill(Qt::transparent);
  QPainter p(&background);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (options.cornerMode == kCornerPlain) {
    if (!image.isNull()) {
      if (!options.nineSlice.isNull()) DrawNineSlice(p, image, QRect(0, 0, w, h), options.nineSlice);
      else p.drawImage(0, 0, image);
    }
  } else {
    PaintSkin(p, size, options, image, averageColour);
  }
  if (extra) extra(p, w, h);
  if (options.cornerMode != kCornerPlain) PaintFrame(p, size, options);
  p.end();
  return background;
}

std::optional<QRegion> WindowShape(const QImage& background, const HostOptions& options, QSize size,
                                   bool maximized, bool translucent) {
  if (!IsLayered(options)) {
    // nullopt leaves the window unshaped; only framed windows without layering get the rounded
    // region.
    if (options.cornerMode == kCornerPlain) return std::nullopt;
    return WindowRegion(size, maximized);
  }
  if (translucent) return std::nullopt;
  // No compositor: per-pixel alpha would show black, so cut the shape.
  return OpaqueRegion(background, kShapeAlphaThreshold);
}

QRegion OpaqueRegion(const QImage& image, int threshold) {
  QImage mono(image.size(), QImage::Format_MonoLSB);
  mono.setColorCount(2);
  mono.setColor(0, qRgb(255, 255, 255));
  mono.setColor(1, qRgb(0, 0, 0));
  mono.fill(0);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Pixels reaching the threshold get index 1, the bits a QBitmap treats as set, so they form
      // the region; pixels are read as 32-bit QRgb, as in the format PaintBackground makes.
      if (qAlpha(line[x]) >= threshold) mono.setPixel(x, y, 1);
    }
  }
  return QRegion(QBitmap::fromImage(mono));
}

}  // namespace marvolt::skin
