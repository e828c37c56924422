#pragma once
// The options a SkinHost is attached with; the defaults are the values used
// when an option is omitted.
#include <QByteArray>
#include <QMargins>
#include <optional>

namespace marvolt::skin {

// Where the skin image goes.
enum ImageMode : int {
  kImageNatural = 0,    // natural size at (5, 5)
  kImageStretched = 1,  // stretched to (5, 5, w - 10, h - 10)
  kImageCentred = 2,
};

// The window's outline.
enum CornerMode : int {
  kCornerSquareFrame = 0,  // rounded region, the frame drawn as plain rectangles
  kCornerPlain = 1,        // plain rectangle, no region and no frame
  kCornerRounded = 7,      // rounded region and rounded frame
};

struct HostOptions {
  QByteArray backgroundImage;     // bytes of an image file; empty: none
  qint64 backgroundColour = -1;   // COLORREF replacing the image's average colour; -1 none
  int styleFlags = 0;             // StyleFlag bits (skin_geometry.h)
  int layeredAlpha = -1;          // -1 ordinary window cut to a rounded region; 0..255 per-pixel alpha
  ImageMode imageMode = kImageNatural;
  CornerMode cornerMode = kCornerRounded;
  std::optional<bool> resizable;  // omitted: the window's own (not of fixed size)
  bool draggable = true;
  bool imageFrame = true;         // outline around a natural-size or centred image
  QMargins nineSlice;             // corner mode plain only
};

}  // namespace marvolt::skin
