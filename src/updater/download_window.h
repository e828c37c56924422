#pragma once
// The window of a running update: progress bar, status line and "取消(&Q)".
// Its close box never closes it: it asks for the same steps as the button.
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace marvolt::updater {

class DownloadWindow : public QWidget {
  Q_OBJECT
 public:
  DownloadWindow();

  // Sets the bar; returns the position it now shows.
  int SetProgress(int percent);
  void SetStatus(const QString& text);
  void ClearText();
  QTimer& Timer() { return *timer_; }

 signals:
  void CancelRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* text_;
  QProgressBar* bar_;
  QLabel* status_;
  QPushButton* cancel_;
  QTimer* timer_;
};

}  // namespace marvolt::updater
