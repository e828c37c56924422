#pragma once
// Moving a hosted window by its background and resizing it by its edges:
// the window manager does it when it can, the drag follows the pointer
// itself when it cannot (no window manager, offscreen).
#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace marvolt::skin {

class WindowDrag {
 public:
  // The frame edges at pos of a resizable window of the given size: the
  // 6-pixel margin and 5 pixels inside the visible edge.
  static Qt::Edges EdgesAt(QPoint pos, QSize size);
  static Qt::CursorShape CursorFor(Qt::Edges edges);

  // Moves the window (no edges) or resizes it at the edges, starting at the
  // pointer's global position.
  void Start(QWidget& window, Qt::Edges edges, QPoint global);
  bool Active() const { return mode_ != Mode::None; }
  // Follows the pointer; the window never gets smaller than its minimum size.
  void Follow(QWidget& window, QPoint global) const;
  void End() { mode_ = Mode::None; }

 private:
  enum class Mode { None, Move, Resize } mode_ = Mode::None;
  QPoint start_;
  QRect geometry_;
  Qt::Edges edges_;
};

}  // namespace marvolt::skin
