#pragma once
// A pair of up and down arrows, as used to move the selected item.
#include <QWidget>

class QToolButton;

namespace marvolt::widgets {

class SpinControl : public QWidget {
  Q_OBJECT
 public:
  explicit SpinControl(QWidget* parent = nullptr);

 signals:
  void Up();
  void Down();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace marvolt::widgets
