#pragma once
// The skin commands of the main window.
#include <QString>
#include <functional>
#include <optional>

namespace marvolt::skin {

class SkinHost;

// Returns the chosen file's path, or an empty string when the user cancels.
using ChooseSkinFile = std::function<QString()>;

// "设置皮肤": asks for an image file; on a choice reads it and applies it at
// once. Returns the chosen file's full path for the caller to remember;
// nothing when the user cancels (then nothing changes).
std::optional<QString> SetSkinCommand(SkinHost& host, const ChooseSkinFile& chooseFile);

// The start-up step: an empty path keeps the current skin; any other path is
// read whole (an unreadable file gives empty bytes) and applied.
void ApplySkinSetting(SkinHost& host, const QString& path);

}  // namespace marvolt::skin
