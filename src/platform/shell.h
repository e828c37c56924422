#pragma once
// What the desktop does for the organizer: opening an address with its
// default application, starting a program, showing a file in a folder window.
// The item commands use only this; tests record what would have opened.
#include <QString>
#include <QStringList>
#include <memory>

namespace marvolt::platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // A web address, document or folder (a URL or a local path) opened with
  // the desktop's default application. False when nothing could be started.
  virtual bool OpenWithDefault(const QString& address) = 0;
  // A program started detached with its arguments, never through a shell;
  // a program given by its path starts in its own folder.
  virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
  // The file shown selected in a folder window; without a file manager that
  // offers this, its folder opened.
  virtual bool ShowInFolder(const QString& path) = 0;
};

// xdg-open (QDesktopServices), QProcess and the session bus's
// org.freedesktop.FileManager1.
std::unique_ptr<Shell> CreateDesktopShell();

}  // namespace marvolt::platform
