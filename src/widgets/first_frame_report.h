#pragma once
// For start-up timings: with MARVOLT_REPORT_FIRST_FRAME set, a window prints
// "first_frame_ns <CLOCK_MONOTONIC> cpu_ns <the thread's processor time>" (in
// nanoseconds) to standard error once its first frame has been painted and
// handed to the window system. Does nothing otherwise.
class QWidget;

namespace marvolt::widgets {

// Call after the window was first shown.
void ReportFirstFrameWhenAsked(QWidget& window);

}  // namespace marvolt::widgets
