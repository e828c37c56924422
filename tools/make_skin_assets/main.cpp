// Writes the skinned layer's built-in images into the folder given as the
// only argument: skin.jpg (baseline JPEG), check.png, icons.png, panel.png.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

#include "skin_art.h"

namespace {
// Quality is set before writing; the PNG calls pass -1, which keeps the writer's default.
// Progressive scan is turned off so the JPEG is written as a baseline file. A failed write is
// reported on stderr and returned, not treated as fatal.
bool Write(const QImage& image, const QString& path, const char* format, int quality) {
  QImageWriter writer(path, format);
  writer.setQuality(quality);
  writer.setProgressiveScanWrite(false);
  if (writer.write(image)) return true;
  std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) return 1;
  // Each later call sits to the left of && ok, so every image is still attempted after an earlier
  // one fails, and any failure gives exit code 1.
  bool ok = Write(marvolt::tools::DrawSkin(), out.filePath("skin.jpg"), "jpg", 92);
  ok = Write(marvolt::tools::DrawCheck(), out.filePath("check.png"), "png", -1) && ok;
  ok = Write(marvolt::tools::DrawIconStrip(), out.filePath("icons.png"), "png", -1) && ok;
  ok = Write(marvolt::tools::DrawBoxPanel(), out.filePath("panel.png"), "png", -1) && ok;
  return ok ? 0 : 1;
}
