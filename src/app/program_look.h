#pragma once
#include <QString>

namespace marvolt {

// The application-wide font (宋体, else WenQuanYi Zen Hei for the Chinese
// texts, 12 pixels) and the program's own icon, which is built in.
void ApplyProgramLook(const QString& programDir);

}  // namespace marvolt
