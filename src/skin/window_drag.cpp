/*
 * Maps a pointer position on a frameless window to the frame edges under it, picks the matching
 * resize cursor, and drives a move or resize. Start hands the drag to the window system when it
 * accepts it; otherwise it records the pointer and the window geometry, and Follow sets the
 * geometry from the pointer's offset until End.
 */
#include "skin/window_drag.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace marvolt::skin {

namespace {
constexpr int kMargin = 6;    // transparent margin around the frame
constexpr int kEdgeZone = 5;  // pixels inside the visible edge that resize
}  // namespace

// With size 400 x 300, the left zone is x below 11 and the right zone is x from 389 on. A point
// can carry two edges: (3, 3) gives left and top.
Qt::Edges WindowDrag::EdgesAt(QPoint pos, QSize size) {
  Qt::Edges edges;
  if (pos.x() < kMargin + kEdgeZone) edges |= Qt::LeftEdge;
  if (pos.x() >= size.width() - kMargin - kEdgeZone) edges |= Qt::RightEdge;
  if (pos.y() < kMargin + kEdgeZone) edges |= Qt::TopEdge;
  if (pos.y() >= size.height() - kMargin - kEdgeZone) edges |= Qt::BottomEdge;
  return edges;
}

Qt::CursorShape WindowDrag::CursorFor(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    // Left with top, or right with bottom, lies on the top-left to bottom-right diagonal.
    const bool mainDiagonal = bool(edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
    return mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }
  if (horizontal) return Qt::SizeHorCursor;
  if (vertical) return Qt::SizeVerCursor;
  return Qt::ArrowCursor;
}

void WindowDrag::Start(QWidget& window, Qt::Edges edges, QPoint global) {
  QWindow* handle = window.windowHandle();
  if (edges) {
    // When the system takes the drag, the function returns before mode_ is set, so Follow does
    // nothing for this drag.
    if (handle && handle->startSystemResize(edges)) return;
    mode_ = Mode::Resize;
    edges_ = edges;
  } else {
    if (handle && handle->startSystemMove()) return;
    mode_ = Mode::Move;
  }
  start_ = global;
  geometry_ = window.geometry();
}

void WindowDrag::Follow(QWidget& window, QPoint global) const {
  const QPoint delta = global - start_;
  if (mode_ == Mode::Move) {
    window.move(geometry_.topLeft() + delta);
    return;
  }
  if (mode_ != Mode::Resize) return;
  QRect g = geometry_;
  const QSize min = window.minimumSize();
  // Each moved edge stops where the window reaches its minimum size. With left 100, right 499 and
  // minimum width 200, dragging 300 to the right stops left at 300.
  if (edges_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + delta.x(), g.right() - min.width() + 1));
  if (edges_ & Qt::RightEdge) g.setRight(std::max(g.right() + delta.x(), g.left() + min.width() - 1));
  if (edges_ & Qt::TopEdge) g.setTop(std::min(g.top() + delta.y(), g.bottom() - min.height() + 1));
  if (edges_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + delta.y(), g.top() + min.height() - 1));
  window.setGeometry(g);
}

}  // namespace marvolt::skin
