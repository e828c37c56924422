/*
 * When MARVOLT_REPORT_FIRST_FRAME is set, prints to stderr the monotonic time and the thread's CPU
 * time once, right after the window's first frame. The filter sits on the native window, sees the
 * first exposing Expose or UpdateRequest, schedules the report on a zero timer and then deletes
 * itself.
 */
#include "widgets/first_frame_report.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace marvolt::widgets {
namespace {

// Monotonic readings count from an arbitrary start, so they compare only with other readings of
// the same clock.
long long Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Sees the window's first expose (or update request), whose handling paints
// and flushes the frame; the report runs right after that handling.
class FirstFrameWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An Expose with isExposed() false, sent when the window is hidden, does not count.
    const bool exposed = event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed();
    if (!seen_ && (exposed || event->type() == QEvent::UpdateRequest)) {
      seen_ = true;
      // The zero timer fires after the current event, with its painting and flushing, is handled.
      QTimer::singleShot(0, this, [this] {
        const long long at = Nanoseconds(CLOCK_MONOTONIC);
        std::fprintf(stderr, "first_frame_ns %lld cpu_ns %lld\n", at, Nanoseconds(CLOCK_THREAD_CPUTIME_ID));
        std::fflush(stderr);
        deleteLater();
      });
    }
    // Returns false, so every event still reaches the window.
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

void ReportFirstFrameWhenAsked(QWidget& window) {
  // Before the window has a native handle, for example before it is first shown, nothing is
  // installed.
  if (qEnvironmentVariableIsEmpty("MARVOLT_REPORT_FIRST_FRAME") || window.windowHandle() == nullptr) return;
  window.windowHandle()->installEventFilter(new FirstFrameWatch(&window));
}

}  // namespace marvolt::widgets
