#pragma once
// What lies under the pointer when a page marker is released: a browser
// page (its title and address, read on the accessibility bus), another
// window (its title), or nothing to take (the organizer's own windows, the
// desktop's icon view, the bare root).
#include <QPoint>
#include <QString>
#include <chrono>
#include <memory>

namespace marvolt::platform {

struct PickedWindow {
  enum class Kind { Ignored, Window, Page };
  Kind kind = Kind::Ignored;
  QString title;
  // Only for a page; empty when the browser did not answer in time.
  QString address;
};

class PagePicker {
 public:
  virtual ~PagePicker() = default;
  // The window at a global screen position; a browser that does not answer
  // within the time-out gives a page with empty texts.
  virtual PickedWindow PickAt(const QPoint& globalPos) = 0;
};

inline constexpr std::chrono::milliseconds kPageAnswerTimeout{1000};

// The X11 window under the pointer and AT-SPI for its document; without an
// X server, one that picks nothing.
std::unique_ptr<PagePicker> CreatePagePicker();

}  // namespace marvolt::platform
