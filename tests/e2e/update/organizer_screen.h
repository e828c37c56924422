#pragma once
// The running organizer as a user meets it on the X server: its main
// window, the notice bubble under it, the CommandMenu behind the caption's
// menu button and the skinned message boxes, found with xdotool and used
// with the pointer where the skinned layer puts its buttons.
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace marvolt::testing {

class OrganizerScreen {
 public:
  OrganizerScreen() = default;
  ~OrganizerScreen();  // kills the organizer if it still runs
  OrganizerScreen(const OrganizerScreen&) = delete;
  OrganizerScreen& operator=(const OrganizerScreen&) = delete;

  // Starts programDir/organizer in programDir with PATH led by extraPath
  // (the test's xdg-open); "" when its main window came, else why not.
  QString Start(const QString& programDir, const QString& extraPath);
  qint64 Pid() const { return process_.processId(); }
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  QString MainWindow() const { return main_; }
  QRect MainGeometry() const;

  // A visible window of the organizer other than the main window that
  // holds the screen point; "" when none came before the deadline.
  QString WaitForWindowAt(const QPoint& point, int timeoutMs = 20000) const;

  // Kinds of the CommandMenu's entries, top to bottom.
  enum class Entry { Command, Submenu, Separator };
  // Opens the CommandMenu with the caption's menu button; its window, ""
  // when none opened.
  QString OpenCommandMenu() const;
  // Closes an open menu tree with a press where no window is.
  void CloseMenus() const;
  // Clicks entry `index` (from 0) of an open menu window laid out as given.
  void ClickEntry(const QString& menu, const std::vector<Entry>& layout, int index) const;
  // The open menu windows.
  static QStringList OpenMenus();

  // The skinned message box of the organizer once its opening animation
  // has ended; "" when none came.
  QString WaitForSkinBox() const;
  // Presses button `j` of a box (1 is the rightmost).
  void PressSkinBoxButton(const QString& box, int j) const;

  // Closes the main window as a window manager would; the exit code, -1
  // when it did not end.
  int Close();

 private:
  QProcess process_;
  QString main_;
};

}  // namespace marvolt::testing
