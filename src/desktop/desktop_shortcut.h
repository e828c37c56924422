#pragma once
// The organizer's own launcher on the user's desktop: made once by the first
// start that finds none, and again whenever the user asks for it.
#include <QString>
#include <optional>

#include "platform/shortcut_files.h"
#include "settings/settings_file.h"

namespace marvolt::desktop {

// Where the launcher goes and what it starts.
struct ProgramShortcut {
  QString desktopFolder;  // the user's desktop folder
  QString programPath;    // the organizer's executable
  QString iconPath;       // the program's icon (it may be missing)
};

// The given places, each empty one filled in: the user's desktop folder as
// the XDG user dirs name it, the running executable's name in the program
// directory, and "<program directory>/marvolt.png".
ProgramShortcut ResolveProgramShortcut(ProgramShortcut given, const QString& programDir);

// "<executable name without its extension>": the text before the last ".",
// the whole name when it has none.
QString LauncherName(const QString& programPath);

struct EnsureResult {
  enum class Outcome {
    Skipped,      // at start: the settings say the launcher was made once
    AlreadyThere, // a file on the desktop points to the program: nothing changed
    Marked,       // the settings record the launcher
    NotMarked,    // the settings could not record it
  };
  Outcome outcome = Outcome::Skipped;
  WriteResult mark = WriteResult::Ok;
  // How writing the launcher went; empty when none was tried.
  std::optional<platform::LauncherWrite> launcher;
};

// The command "创建桌面图标": unless a file on the desktop already points to
// the program, records [桌面] 快捷 = "是" and writes the launcher (even when
// the settings cannot take the record: the user asked for it).
[[nodiscard]] EnsureResult EnsureDesktopShortcut(const SettingsFile& settings, const ProgramShortcut& place);

// The start's step: nothing when [桌面] 快捷 is "是"; otherwise as above,
// except that a launcher is written only once the settings record it, so
// that later starts never bring back one the user has deleted.
[[nodiscard]] EnsureResult EnsureDesktopShortcutAtStart(const SettingsFile& settings, const ProgramShortcut& place);

}  // namespace marvolt::desktop
