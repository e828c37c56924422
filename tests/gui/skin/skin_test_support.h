/*
 * Provides fixtures for the skinned layer's widget tests: encoded images to pass to a host as skin
 * bytes, a framed top-level window with a SkinHost attached, a control that logs every event code
 * and wParam it receives, and pixel comparisons that allow for premultiplied rounding. Encode and
 * SolidPng produce the byte arrays that HostOptions.backgroundImage takes. MakeHosted attaches the
 * host before it returns, so a test can read the buffer, mask and controls straight away.
 */
#pragma once
// Helpers shared by the skinned layer's widget tests.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <vector>

#include "skin/skin_control.h"
#include "skin/skin_host.h"

namespace skintest {

inline QByteArray Encode(const QImage& image, const char* format = "PNG") {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

inline QByteArray SolidPng(QSize size, QColor colour) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  return Encode(image);
}

// A top-level window with a host attached.
struct Hosted {
  std::unique_ptr<QWidget> window;
  // Declared after window, so it is destroyed first and the host is released while its window
  // still exists.
  std::unique_ptr<marvolt::skin::SkinHost> host;
};

inline Hosted MakeHosted(QSize size, const marvolt::skin::HostOptions& options,
                         Qt::WindowFlags flags = Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
  Hosted h;
  h.window = std::make_unique<QWidget>(nullptr, flags);
  h.window->setGeometry(QRect(QPoint(100, 100), size));
  h.host = std::make_unique<marvolt::skin::SkinHost>();
  h.host->Attach(h.window.get(), options);
  return h;
}

// A control that records the events it receives.
class Probe : public marvolt::skin::SkinControl {
 public:
  Probe(marvolt::skin::SkinHost* host, const QRect& rect, const QString& text = QString(), bool focusable = true)
      : SkinControl(host, 99, rect, text) {
    SetFocusable(focusable);
  }
  std::vector<int> events;
  std::vector<qintptr> wParams;
  // Counts how often one event code arrived, including repeats.
  int Count(int code) const { return int(std::count(events.begin(), events.end(), code)); }
  void Clear() {
    events.clear();
    wParams.clear();
  }

 protected:
  // Records the code and its wParam at the same index, so events[i] and wParams[i] describe one
  // call. It returns false to report the event as not handled.
  bool HandleEvent(int code, qintptr wParam, qintptr) override {
    events.push_back(code);
    wParams.push_back(wParam);
    return false;
  }
};

// The unpremultiplied colour of a pixel.
inline QRgb PixelOf(const QImage& image, int x, int y) {
  // Converting to non-premultiplied ARGB32 first means a premultiplied buffer pixel reads back as
  // its straight colour.
  return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

// Colours equal within the rounding of premultiplied storage.
inline bool Near(QRgb a, QRgb b, int tolerance = 1) {
  return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
         qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

}  // namespace skintest
