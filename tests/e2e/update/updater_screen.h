#pragma once
// The running updater as a user meets it: its window with the release notes
// and "更新", the DownloadWindow "自动更新" with "取消(&Q)", and its plain
// message boxes (empty title), found with xdotool and used with the pointer
// at the form's places or with the keyboard.
#include <QPoint>
#include <QRect>
#include <QString>

namespace marvolt::testing {

class UpdaterScreen {
 public:
  // Waits for the UpdaterMainWindow of the process (0: of any updater);
  // "" when it came, else why not.
  QString WaitForMainWindow(qint64 pid = 0);
  qint64 Pid() const { return pid_; }
  QString MainWindow() const { return main_; }

  // The notes as the text box holds them, copied out through the clipboard
  // as a user would; "" when nothing came.
  QString CopyNotes() const;
  void PressUpdate() const;
  // Where "更新" is on the screen (its centre).
  QPoint UpdateButtonCenter() const;

  // The DownloadWindow; "" when none came.
  QString WaitForDownloadWindow();
  bool DownloadWindowShown() const;
  // How much of the progress bar is filled, 0 to 1, read from the screen:
  // what the user sees of the download's progress.
  double ProgressShown() const;
  void PressCancel() const;

  // A message box of the updater (a visible window that is neither of its
  // two windows); "" when none came.
  QString WaitForBox() const;
  // Answers the box with a key: Return for its default button (Yes, OK),
  // Escape for No. False when the box stayed.
  static bool AnswerBox(const QString& box, const QString& key);

 private:
  qint64 pid_ = 0;
  QString main_;
  QString download_;
};

}  // namespace marvolt::testing
