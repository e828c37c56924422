/*
 * Serves the compiled-in skin assets. Each one is read from the resource path on its first call
 * and kept in a function-local static, so later calls return the cached bytes or image.
 */
#include "skin/builtin_assets.h"

#include "skin/file_bytes.h"
#include "skin/skin_paint.h"

// Registers the compiled resources so their paths can be read; each resource read calls this
// first.
static void InitSkinResources() {
  Q_INIT_RESOURCE(skin_assets);
}

namespace marvolt::skin {

namespace {
QByteArray ReadResource(const char* name) {
  InitSkinResources();
  return ReadFileBytes(QStringLiteral(":/marvolt/skin/") + QLatin1String(name));
}
}  // namespace

QByteArray BuiltinSkinImage() {
  static const QByteArray bytes = ReadResource("skin.jpg");
  return bytes;
}

QImage CheckImage() {
  static const QImage image = DecodeImage(ReadResource("check.png"));
  return image;
}

QImage IconStrip() {
  static const QImage image = DecodeImage(ReadResource("icons.png"));
  return image;
}

QImage BoxPanelStrip() {
  static const QImage image = DecodeImage(ReadResource("panel.png"));
  return image;
}

}  // namespace marvolt::skin
