/*
 * Pure layout arithmetic for the skinned layer: caption button places, minimum and maximised
 * window sizes, a round-rect region built row by row, menu sizes and popup placement, and message
 * box layout. Every function works only on its arguments and Qt value types and keeps no state, so
 * they can be called in any order. SkinHost feeds the style flags from ResolveStyleFlags into
 * CaptionButtonLayout and MinimumTrackSize, and uses RoundRectRegion for its window shape and
 * control clip.
 */
#include "skin/skin_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace marvolt::skin {

// kStyleStandard itself stays set in the result. Example: 1024 with both boxes present gives 1 | 2
// | 4 | 8 | 16 | 512 | 1024.
int ResolveStyleFlags(int flags, bool hasMaximizeBox, bool hasMinimizeBox) {
  if (flags & kStyleStandard) {
    flags |= kStyleIcon | kStyleCaption | kStyleClose;
    if (hasMaximizeBox) flags |= kStyleMaximize;
    if (hasMinimizeBox) flags |= kStyleMinimize;
  }
  return flags | kStyleAlways;
}

// Buttons are placed right to left in kCaptionButtonFlags order, so close is rightmost. Example:
// width 400 with close, maximise and minimise gives close at x 349, maximise at 321 and minimise
// at 293.
std::vector<CaptionButtonPlace> CaptionButtonLayout(int flags, int windowWidth) {
  std::vector<CaptionButtonPlace> out;
  int x = windowWidth - 12;
  for (int flag : kCaptionButtonFlags) {
    if (!(flags & flag)) continue;
    const int width = flag == kStyleClose ? 39 : 28;
    x -= width;
    out.push_back({flag, QRect(x, 7, width, 19)});
  }
  return out;
}

// Example: flags 1 | 2 | 4 | 8 | 16 | 512 count three buttons, giving 28 * 3 + 11 + 35 + 1 = 131
// wide and 38 high. Flags holding only 512 fall to 21 x 20.
QSize MinimumTrackSize(int flags) {
  int buttons = 0;
  for (int flag : kCaptionButtonFlags) {
    if (flags & flag) ++buttons;
  }
  // The always-added 512 is no style of its own.
  const bool anyStyle = (flags & 0x1FF) != 0;
  if (!anyStyle) return QSize(21, 20);
  const int width = 28 * buttons + ((flags & kStyleClose) ? 11 : 0) + 35 + 1;
  return QSize(width, 38);
}

// The 7-pixel growth equals the inset of SkinHost::ControlsArea, so that inset falls outside the
// work area.
QRect MaximizedGeometry(const QRect& workArea) {
  return QRect(workArea.x() - 7, workArea.y() - 7, workArea.width() + 14, workArea.height() + 14);
}

// Reversed corners are swapped first, so argument order does not matter.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The system's round-rect regions leave out the last column and row.
  --right;
  --bottom;
  // A rect collapsed to zero width or height after the exclusive edge gives an empty region.
  if (right <= left || bottom <= top) return QRegion();
  // The ellipse is clamped to the rect and negative sizes are taken by magnitude. Any dimension
  // under 2 yields a plain rectangle.
  ellipseWidth = std::min(right - left, std::abs(ellipseWidth));
  ellipseHeight = std::min(bottom - top, std::abs(ellipseHeight));
  if (ellipseWidth < 2 || ellipseHeight < 2) return QRegion(left, top, right - left, bottom - top);

  // Midpoint walk along the corner ellipse: insets[k] is the inset of the
  // k-th row from the ellipse's middle row downwards.
  std::vector<int> insetBelow(size_t(ellipseHeight) + 1, 0);
  // Integer error terms of the midpoint ellipse walk, kept in 64 bits so the squared axes cannot
  // overflow. Each pass steps x, y or both, depending on which error bound 2 * err crosses.
  const qint64 a = ellipseWidth - 1;
  const qint64 b = ellipseHeight - 1;
  const qint64 asq = 8 * a * a;
  const qint64 bsq = 8 * b * b;
  qint64 dx = 4 * b * b * (1 - a);
  qint64 dy = 4 * a * a * (1 + (b % 2));
  qint64 err = dx + dy + a * a * (b % 2);
  int x = 0;
  int y = ellipseHeight / 2;
  while (x <= ellipseWidth / 2) {
    const qint64 e2 = 2 * err;
    if (e2 >= dx) {
      ++x;
      dx += bsq;
      err += dx;
    }
    if (e2 <= dy) {
      ++y;
      dy += asq;
      err += dy;
      // The inset is recorded each time y advances, so a row keeps the x reached when the walk
      // entered it.
      if (y <= ellipseHeight) insetBelow[size_t(y)] = x;
    }
  }
  // Rows 0 .. h/2 - 1 mirror the lower half; then the middle band; then the
  // lower corner rows.
  QRegion region;
  const int half = ellipseHeight / 2;
  for (int i = 0; i < half; ++i) {
    // Top rows read the recorded insets mirrored about b, giving the upper corners the same curve
    // as the lower ones.
    const int inset = insetBelow[size_t(b - i)];
    region += QRect(left + inset, top + i, right - left - 2 * inset, 1);
  }
  // Full-width rows run from top + half up to the first lower corner row. The band is skipped when
  // the corners meet.
  const int bandBottom = bottom - ellipseHeight + half + 1;  // exclusive
  if (bandBottom > top + half) region += QRect(left, top + half, right - left, bandBottom - (top + half));
  for (int i = half + 1; i < ellipseHeight; ++i) {
    const int inset = insetBelow[size_t(i)];
    region += QRect(left + inset, bottom - ellipseHeight + i, right - left - 2 * inset, 1);
  }
  return region;
}

// Example: size 400 x 300 with c = 6 asks for (6, 6)-(395, 295). After the exclusive edge this is
// 388 x 288, with 5 x 5 corners.
QRegion WindowRegion(QSize size, bool maximized) {
  const int c = maximized ? 5 : 6;
  return RoundRectRegion(c, c, size.width() - c + 1, size.height() - c + 1, 5, 5);
}

// The denominator must be nonzero. Example: -7 / 2 truncates to -3; the remainder is nonzero and
// the signs differ, so it returns -4.
int FloorDiv(int numerator, int denominator) {
  int q = numerator / denominator;
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --q;
  return q;
}

// The 16 includes the 8 above the first entry where MenuEntryRects starts.
int MenuHeight(const std::vector<MenuEntryMetrics>& entries) {
  int h = 16;
  for (const auto& e : entries) h += e.separator ? kMenuSeparatorHeight : kMenuEntryHeight;
  return h;
}

// Any nonzero minimum, negative included, is returned as is after the 1..49 raise. Example:
// automatic width with extents 80 and 120 and one submenu entry gives max(130, 170) + 15 = 185.
int MenuWidth(const std::vector<MenuEntryMetrics>& entries, int minimumWidth) {
  int w = minimumWidth;
  if (w >= 1 && w <= 49) w = 50;
  if (w != 0) return w;
  bool submenu = false;
  for (const auto& e : entries) {
    if (e.separator) continue;
    w = std::max(w, e.textExtent + 50);
    if (e.submenu) submenu = true;
  }
  if (submenu) w += 15;
  return w;
}

// Five pixels of overhang on the right are tolerated before the menu flips to the left of p.
// Example: x 1900, width 200 and right edge 1920 gives x 1700. A bottom flip moves the menu up by
// its height minus 5.
QPoint PlaceRootMenu(QPoint p, QSize size, const QRect& workArea) {
  const int right = workArea.x() + workArea.width();
  const int bottom = workArea.y() + workArea.height();
  int x = p.x();
  int y = p.y();
  if (x + size.width() - 5 > right) x -= size.width();
  if (y + size.height() > bottom) y = y - size.height() + 5;
  return QPoint(x, y);
}

// By default the submenu overlaps the parent's right edge by 10 and starts 7 above the entry. A
// right-edge overflow mirrors it to the parent's left and sets toLeft. A bottom overflow aligns
// its bottom 7 below the entry's bottom.
SubmenuPlace PlaceSubmenu(const QRect& parentWindow, const QRect& entry, QSize size, const QRect& workArea) {
  const int right = workArea.x() + workArea.width();
  const int bottom = workArea.y() + workArea.height();
  const int parentRight = parentWindow.x() + parentWindow.width();
  SubmenuPlace place;
  int x = parentRight - 10;
  int y = parentWindow.y() + entry.y() - 7;
  if (x + size.width() - 5 > right) {
    x = parentWindow.x() - size.width() + 10;
    place.toLeft = true;
  }
  if (y + size.height() > bottom) y = parentWindow.y() + entry.y() + entry.height() - size.height() + 7;
  place.topLeft = QPoint(x, y);
  return place;
}

std::vector<QRect> MenuEntryRects(const std::vector<MenuEntryMetrics>& entries, int width) {
  std::vector<QRect> rects;
  int y = 8;
  for (const auto& e : entries) {
    if (e.separator) {
      // Separators are indented to x 33 and are 40 narrower than the menu; entries use an 8-pixel
      // margin on both sides.
      rects.emplace_back(33, y, width - 40, kMenuSeparatorHeight);
      y += kMenuSeparatorHeight;
    } else {
      rects.emplace_back(8, y, width - 16, kMenuEntryHeight);
      y += kMenuEntryHeight;
    }
  }
  return rects;
}

// The box starts at 320 x 150, centred with FloorDiv so negative slack still rounds down. Example:
// text 250 wide with an icon exceeds the 200 text width, so w becomes 370 and the text area 260
// wide.
MessageBoxLayout LayoutMessageBox(QSize textSize, bool hasIcon, int buttonCount, const QRect& centreIn) {
  const int left = centreIn.x();
  const int top = centreIn.y();
  const int right = centreIn.x() + centreIn.width();
  const int bottom = centreIn.y() + centreIn.height();
  int w = 320;
  int h = 150;
  QRect text(hasIcon ? 85 : 30, 43, hasIcon ? 200 : 260, 50);
  int x = left + FloorDiv(right - left - w, 2);
  int y = top + FloorDiv(bottom - top - h, 2);
  if (textSize.width() > text.width()) {
    w = textSize.width() + (hasIcon ? 120 : 60);
    x = left + FloorDiv(right - left - w, 2);
    text.setWidth(textSize.width() + 10);
  }
  if (textSize.height() > text.height()) {
    h = textSize.height() + 100;
    y = top + FloorDiv(bottom - top - h, 2);
    text.setHeight(textSize.height() + 5);
  }
  // Short text (under 30 high) is moved 4 down from the default top of 43.
  if (textSize.height() < 30) text.moveTop(47);
  MessageBoxLayout layout;
  layout.box = QRect(x, y, w, h);
  layout.textArea = text;
  // Buttons are 70 wide at a 75 pitch from the right edge. Example: w 320 puts button 1 at x 237
  // and button 2 at x 162.
  for (int j = 1; j <= buttonCount; ++j) layout.buttons.emplace_back(w - 75 * j - 8, h - 35, 70, 24);
  return layout;
}

// Example: a 400-wide box puts button 1 at x 315, 35 above the bottom.
QPoint MessageBoxButtonAfterResize(QSize box, int j) {
  return QPoint(box.width() - 75 * j - 10, box.height() - 35);
}

}  // namespace marvolt::skin
