#pragma once
// The window that shows a captured page for checking, takes a page typed by
// hand, and edits a stored item. Created anew for each showing.
#include <QDialog>
#include <QTimer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace marvolt {

struct PendingPage;
namespace platform {
class PagePicker;
}
namespace widgets {
class PageMarker;
}

class AddPageWindow : public QDialog {
  Q_OBJECT
 public:
  AddPageWindow(PendingPage& page, platform::PagePicker& picker, QWidget* parent = nullptr);
  ~AddPageWindow() override;

  static constexpr int kWidth = 458;
  static constexpr int kHeight = 487;

 private:
  void BuildForm();
  void Fill();
  void OnButton();
  void PickUnderPointer();
  void PickAt(const QPoint& globalPos);
  void OnMarkerReleased();

  PendingPage& page_;
  platform::PagePicker& picker_;
  widgets::PageMarker* 图片框1 = nullptr;
  QLineEdit* 编辑框1 = nullptr;
  QLineEdit* 编辑框_网址 = nullptr;
  QPlainTextEdit* 编辑框备注 = nullptr;
  QPushButton* 按钮1 = nullptr;
  // Moves are many; the window under the pointer is asked at most this often.
  QTimer pickTimer_;
  QPoint lastPointer_;
};

// Shows the window modally over parent for the pending page.
void RunAddPageWindow(PendingPage& page, platform::PagePicker& picker, QWidget* parent);

}  // namespace marvolt
