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

// Opening types 1 (fade), 3..6 (wipe from left, right, top, bottom), 7 (grow).
std::vector<AnimationStep> OpeningSteps(int type, QSize size, int durationMs);
// Closing types 1 (fade), 3 and 4 (wipe-out keeping the right / left part), 7 (shrink).
std::vector<AnimationStep> ClosingSteps(int type, QSize size);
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
