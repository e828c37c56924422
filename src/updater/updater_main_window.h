#pragma once
// The start-up window: the release notes and the button "更新".
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace marvolt::updater {

class UpdaterMainWindow : public QWidget {
  Q_OBJECT
 public:
  UpdaterMainWindow();
  void SetNotes(const QString& notes);

 signals:
  void UpdateClicked();

 private:
  QPlainTextEdit* notes_;
  QPushButton* update_;
};

}  // namespace marvolt::updater
