#pragma once
// HotkeyWindow: the small captionless dialog in which the user picks the
// call-out hotkey: one or more of Ctrl, Shift and Alt, plus a letter.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace marvolt::desktop {

class HotkeyCommands;
struct HotkeyChoice;

class HotkeyWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 277;
  static constexpr int kHeight = 176;

  explicit HotkeyWindow(HotkeyCommands& commands, QWidget* parent = nullptr);

  // "确定": checks the boxes, then registers and stores; closes on success.
  void Confirm();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Fill();
  HotkeyChoice Choice() const;

  HotkeyCommands& commands_;
  QCheckBox* 选择框1CTRL = nullptr;
  QCheckBox* 选择框2Shift = nullptr;
  QCheckBox* 选择框3Alt = nullptr;
  QComboBox* 组合框1 = nullptr;
  QPushButton* 按钮1 = nullptr;
  QPushButton* 按钮2 = nullptr;
};

}  // namespace marvolt::desktop
