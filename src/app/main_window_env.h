#pragma once
// What the main window gets from outside: where it lives, how long its waits
// are, who answers its questions and how the program ends.
#include <QString>
#include <chrono>
#include <functional>

#include "desktop/desktop_shortcut.h"

namespace marvolt {

class Questions;
struct ProgramObjects;
namespace platform {
class WindowControl;
class Shell;
class PagePicker;
class GlobalHotkey;
}  // namespace platform

struct StartWaits {
  // Creation step 4 (messages keep running), step 9 (blocking) and the
  // blocking sleep after connecting to the store.
  std::chrono::milliseconds beforeDressing{300};
  std::chrono::milliseconds afterReparent{300};
  std::chrono::milliseconds afterConnect{300};
};

struct MainWindowEnv {
  QString programDir;
  StartWaits waits;
  Questions* questions = nullptr;
  platform::WindowControl* windowControl = nullptr;
  // The desktop's shell and the window picker of the page capture; the
  // window makes the real ones when none are given.
  platform::Shell* shell = nullptr;
  platform::PagePicker* picker = nullptr;
  // The call-out hotkey's grabs; the window makes the real one when none is
  // given.
  platform::GlobalHotkey* hotkey = nullptr;
  // The skinned layer's process-wide objects; the window makes its own when
  // none are given.
  ProgramObjects* objects = nullptr;
  // The program's own desktop launcher: the folder it goes in, the program
  // it starts and its icon; each one left empty is the real one (the user's
  // desktop, the running executable, the program directory's icon).
  desktop::ProgramShortcut ownShortcut;
  // The update check's pause after the creation sequence.
  std::chrono::milliseconds updateCheckPause{1000};
  // Ends the program at once with exit code 0; nothing more is saved.
  std::function<void()> endProgram;
};

}  // namespace marvolt
