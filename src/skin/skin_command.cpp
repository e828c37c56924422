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

bool SetSkinCommand(SkinHost& host, const ChooseSkinFile& chooseFile, const WriteSkinSetting& writeSetting) {
  const QString chosen = chooseFile ? chooseFile() : QString();
  if (chosen.isEmpty()) return false;
  const QString full = QFileInfo(chosen).absoluteFilePath();
  host.SetSkin(ReadWhole(full));
  if (writeSetting) writeSetting(QStringLiteral("皮肤"), QStringLiteral("皮肤"), full);
  return true;
}

void ApplySkinSetting(SkinHost& host, const QString& path) {
  if (path.isEmpty()) return;
  host.SetSkin(ReadWhole(path));
}

}  // namespace marvolt::skin
