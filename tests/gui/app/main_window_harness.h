#pragma once
// A real MainWindow over a temporary program directory, with its questions
// answered from a script and its waits set to zero.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/main_window.h"
#include "platform/stand_in_hotkey.h"
#include "platform/window_control.h"
#include "skin/skin_animation.h"
#include "recording_shell.h"
#include "scripted_picker.h"
#include "scripted_questions.h"
#include "store_fixture.h"

namespace marvolt::testing {

class MainWindowHarness {
 public:
  MainWindowHarness() {
    QDir(dir.path()).mkpath(QStringLiteral("Files"));
    skin::SetAnimationTimeScale(0);
    // The desktop holds the program's launcher already, as at every start
    // but the first: a start changes nothing there nor in the settings.
    ownShortcut = {desktop.path(), dir.path() + QStringLiteral("/organizer"), {}};
    QFile launcher(desktop.path() + QStringLiteral("/organizer.desktop"));
    launcher.open(QIODevice::WriteOnly);
    launcher.write("[Desktop Entry]\nType=Application\nName=organizer\nExec=" + QFile::encodeName(ownShortcut.programPath) +
                   "\n");
  }

  QString ProgramDir() const { return dir.path(); }
  QString FilePath(const QString& name) const { return dir.path() + QStringLiteral("/Files/") + name; }
  std::string StorePath() const { return FilePath(QStringLiteral("kv.dit")).toStdString(); }

  bool WriteStoreFile(const StoreContent& content, const QString& name = QStringLiteral("kv.dit"),
                      const std::string& password = kStorePassword) {
    return WriteStore(FilePath(name).toStdString(), content, password);
  }

  void WriteConfig(const QByteArray& bytes) {
    QFile f(FilePath(QStringLiteral("config.ini")));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }

  MainWindow& Create(bool show = true) {
    MainWindowEnv env;
    env.programDir = dir.path();
    env.waits = StartWaits{std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    env.questions = &questions;
    env.windowControl = windowControl.get();
    env.shell = &shell;
    env.picker = &picker;
    env.hotkey = &hotkey;
    env.ownShortcut = ownShortcut;
    env.endProgram = [this] { ++endCalls; };
    window = std::make_unique<MainWindow>(env);
    if (show) window->show();
    return *window;
  }

  // Creates the window, runs its creation sequence and shows it, as the
  // program does.
  MainWindow& Start() {
    Create(false);
    started = window->RunCreationSequence();
    if (started) window->ShowCreated();
    return *window;
  }

  QTemporaryDir dir;
  QTemporaryDir desktop;
  desktop::ProgramShortcut ownShortcut;
  ScriptedQuestions questions;
  RecordingShell shell;
  ScriptedPicker picker;
  platform::StandInHotkey hotkey;
  std::unique_ptr<platform::WindowControl> windowControl = platform::CreateWindowControl();
  std::unique_ptr<MainWindow> window;
  int endCalls = 0;
  bool started = false;
};

}  // namespace marvolt::testing
