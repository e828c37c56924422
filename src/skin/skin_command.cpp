#include "skin/skin_command.h"

#include <QFile>
#include <QFileInfo>

#include "skin/skin_host.h"

namespace marvolt::skin {

namespace {
QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}
}  // namespace

std::optional<QString> SetSkinCommand(SkinHost& host, const ChooseSkinFile& chooseFile) {
  const QString chosen = chooseFile ? chooseFile() : QString();
  if (chosen.isEmpty()) return std::nullopt;
  const QString full = QFileInfo(chosen).absoluteFilePath();
  host.SetSkin(ReadWhole(full));
  return full;
}

void ApplySkinSetting(SkinHost& host, const QString& path) {
  if (path.isEmpty()) return;
  host.SetSkin(ReadWhole(path));
}

}  // namespace marvolt::skin
