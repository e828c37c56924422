/*
 * Draws an accordion of group headers with one open area. The headers up to and including the
 * current group sit above the open area, and the rest sit below it. When the headers and the
 * minimum open height do not fit, only VisibleHeaders headers starting at scroll_ are shown, with
 * arrows on the first and last of them. Each change takes a Look() snapshot before and after and
 * repaints only the headers whose look differs. current_, hot_ and pressed_ are group indexes, or
 * -1 for none.
 */
#include "widgets/roll_down_menu.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>

namespace marvolt::widgets {
namespace {
constexpr int kArrowWidth = 16;
// Bit flags in HeaderLook::arrows: which arrows a header carries and which of them can still
// scroll.
constexpr int kUpArrow = 1;
constexpr int kUpEnabled = 2;
constexpr int kDownArrow = 4;
constexpr int kDownEnabled = 8;
const QColor kBackground(0xF4, 0xF6, 0xF9);
}  // namespace

RollDownMenu::RollDownMenu(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

int RollDownMenu::AddGroup(const QString& caption) {
  // A load adds its groups one by one and lets messages run after each: a
  // group added out of sight repaints nothing.
  const auto before = Look();
  captions_.append(caption);
  UpdateChanged(before);
  return GroupCount() - 1;
}

void RollDownMenu::RemoveAllGroups() {
  captions_.clear();
  current_ = -1;
  hot_ = pressed_ = -1;
  scroll_ = 0;
  update();
}

QString RollDownMenu::GroupCaption(int index) const {
  return index >= 0 && index < GroupCount() ? captions_[index] : QString();
}

void RollDownMenu::SetGroupCaption(int index, const QString& caption) {
  if (index < 0 || index >= GroupCount()) return;
  const auto before = Look();
  captions_[index] = caption;
  UpdateChanged(before);
}

void RollDownMenu::RemoveGroup(int index) {
  if (index < 0 || index >= GroupCount()) return;
  const auto before = Look();
  captions_.removeAt(index);
  const bool wasCurrent = index == current_;
  // Removing a group before the current one moves the current index down, e.g. 4 becomes 3 when
  // group 1 goes, so it still names the same group.
  if (index < current_) --current_;
  // Setting -1 first makes SetCurrentGroup below see a change and emit it, even when the neighbour
  // now has the removed group's index.
  if (wasCurrent) current_ = -1;
  scroll_ = std::min(scroll_, MaxScroll());
  hot_ = pressed_ = -1;
  UpdateChanged(before);
  // The open group is gone: its neighbour opens instead.
  if (wasCurrent && GroupCount() > 0) {
    SetCurrentGroup(std::min(index, GroupCount() - 1));
  } else {
    emit GroupsRearranged();
  }
}

void RollDownMenu::InsertGroup(int index, const QString& caption) {
  index = std::clamp(index, 0, GroupCount());
  const auto before = Look();
  captions_.insert(index, caption);
  UpdateChanged(before);
}

void RollDownMenu::SetCurrentGroup(int index) {
  if (index < -1 || index >= GroupCount() || index == current_) return;
  const auto before = Look();
  current_ = index;
  EnsureCurrentVisible();
  UpdateChanged(before);
  emit CurrentGroupChanged(index);
}

void RollDownMenu::SetHeaderHeight(int height) {
  headerHeight_ = std::max(1, height);
  update();
}

void RollDownMenu::SetSecondHeight(int height) {
  secondHeight_ = height == 0 ? 0 : std::max(height, headerHeight_);
}

void RollDownMenu::SetMinimumOpenHeight(int height) {
  minOpenHeight_ = std::max(0, height);
  scroll_ = std::min(scroll_, MaxScroll());
  EnsureCurrentVisible();
  update();
}

bool RollDownMenu::HeadersOverflow() const {
  // E.g. 10 headers of 24 pixels with a 100-pixel minimum need 340 pixels, so a widget 300 pixels
  // high overflows.
  return GroupCount() > 0 && GroupCount() * headerHeight_ + minOpenHeight_ > height();
}

int RollDownMenu::VisibleHeaders() const {
  if (!HeadersOverflow()) return GroupCount();
  // In that example, (300 − 100) / 24 = 8 headers show; at least one shows even in a widget too
  // short for it, and never more than there are groups.
  return std::clamp((height() - minOpenHeight_) / headerHeight_, 1, GroupCount());
}

// Counts the visible headers above the open area, e.g. current 5 with scroll_ 2 gives 4. With no
// current group it gives 0, so the open area sits at the top with every header below it.
int RollDownMenu::HeadersAbove() const { return std::clamp(current_ - scroll_ + 1, 0, VisibleHeaders()); }

// E.g. 300 − 8 × 24 = 108; without overflow every header is counted here.
int RollDownMenu::OpenHeight() const { return std::max(0, height() - VisibleHeaders() * headerHeight_); }

int RollDownMenu::MaxScroll() const { return GroupCount() - VisibleHeaders(); }

void RollDownMenu::EnsureCurrentVisible() {
  if (current_ < 0 || !HeadersOverflow()) return;
  const int shown = VisibleHeaders();
  if (current_ < scroll_) scroll_ = current_;
  // Scrolls only as far as needed: a current group above the window becomes its first header, and
  // one below it becomes its last.
  if (current_ >= scroll_ + shown) scroll_ = current_ - shown + 1;
}

QRect RollDownMenu::HeaderRect(int index) const {
  if (index < scroll_ || index >= scroll_ + VisibleHeaders()) return {};
  const int slot = index - scroll_;
  // Headers from the open slot on are pushed down by the open height, e.g. slot 5 with 4 headers
  // above lands at 5 × 24 + 108 = 228.
  const int y = slot * headerHeight_ + (slot >= HeadersAbove() ? OpenHeight() : 0);
  return {0, y, width(), headerHeight_};
}

QRect RollDownMenu::OpenAreaRect() const { return {0, HeadersAbove() * headerHeight_, width(), OpenHeight()}; }

int RollDownMenu::GroupAt(const QPoint& pos) const {
  for (int i = scroll_; i < scroll_ + VisibleHeaders(); ++i) {
    if (HeaderRect(i).contains(pos)) return i;
  }
  return -1;
}

QRect RollDownMenu::UpArrowRect() const {
  if (!HeadersOverflow()) return {};
  const QRect first = HeaderRect(scroll_);
  // One header on screen holds both arrows, side by side.
  const int right = VisibleHeaders() == 1 ? first.right() - kArrowWidth - 2 : first.right();
  return {right - kArrowWidth - 1, first.top() + 3, kArrowWidth, headerHeight_ - 6};
}

QRect RollDownMenu::DownArrowRect() const {
  if (!HeadersOverflow()) return {};
  const QRect last = HeaderRect(scroll_ + VisibleHeaders() - 1);
  return {last.right() - kArrowWidth - 1, last.top() + 3, kArrowWidth, headerHeight_ - 6};
}

void RollDownMenu::ScrollBy(int groups) {
  // Clamped to the scroll range, so scrolling past either end repaints nothing and emits nothing.
  const int next = std::clamp(scroll_ + groups, 0, MaxScroll());
  if (next == scroll_) return;
  const auto before = Look();
  scroll_ = next;
  UpdateChanged(before);
  // The open area moves with the headers above it.
  emit GroupsRearranged();
}

std::vector<RollDownMenu::HeaderLook> RollDownMenu::Look() const {
  std::vector<HeaderLook> look;
  const int shown = VisibleHeaders();
  const bool overflow = HeadersOverflow();
  look.reserve(static_cast<size_t>(shown));
  for (int i = scroll_; i < scroll_ + shown; ++i) {
    // Each entry holds the state paint uses for one header in view, so comparing two snapshots
    // shows which headers must repaint.
    HeaderLook header{HeaderRect(i), captions_[i], i == current_, i == hot_, overflow, 0};
    // The arrows sit on the first and the last header in view.
    if (overflow && i == scroll_) header.arrows |= kUpArrow | (scroll_ > 0 ? kUpEnabled : 0);
    if (overflow && i == scroll_ + shown - 1) header.arrows |= kDownArrow | (scroll_ < MaxScroll() ? kDownEnabled : 0);
    look.push_back(std::move(header));
  }
  return look;
}

void RollDownMenu::UpdateChanged(const std::vector<HeaderLook>& before) {
  const std::vector<HeaderLook> now = Look();
  QRegion changed;
  const auto addMissing = [&changed](const std::vector<HeaderLook>& from, const std::vector<HeaderLook>& in) {
    for (const HeaderLook& header : from) {
      // A header counts as changed when its look is missing from the other snapshot; checking in
      // both directions covers headers that scrolled in as well as out.
      if (std::find(in.begin(), in.end(), header) == in.end()) changed += header.rect;
    }
  };
  addMissing(before, now);
  addMissing(now, before);
  if (!changed.isEmpty()) update(changed);
}

void RollDownMenu::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // This fill also covers the open area and any gaps, since the widget paints opaquely without
  // auto-fill.
  p.fillRect(event->rect(), kBackground);
  p.setFont(font());
  for (const HeaderLook& header : Look()) {
    if (event->region().intersects(header.rect)) PaintHeader(p, header);
  }
}

void RollDownMenu::PaintHeader(QPainter& p, const HeaderLook& header) {
  const QRect r = header.rect;
  // Straight edges and gradients need no antialiasing; only the glyphs do.
  p.setRenderHint(QPainter::Antialiasing, false);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  if (header.open) {
    g.setColorAt(0, QColor(0xD9, 0xE7, 0xFA));
    g.setColorAt(1, QColor(0xB9, 0xD1, 0xF2));
  } else if (header.hot) {
    g.setColorAt(0, QColor(0xFC, 0xFD, 0xFF));
    g.setColorAt(1, QColor(0xDD, 0xE8, 0xF6));
  } else {
    g.setColorAt(0, QColor(0xF8, 0xF9, 0xFB));
    g.setColorAt(1, QColor(0xE3, 0xE7, 0xED));
  }
  p.fillRect(r, g);
  p.setPen(QColor(0xA8, 0xB4, 0xC4));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.setRenderHint(QPainter::Antialiasing, true);
  // A small triangle tells open from closed groups.
  QPainterPath tri;
  const QPointF c(r.left() + 10.5, r.center().y() + 0.5);
  if (header.open) {
    tri.moveTo(c + QPointF(-4, -2));
    tri.lineTo(c + QPointF(4, -2));
    tri.lineTo(c + QPointF(0, 3));
  } else {
    tri.moveTo(c + QPointF(-2, -4));
    tri.lineTo(c + QPointF(3, 0));
    tri.lineTo(c + QPointF(-2, 4));
  }
  tri.closeSubpath();
  p.fillPath(tri, QColor(0x4A, 0x5A, 0x70));
  p.setPen(QColor(0x1F, 0x2A, 0x3A));
  // The caption leaves 20 pixels on the left for the triangle and, when the headers overflow, room
  // for an arrow on the right.
  const QRect textRect = r.adjusted(20, 0, header.overflow ? -kArrowWidth - 4 : -4, 0);
  p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(header.caption, Qt::ElideRight, textRect.width()));
  // Flat arrows: a plain glyph, no button face.
  for (const bool up : {true, false}) {
    if (!(header.arrows & (up ? kUpArrow : kDownArrow))) continue;
    const bool enabled = header.arrows & (up ? kUpEnabled : kDownEnabled);
    const QRect a = up ? UpArrowRect() : DownArrowRect();
    QPainterPath arrow;
    const QPointF ac = QRectF(a).center();
    if (up) {
      arrow.moveTo(ac + QPointF(-4, 2));
      arrow.lineTo(ac + QPointF(4, 2));
      arrow.lineTo(ac + QPointF(0, -3));
    } else {
      arrow.moveTo(ac + QPointF(-4, -2));
      arrow.lineTo(ac + QPointF(4, -2));
      arrow.lineTo(ac + QPointF(0, 3));
    }
    arrow.closeSubpath();
    p.fillPath(arrow, enabled ? QColor(0x30, 0x40, 0x58) : QColor(0xB0, 0xB8, 0xC4));
  }
}

void RollDownMenu::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  // Arrows lie inside header rects, so they are tested first; a press on an arrow scrolls at once
  // and never sets pressed_.
  if (UpArrowRect().contains(pos)) {
    ScrollBy(-1);
    return;
  }
  if (DownArrowRect().contains(pos)) {
    ScrollBy(1);
    return;
  }
  // A group opens only when press and release land on the same header; this records the press
  // side.
  pressed_ = GroupAt(pos);
}

void RollDownMenu::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int at = GroupAt(pos);
  if (event->button() == Qt::RightButton) {
    if (at >= 0) {
      emit HeaderRightReleased(at, event->globalPosition().toPoint());
    } else {
      emit RightReleasedOutsideHeaders(event->globalPosition().toPoint());
    }
    return;
  }
  if (event->button() == Qt::LeftButton) {
    const int pressed = pressed_;
    pressed_ = -1;
    // SetCurrentGroup ignores the group that is already current, so clicking the open header
    // changes nothing.
    if (at >= 0 && at == pressed) SetCurrentGroup(at);
  }
}

void RollDownMenu::mouseMoveEvent(QMouseEvent* event) {
  const int at = GroupAt(event->position().toPoint());
  // The hot header changes only at header boundaries, so moving within one header repaints
  // nothing.
  if (at != hot_) {
    const auto before = Look();
    hot_ = at;
    UpdateChanged(before);
  }
}

void RollDownMenu::leaveEvent(QEvent*) {
  if (hot_ != -1) {
    const auto before = Look();
    hot_ = -1;
    UpdateChanged(before);
  }
}

void RollDownMenu::wheelEvent(QWheelEvent* event) {
  if (!HeadersOverflow()) return;
  // Each wheel event scrolls one group whatever its size; a downward or zero delta scrolls down.
  ScrollBy(event->angleDelta().y() > 0 ? -1 : 1);
}

void RollDownMenu::resizeEvent(QResizeEvent*) {
  // A new height can change how many headers fit, so the scroll is clamped again and the current
  // group brought back into view.
  scroll_ = std::clamp(scroll_, 0, MaxScroll());
  EnsureCurrentVisible();
}

}  // namespace marvolt::widgets
