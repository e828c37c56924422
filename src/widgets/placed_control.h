#pragma once
// A form's control at its fixed place, with the object name tests find it by.
#include <QRect>
#include <QString>
#include <QWidget>

namespace marvolt {

template <typename Control>
Control* Place(QWidget* parent, const char* name, const QRect& place) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromUtf8(name));
  control->setGeometry(place);
  return control;
}

}  // namespace marvolt
