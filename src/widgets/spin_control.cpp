/*
 * Builds two auto-repeating arrow buttons, upper and lower, whose clicks become the Up and Down
 * signals; on resize the lower one takes the odd pixel (height 25: 12 above, 13 below).
 */
#include "widgets/spin_control.h"

#include <QToolButton>

namespace marvolt::widgets {

SpinControl::SpinControl(QWidget* parent) : QWidget(parent) {
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  up_->setAutoRepeat(true);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  down_->setAutoRepeat(true);
  connect(up_, &QToolButton::clicked, this, &SpinControl::Up);
  connect(down_, &QToolButton::clicked, this, &SpinControl::Down);
}

void SpinControl::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace marvolt::widgets
