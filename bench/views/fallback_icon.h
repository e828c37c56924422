#pragma once
// A program directory's Files/w.ico, as the organizer ships it: without it
// rows of web addresses would get no image at all.
#include <QDir>
#include <QImage>
#include <QString>

namespace marvolt::bench {

inline bool WriteFallbackIcon(const QString& programDir) {
  QDir(programDir).mkpath(QStringLiteral("Files"));
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(QColor(0x33, 0x66, 0x99));
  return icon.save(programDir + QStringLiteral("/Files/w.ico"), "ico");
}

}  // namespace marvolt::bench
