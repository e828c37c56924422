#include "widgets/page_marker.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>

static void InitMarkerResource() {
  Q_INIT_RESOURCE(marker);
}

namespace marvolt::widgets {

PageMarker::PageMarker(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setPixmap(MarkerImage());
  setCursor(Qt::PointingHandCursor);
}

PageMarker::~PageMarker() {
  // The pointer must not stay the marker when the window goes mid-drag.
  if (dragging_) QApplication::restoreOverrideCursor();
}

QPixmap PageMarker::MarkerImage() {
  InitMarkerResource();
  // An image, not a pixmap, outlives the application object safely.
  static const QImage image(QStringLiteral(":/marvolt/widgets/marker.png"));
  return QPixmap::fromImage(image);
}

void PageMarker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || dragging_) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->accept();
  dragging_ = true;
  // The override cursor is set on every window of ours, and the X server
  // shows the pressed window's cursor everywhere while the button holds its
  // automatic grab: the marker follows the pointer off the window as well.
  const QPixmap image = MarkerImage();
  QApplication::setOverrideCursor(QCursor(image, image.width() / 2, image.height() / 2));
  clear();
  repaint();
  emit DragStarted();
}

void PageMarker::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    QLabel::mouseMoveEvent(event);
    return;
  }
  event->accept();
  emit DraggedOver(event->globalPosition().toPoint());
}

void PageMarker::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  EndDrag();
  emit Released(event->globalPosition().toPoint());
}

void PageMarker::hideEvent(QHideEvent* event) {
  // A hidden marker gets no release: end the drag without reporting one.
  if (dragging_) EndDrag();
  QLabel::hideEvent(event);
}

void PageMarker::EndDrag() {
  dragging_ = false;
  QApplication::restoreOverrideCursor();
  setPixmap(MarkerImage());
  setCursor(Qt::PointingHandCursor);
}

}  // namespace marvolt::widgets
