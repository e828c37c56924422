#pragma once
// The marker a user drags onto a browser page: a picture box that, while
// pressed, empties itself and turns the pointer into its image, reports
// where the pointer goes, and after the release shows the image again with
// the hand pointer over it.
#include <QLabel>
#include <QPixmap>

namespace marvolt::widgets {

class PageMarker : public QLabel {
  Q_OBJECT
 public:
  explicit PageMarker(QWidget* parent = nullptr);
  ~PageMarker() override;
  // The program's 32 x 32 marker image (built in).
  static QPixmap MarkerImage();
  bool Dragging() const { return dragging_; }

 signals:
  void DragStarted();
  // The pointer moved while the marker is dragged.
  void DraggedOver(const QPoint& globalPos);
  // The left button was released, wherever on the screen.
  void Released(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The pointer and the picture back as before the press.
  void EndDrag();
  bool dragging_ = false;
};

}  // namespace marvolt::widgets
