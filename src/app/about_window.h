#pragma once
#include <QDialog>

namespace marvolt {

// Shows who makes the program and how to reach them; nothing more.
class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* parent = nullptr);
};

}  // namespace marvolt
