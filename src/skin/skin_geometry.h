#pragma once
// Pure layout rules of the skinned layer: caption buttons, window region,
// size limits, menu sizes and placement, message box layout.
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <vector>

namespace marvolt::skin {

// Style flags of a host.
enum StyleFlag : int {
  kStyleIcon = 1,
  kStyleCaption = 2,
  kStyleClose = 4,
  kStyleMaximize = 8,
  kStyleMinimize = 16,
  kStyleMenu = 32,
  kStyleButton64 = 64,
  kStyleButton128 = 128,
  kStyleButton256 = 256,
  kStyleAlways = 512,
  kStyleStandard = 1024,
};

// The caption-button flags in creation order.
inline constexpr int kCaptionButtonFlags[] = {4, 8, 16, 32, 64, 128, 256};

// Expands 1024 into 1 | 2 | 4 (+8, +16 when the window has those boxes) and
// adds 512.
int ResolveStyleFlags(int flags, bool hasMaximizeBox, bool hasMinimizeBox);

struct CaptionButtonPlace {
  int flag;
  QRect rect;
};
// Caption buttons laid from x = width - 12 leftwards: close 39 wide, the
// others 28, all 19 high at y = 7.
std::vector<CaptionButtonPlace> CaptionButtonLayout(int flags, int windowWidth);

// Minimum track size of a hosted window.
QSize MinimumTrackSize(int flags);

// Maximised geometry: the work area grown by 7 pixels on every side.
QRect MaximizedGeometry(const QRect& workArea);

// The region of CreateRoundRectRgn(left, top, right, bottom, ew, eh): right
// and bottom exclusive, corners cut by an ellipse of ew x eh.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// The window region of an ordinary hosted window (c = 6, 5 while maximised).
QRegion WindowRegion(QSize size, bool maximized);

// Floor division that also rounds negative values down.
int FloorDiv(int numerator, int denominator);

// ---- menus ----
inline constexpr int kMenuEntryHeight = 22;
inline constexpr int kMenuSeparatorHeight = 3;

struct MenuEntryMetrics {
  bool separator = false;
  bool submenu = false;
  int textExtent = 0;  // MenuTextExtent of the entry's text
};

// Height: 16 plus 22 per entry and 3 per separator.
int MenuHeight(const std::vector<MenuEntryMetrics>& entries);
// Width: the minimum width (raised to 50 when 1..49); automatic (0) measures
// the texts (+50) and adds 15 when any entry opens a submenu.
int MenuWidth(const std::vector<MenuEntryMetrics>& entries, int minimumWidth);

// Top-left of a root menu of size w x h popped up at p (the cursor when the
// caller passed 0, 0), kept inside the work area's right and bottom edges.
QPoint PlaceRootMenu(QPoint p, QSize size, const QRect& workArea);

struct SubmenuPlace {
  QPoint topLeft;
  bool toLeft = false;
};
// Submenu next to its parent window rect; entry is the opening entry's rect
// in the parent window's coordinates.
SubmenuPlace PlaceSubmenu(const QRect& parentWindow, const QRect& entry, QSize size, const QRect& workArea);

// Entry rects of a menu of width w, top to bottom from y = 8.
std::vector<QRect> MenuEntryRects(const std::vector<MenuEntryMetrics>& entries, int width);

// ---- message box ----
struct MessageBoxLayout {
  QRect box;       // screen coordinates
  QRect textArea;  // box coordinates
  std::vector<QRect> buttons;  // button 1 (rightmost) first, box coordinates
};
// textSize: the measured message; centreIn: the work area or the owner's rect.
MessageBoxLayout LayoutMessageBox(QSize textSize, bool hasIcon, int buttonCount, const QRect& centreIn);

// Position of button j (1-based) after the box has been resized.
QPoint MessageBoxButtonAfterResize(QSize box, int j);

}  // namespace marvolt::skin
