#pragma once
// The background of a hosted window (skin image or colour, frame, shadow)
// and the shape the window takes from it.
#include <QImage>
#include <QRegion>
#include <QSize>
#include <functional>
#include <optional>

#include "skin/host_options.h"

class QPainter;

namespace marvolt::skin {

// Draws over the background before the frame: (painter, width, height).
using BackgroundExtra = std::function<void(QPainter& painter, int width, int height)>;

// The background of a window of the given size: cleared to transparent, the
// skin clipped to the rounded region (or the image alone for the plain
// corner mode), the extra drawing, then the frame and, for a per-pixel-alpha
// window, the soft shadow around it.
QImage PaintBackground(QSize size, const HostOptions& options, const QImage& image, quint32 averageColour,
                       const BackgroundExtra& extra);

// The mask a window needs: the rounded region of an ordinary window, the
// picture's own shape for a per-pixel-alpha window that cannot be
// translucent; nothing (no mask) otherwise.
std::optional<QRegion> WindowShape(const QImage& background, const HostOptions& options, QSize size,
                                   bool maximized, bool translucent);

// The pixels of image whose alpha is at least threshold.
QRegion OpaqueRegion(const QImage& image, int threshold);

}  // namespace marvolt::skin
