/*
 * Builds the step lists for opening, closing and submenu animations, renders one step into an
 * image, and gives the rectangle a step leaves visible. The step builders only fill AnimationStep
 * values through the Fade, Wipe and Inset helpers; RenderStep and VisibleRect interpret them,
 * weighting Wipe pixels by WipeAlpha according to their distance from the edge. A process-wide
 * time scale, read by AnimationPause, stretches or removes the waits between steps. AnimationPause
 * processes pending events even when it does not sleep.
 */
#include "skin/skin_animation.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <algorithm>

namespace marvolt::skin {

namespace {
// Multiplier that AnimationPause applies to every wait; 1 keeps real time.
double g_timeScale = 1.0;

AnimationStep Fade(int alpha, int pause) {
  AnimationStep s;
  s.kind = AnimationStep::Kind::Fade;
  s.alpha = alpha;
  s.pauseMs = pause;
  return s;
}

AnimationStep Wipe(Edge edge, int solid, int band, int alpha, int pause) {
  AnimationStep s;
  s.kind = AnimationStep::Kind::Wipe;
  s.edge = edge;
  // Negative widths are clamped to 0, so WipeAlpha and VisibleRect never see a negative extent.
  s.solid = std::max(0, solid);
  s.band = std::max(0, band);
  s.alpha = alpha;
  s.pauseMs = pause;
  return s;
}

AnimationStep Inset(int dx, int dy, int alpha, int pause) {
  AnimationStep s;
  s.kind = AnimationStep::Kind::Inset;
  s.dx = dx;
  s.dy = dy;
  s.alpha = alpha;
  s.pauseMs = pause;
  return s;
}

int EdgeSize(QSize size, Edge edge) {
  return (edge == Edge::Left || edge == Edge::Right) ? size.width() : size.height();
}

// Distance of pixel (x, y) from the edge.
int DistanceFrom(Edge edge, QSize size, int x, int y) {
  switch (edge) {
    case Edge::Left: return x;
    case Edge::Right: return size.width() - 1 - x;
    case Edge::Top: return y;
    case Edge::Bottom: return size.height() - 1 - y;
  }
  return 0;
}

// Full alpha inside the solid zone, then a linear ramp across the band. With solid 40, band 100
// and alpha 200: distance 30 gives 200, distance 90 (50 into the band) gives 200*50/100 = 100, and
// distance 140 gives 0.
int WipeAlpha(const AnimationStep& s, int distance) {
  if (distance < s.solid) return s.alpha;
  // A zero band means a hard edge; returning here also keeps the division below from dividing by
  // zero.
  if (s.band <= 0) return 0;
  const int into = distance - s.solid;
  if (into >= s.band) return 0;
  return s.alpha * (s.band - into) / s.band;
}
}  // namespace

std::vector<AnimationStep> OpeningSteps(OpeningAnimation type, QSize size, int durationMs) {
  std::vector<AnimationStep> steps;
  // Each of the ten steps waits a tenth of the duration, so 200 ms gives 20 ms per step and
  // durations under 10 ms give no wait.
  const int pause = durationMs / 10;
  switch (type) {
    case kOpenFade:
      // Alpha rises 0, 25, ..., 225 across the ten steps.
      for (int k = 1; k <= 10; ++k) steps.push_back(Fade((k - 1) * 25, pause));
      break;
    case kOpenWipeFromLeft:
    case kOpenWipeFromRight:
    case kOpenWipeFromTop:
    case kOpenWipeFromBottom: {
      const Edge edge = type == kOpenWipeFromLeft    ? Edge::Left
                        : type == kOpenWipeFromRight ? Edge::Right
                        : type == kOpenWipeFromTop   ? Edge::Top
                                                     : Edge::Bottom;
      // The solid zone grows by a tenth of the window's size across the edge on each step, with a
      // fixed 100-pixel fade band. A 300-pixel-wide window wiped from the left shows 0, 30, ...,
      // 270 solid pixels.
      const int unit = EdgeSize(size, edge) / 10;
      for (int k = 1; k <= 10; ++k) steps.push_back(Wipe(edge, (k - 1) * unit, 100, (k - 1) * 25, pause));
      break;
    }
    case kOpenGrow:
      for (int k = 1; k <= 10; ++k) {
        // The inset shrinks from 9 to 0 hundredths of each dimension. Because the units are whole
        // hundredths, windows under 100 pixels get no inset. The pauses run 10 down to 1 ms and do
        // not come from durationMs.
        steps.push_back(Inset((10 - k) * (size.width() / 100), (10 - k) * (size.height() / 100), (k - 1) * 25, 11 - k));
      }
      break;
    // kOpenAtOnce and any other value give an empty list.
    default:
      break;
  }
  return steps;
}

std::vector<AnimationStep> ClosingSteps(ClosingAnimation type, QSize size) {
  std::vector<AnimationStep> steps;
  switch (type) {
    case kCloseFade:
      // Alpha falls by 17 per step, from 238 at k=1 to 0 at k=15 (17*15 = 255), so the last step
      // renders nothing.
      for (int k = 1; k <= 15; ++k) steps.push_back(Fade(255 - 17 * k, 10));
      break;
    case kCloseCollapseRight:
    case kCloseCollapseLeft: {
      const Edge kept = type == kCloseCollapseRight ? Edge::Right : Edge::Left;
      // The visible width shrinks by a fifteenth per step toward the kept edge. The band is at
      // most 100 pixels and the rest is solid. For width 300 the unit is 20: step 1 leaves 280
      // visible (180 solid plus a 100 band), and step 14 leaves 20 (a 20-pixel band with no solid
      // part).
      const int unit = size.width() / 15;
      for (int k = 1; k <= 15; ++k) {
        const int visible = size.width() - k * unit;
        const int band = std::min(100, visible);
        steps.push_back(Wipe(kept, visible - band, band, 255 - 17 * k, 8));
      }
      break;
    }
    case kCloseShrink: {
      // A tenth of each dimension is spread over 15 steps and truncated. A 300-wide window gives
      // ux = 2, so the inset grows 0, 2, ..., 28 pixels per side.
      const int ux = int(size.width() * 0.1 / 15);
      const int uy = int(size.height() * 0.1 / 15);
      for (int k = 1; k <= 15; ++k) steps.push_back(Inset((k - 1) * ux, (k - 1) * uy, 255 - 17 * k, 10));
      break;
    }
    default:
      break;
  }
  return steps;
}

std::vector<AnimationStep> SubmenuWipeIn(QSize size, bool fromRight) {
  std::vector<AnimationStep> steps;
  // Same geometry as the opening wipe, but only from the left or right edge and with a fixed 10 ms
  // pause per step.
  const int unit = size.width() / 10;
  for (int j = 1; j <= 10; ++j) {
    steps.push_back(Wipe(fromRight ? Edge::Right : Edge::Left, (j - 1) * unit, 100, (j - 1) * 25, 10));
  }
  return steps;
}

QImage RenderStep(const QImage& picture, const AnimationStep& step) {
  // The output always has the picture's size and is transparent wherever the step shows nothing;
  // zero alpha or a null picture returns that empty frame.
  QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  if (step.alpha <= 0 || picture.isNull()) return out;
  switch (step.kind) {
    case AnimationStep::Kind::Fade: {
      QPainter p(&out);
      p.setOpacity(step.alpha / 255.0);
      p.drawImage(0, 0, picture);
      break;
    }
    case AnimationStep::Kind::Inset: {
      // The picture shrinks symmetrically; once twice dx or dy reaches the size, the rectangle is
      // empty and the frame stays transparent.
      const QRect target = QRect(QPoint(0, 0), picture.size()).adjusted(step.dx, step.dy, -step.dx, -step.dy);
      if (target.isEmpty()) break;
      QPainter p(&out);
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.setOpacity(step.alpha / 255.0);
      p.drawImage(target, picture);
      break;
    }
    case AnimationStep::Kind::Wipe: {
      // Converting to premultiplied lets every channel, colour and alpha alike, be scaled by the
      // same factor a/255 and still form a valid premultiplied pixel.
      const QImage src = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
          const int a = WipeAlpha(step, DistanceFrom(step.edge, src.size(), x, y));
          // Pixels beyond the band keep the transparent fill.
          if (a <= 0) continue;
          const QRgb px = in[x];
          dst[x] = qRgba(qRed(px) * a / 255, qGreen(px) * a / 255, qBlue(px) * a / 255, qAlpha(px) * a / 255);
        }
      }
      break;
    }
  }
  return out;
}

QRect VisibleRect(QSize size, const AnimationStep& step) {
  const QRect all(QPoint(0, 0), size);
  switch (step.kind) {
    case AnimationStep::Kind::Fade:
      return all;
    case AnimationStep::Kind::Inset:
      return all.adjusted(step.dx, step.dy, -step.dx, -step.dy);
    case AnimationStep::Kind::Wipe: {
      // The shown strip is solid plus band, clipped to the window. A right-edge wipe with solid
      // 180 and band 100 on a 300-wide window covers x 20 to 299.
      const int extent = step.solid + step.band;
      switch (step.edge) {
        case Edge::Left: return QRect(0, 0, std::min(extent, size.width()), size.height());
        case Edge::Right: {
          const int w = std::min(extent, size.width());
          return QRect(size.width() - w, 0, w, size.height());
        }
        case Edge::Top: return QRect(0, 0, size.width(), std::min(extent, size.height()));
        case Edge::Bottom: {
          const int h = std::min(extent, size.height());
          return QRect(0, size.height() - h, size.width(), h);
        }
      }
    }
  }
  // Reached only for kind or edge values outside the enumerated cases.
  return all;
}

void SetAnimationTimeScale(double scale) {
  // Negative scales are clamped to 0, which turns every pause into a plain event flush.
  g_timeScale = std::max(0.0, scale);
}

double AnimationTimeScale() {
  return g_timeScale;
}

void AnimationPause(int ms) {
  // The scaled time is truncated, so scale 0.05 turns a 10 ms pause into none; events are
  // processed either way, so they still run between steps.
  const int scaled = int(ms * g_timeScale);
  if (scaled > 0) QThread::msleep(static_cast<unsigned long>(scaled));
  QCoreApplication::processEvents();
}

}  // namespace marvolt::skin
