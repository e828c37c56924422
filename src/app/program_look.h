#pragma once
#include <QString>

namespace marvolt {

// The application-wide font (宋体, else WenQuanYi Zen Hei for the Chinese
// texts, 12 pixels) and the program's icon from its directory.
void ApplyProgramLook(const QString& programDir);

}  // namespace marvolt
