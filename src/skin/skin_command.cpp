/*
 * Handles the two ways a skin image reaches a SkinHost: an interactive choice through a picker
 * supplied by the caller, and a remembered path at start-up. Both read the file whole and pass the
 * bytes to SetSkin.
 */
#include "skin/skin_command.h"

#include <QFileInfo>

#include "skin/file_bytes.h"
#include "skin/skin_host.h"

namespace marvolt::skin {

std::optional<QString> SetSkinCommand(SkinHost& host, const ChooseSkinFile& chooseFile) {
  // A missing picker is treated like a cancel.
  const QString chosen = chooseFile ? chooseFile() : QString();
  if (chosen.isEmpty()) return std::nullopt;
  const QString full = QFileInfo(chosen).absoluteFilePath();
  host.SetSkin(ReadFileBytes(full));
  return full;
}

void ApplySkinSetting(SkinHost& host, const QString& path) {
  if (path.isEmpty()) return;
  host.SetSkin(ReadFileBytes(path));
}

}  // namespace marvolt::skin
