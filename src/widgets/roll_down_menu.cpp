#include "widgets/roll_down_menu.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>

namespace marvolt::widgets {
namespace {
constexpr int kArrowWidth = 16;
}

RollDownMenu::RollDownMenu(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

int RollDownMenu::AddGroup(const QString& caption) {
  captions_.append(caption);
  update();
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
  captions_[index] = caption;
  update();
}

void RollDownMenu::RemoveGroup(int index) {
  if (index < 0 || index >= GroupCount()) return;
  captions_.removeAt(index);
  const bool wasCurrent = index == current_;
  if (index < current_) --current_;
  if (wasCurrent) current_ = -1;
  scroll_ = std::min(scroll_, MaxScroll());
  hot_ = pressed_ = -1;
  update();
  // The open group is gone: its neighbour opens instead.
  if (wasCurrent && GroupCount() > 0) {
    SetCurrentGroup(std::min(index, GroupCount() - 1));
  } else {
    emit GroupsRearranged();
  }
}

void RollDownMenu::InsertGroup(int index, const QString& caption) {
  index = std::clamp(index, 0, GroupCount());
  captions_.insert(index, caption);
  update();
}

void RollDownMenu::SetCurrentGroup(int index) {
  if (index < -1 || index >= GroupCount() || index == current_) return;
  current_ = index;
  EnsureCurrentVisible();
  update();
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
  return GroupCount() > 0 && GroupCount() * headerHeight_ + minOpenHeight_ > height();
}

int RollDownMenu::VisibleHeaders() const {
  if (!HeadersOverflow()) return GroupCount();
  return std::clamp((height() - minOpenHeight_) / headerHeight_, 1, GroupCount());
}

int RollDownMenu::HeadersAbove() const { return std::clamp(current_ - scroll_ + 1, 0, VisibleHeaders()); }

int RollDownMenu::OpenHeight() const { return std::max(0, height() - VisibleHeaders() * headerHeight_); }

int RollDownMenu::MaxScroll() const { return GroupCount() - VisibleHeaders(); }

void RollDownMenu::EnsureCurrentVisible() {
  if (current_ < 0 || !HeadersOverflow()) return;
  const int shown = VisibleHeaders();
  if (current_ < scroll_) scroll_ = current_;
  if (current_ >= scroll_ + shown) scroll_ = current_ - shown + 1;
}

QRect RollDownMenu::HeaderRect(int index) const {
  if (index < scroll_ || index >= scroll_ + VisibleHeaders()) return {};
  const int slot = index - scroll_;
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
  const int next = std::clamp(scroll_ + groups, 0, MaxScroll());
  if (next == scroll_) return;
  scroll_ = next;
  update();
  // The open area moves with the headers above it.
  emit GroupsRearranged();
}

void RollDownMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xF4, 0xF6, 0xF9));
  p.setRenderHint(QPainter::Antialiasing, true);
  QFont f = font();
  p.setFont(f);
  for (int i = 0; i < GroupCount(); ++i) {
    const QRect r = HeaderRect(i);
    if (r.isEmpty()) continue;
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    const bool open = i == current_;
    const bool hot = i == hot_;
    if (open) {
      g.setColorAt(0, QColor(0xD9, 0xE7, 0xFA));
      g.setColorAt(1, QColor(0xB9, 0xD1, 0xF2));
    } else if (hot) {
      g.setColorAt(0, QColor(0xFC, 0xFD, 0xFF));
      g.setColorAt(1, QColor(0xDD, 0xE8, 0xF6));
    } else {
      g.setColorAt(0, QColor(0xF8, 0xF9, 0xFB));
      g.setColorAt(1, QColor(0xE3, 0xE7, 0xED));
    }
    p.fillRect(r, g);
    p.setPen(QColor(0xA8, 0xB4, 0xC4));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    // A small triangle tells open from closed groups.
    QPainterPath tri;
    const QPointF c(r.left() + 10.5, r.center().y() + 0.5);
    if (open) {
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
    const QRect textRect = r.adjusted(20, 0, HeadersOverflow() ? -kArrowWidth - 4 : -4, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(captions_[i], Qt::ElideRight, textRect.width()));
  }
  if (HeadersOverflow()) {
    // Flat arrows: a plain glyph, no button face.
    p.setPen(Qt::NoPen);
    for (int up = 0; up < 2; ++up) {
      const QRect a = up ? UpArrowRect() : DownArrowRect();
      const bool enabled = up ? scroll_ > 0 : scroll_ < MaxScroll();
      QPainterPath arrow;
      const QPointF c = QRectF(a).center();
      if (up) {
        arrow.moveTo(c + QPointF(-4, 2));
        arrow.lineTo(c + QPointF(4, 2));
        arrow.lineTo(c + QPointF(0, -3));
      } else {
        arrow.moveTo(c + QPointF(-4, -2));
        arrow.lineTo(c + QPointF(4, -2));
        arrow.lineTo(c + QPointF(0, 3));
      }
      arrow.closeSubpath();
      p.fillPath(arrow, enabled ? QColor(0x30, 0x40, 0x58) : QColor(0xB0, 0xB8, 0xC4));
    }
  }
}

void RollDownMenu::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  if (UpArrowRect().contains(pos)) {
    ScrollBy(-1);
    return;
  }
  if (DownArrowRect().contains(pos)) {
    ScrollBy(1);
    return;
  }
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
    if (at >= 0 && at == pressed) SetCurrentGroup(at);
  }
}

void RollDownMenu::mouseMoveEvent(QMouseEvent* event) {
  const int at = GroupAt(event->position().toPoint());
  if (at != hot_) {
    hot_ = at;
    update();
  }
}

void RollDownMenu::leaveEvent(QEvent*) {
  if (hot_ != -1) {
    hot_ = -1;
    update();
  }
}

void RollDownMenu::wheelEvent(QWheelEvent* event) {
  if (!HeadersOverflow()) return;
  ScrollBy(event->angleDelta().y() > 0 ? -1 : 1);
}

void RollDownMenu::resizeEvent(QResizeEvent*) {
  scroll_ = std::clamp(scroll_, 0, MaxScroll());
  EnsureCurrentVisible();
}

}  // namespace marvolt::widgets
