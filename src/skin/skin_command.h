#pragma once
// The skin commands of the main window.
#include <QString>
#include <functional>

namespace marvolt::skin {

class SkinHost;

// Returns the chosen file's path, or an empty string when the user cancels.
using ChooseSkinFile = std::function<QString()>;
// Writes one setting (section, key, value).
using WriteSkinSetting = std::function<void(const QString& section, const QString& key, const QString& value)>;

// "设置皮肤": asks for an image file; on a choice reads it, applies it at
// once and writes its full path to [皮肤] 皮肤. Cancel changes nothing.
// Returns whether a file was chosen.
bool SetSkinCommand(SkinHost& host, const ChooseSkinFile& chooseFile, const WriteSkinSetting& writeSetting);

// The start-up step: an empty path keeps the current skin; any other path is
// read whole (an unreadable file gives empty bytes) and applied.
void ApplySkinSetting(SkinHost& host, const QString& path);

}  // namespace marvolt::skin
