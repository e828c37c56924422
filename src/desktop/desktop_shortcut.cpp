/*
 * Decides whether the organizer's launcher goes on the desktop and has the platform layer write
 * it. Both public entry points run Ensure. Ensure first looks for a file that already points to
 * the program, then stores the settings mark, then writes the launcher. The start's path skips all
 * of this once the mark reads as made, and it stops before writing when the mark cannot be stored.
 * ResolveProgramShortcut fills in the places Ensure needs.
 */
#include "desktop/desktop_shortcut.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/desktop_shortcut_scan.h"

namespace marvolt::desktop {
namespace {

// The settings value that marks the launcher as made; the start compares the stored text with it
// exactly.
constexpr std::string_view kMade = "是";

EnsureResult Ensure(const SettingsFile& settings, const ProgramShortcut& place, bool writeUnmarked) {
  EnsureResult result;
  if (platform::FolderHasShortcutTo(place.desktopFolder, place.programPath)) {
    result.outcome = EnsureResult::Outcome::AlreadyThere;
    return result;
  }
  // Recorded before the launcher is written: a launcher that cannot be
  // written is not tried again at the next start.
  result.mark = settings.Write(settings::key::kDesktopShortcutMade, kMade);
  result.outcome =
      result.mark == WriteResult::Ok ? EnsureResult::Outcome::Marked : EnsureResult::Outcome::NotMarked;
  // Only the start passes writeUnmarked as false, so only the user's command writes a launcher
  // that the settings failed to record.
  if (result.mark != WriteResult::Ok && !writeUnmarked) return result;
  result.launcher = platform::WriteProgramLauncher(place.desktopFolder, LauncherName(place.programPath),
                                                   place.programPath, place.iconPath);
  return result;
}

}  // namespace

ProgramShortcut ResolveProgramShortcut(ProgramShortcut given, const QString& programDir) {
  if (given.desktopFolder.isEmpty()) {
    given.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  }
  if (given.programPath.isEmpty()) {
    given.programPath = programDir + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  }
  if (given.iconPath.isEmpty()) given.iconPath = programDir + QStringLiteral("/marvolt.png");
  return given;
}

QString LauncherName(const QString& programPath) {
  const QString name = QFileInfo(programPath).fileName();
  // For "/opt/m/marvolt.bin" the dot at index 7 gives "marvolt"; a name with no dot gives -1 and
  // stays whole.
  const qsizetype dot = name.lastIndexOf(u'.');
  // ".name" would give a nameless launcher: the whole name stays.
  return dot > 0 ? name.left(dot) : name;
}

EnsureResult EnsureDesktopShortcut(const SettingsFile& settings, const ProgramShortcut& place) {
  return Ensure(settings, place, true);
}

EnsureResult EnsureDesktopShortcutAtStart(const SettingsFile& settings, const ProgramShortcut& place) {
  // An empty EnsureResult reads as Skipped, with mark Ok and no launcher attempt.
  if (settings.ReadText(settings::key::kDesktopShortcutMade) == kMade) return {};
  return Ensure(settings, place, false);
}

}  // namespace marvolt::desktop
