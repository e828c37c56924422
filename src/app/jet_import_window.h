#pragma once
// The small window shown while a store left by the Windows program is
// converted at start (only when that takes longer than a second).
#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;

namespace marvolt {

class JetImportWindow : public QWidget {
  Q_OBJECT
 public:
  JetImportWindow();

  // Rows converted so far of all rows.
  void SetProgress(std::int64_t done, std::int64_t total);

 protected:
  // The conversion cannot be stopped halfway; the window closes when it ends.
  void closeEvent(QCloseEvent* event) override;

 private:
  QProgressBar* bar_ = nullptr;
  QLabel* count_ = nullptr;
};

}  // namespace marvolt
