#pragma once
// Opening and closing animations: the steps of each type and the picture of
// one step. The host presents the steps; the waits between them go through
// AnimationPause so tests can run them without waiting.
#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

namespace marvolt::skin {

enum class Edge { Left, Right, Top, Bottom };

// How a window appears (SkinHost::Show).
enum OpeningAnimation : int {
  kOpenAtOnce = 0,
  kOpenFade = 1,
  kOpenWipeFromLeft = 3,
  kOpenWipeFromRight = 4,
  kOpenWipeFromTop = 5,
  kOpenWipeFromBottom = 6,
  kOpenGrow = 7,  // from the centre
};

// How a window goes away when it is closed (SkinHost::SetCloseAnimation).
enum ClosingAnimation : int {
  kCloseAtOnce = 0,
  kCloseFade = 1,
  kCloseCollapseRight = 3,  // the right-hand part stays longest
  kCloseCollapseLeft = 4,   // the left-hand part stays longest
  kCloseShrink = 7,         // to the centre
};

struct AnimationStep {
  enum class Kind { Fade, Wipe, Inset } kind = Kind::Fade;
  int alpha = 255;
  // Wipe: fully shown within `solid` pixels of `edge`, then a band of `band`
  // pixels whose alpha falls linearly to 0.
  Edge edge = Edge::Left;
  int solid = 0;
  int band = 0;
  // Inset: the picture drawn shrunk by dx left and right and dy top and bottom.
  int dx = 0;
  int dy = 0;
  int pauseMs = 0;  // wait after the step
};

std::vector<AnimationStep> OpeningSteps(OpeningAnimation type, QSize size, int durationMs);
std::vector<AnimationStep> ClosingSteps(ClosingAnimation type, QSize size);
// A submenu's 100 ms wipe-in from the edge next to its parent.
std::vector<AnimationStep> SubmenuWipeIn(QSize size, bool fromRight);

// The picture of one step over a transparent background.
QImage RenderStep(const QImage& picture, const AnimationStep& step);
// The part of the window a step shows (for windows without per-pixel alpha).
QRect VisibleRect(QSize size, const AnimationStep& step);

// Scale of every animation wait (1 real time, 0 no waits).
void SetAnimationTimeScale(double scale);
double AnimationTimeScale();
// Sleeps ms (scaled), then lets pending events run.
void AnimationPause(int ms);

}  // namespace marvolt::skin
