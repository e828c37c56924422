#pragma once
// What another program shows, read back from the X server: pixels of a
// screen region, and the text a program has put on the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <cstdlib>

namespace marvolt::testing {

inline QImage GrabScreen(const QRect& region) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return screen->grabWindow(0, region.x(), region.y(), region.width(), region.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

inline bool Near(QRgb pixel, QRgb colour, int tolerance = 12) {
  return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
         std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// The share of the image's pixels near the colour, 0 to 1.
inline double ShareOf(const QImage& image, QRgb colour) {
  if (image.isNull()) return 0;
  qint64 count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += Near(image.pixel(x, y), colour) ? 1 : 0;
  }
  return double(count) / (double(image.width()) * image.height());
}

// The clipboard's text, line ends as "\n".
inline QString ClipboardText() {
  QString text = QGuiApplication::clipboard()->text();
  text.remove(u'\r');
  return text;
}

}  // namespace marvolt::testing
