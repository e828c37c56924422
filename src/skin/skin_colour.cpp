/*
 * Converts between the layer's colour encodings (COLORREF, ARGB words and QColor), picks a
 * fallback effect colour from the text's brightness, and builds the single font used for skinned
 * text. FontFamilies supplies the family fallback list that SkinFont installs, and MenuTextExtent
 * measures text with that font at a larger size.
 */
#include "skin/skin_colour.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace marvolt::skin {

namespace {
constexpr const char* kCjkFamily = "WenQuanYi Zen Hei";

QStringList FontFamilies() {
  QStringList families;
  const QString song = QStringLiteral("宋体");
  if (QFontDatabase::hasFamily(song)) {
    families << song;
  } else {
    QString caption = QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
    // This particular caption family is replaced by the same first choice that is used when that
    // family is installed.
    if (caption == QLatin1String("Tahoma")) caption = song;
    if (!caption.isEmpty()) families << caption;
  }
  families << QString::fromLatin1(kCjkFamily);
  return families;
}
}  // namespace

Argb SkinColour(quint32 colorref, int alpha) {
  if (alpha == 255) alpha = 254;
  // COLORREF keeps red in the low byte; it moves to bits 16 to 23, so 0x000000FF with alpha 128
  // becomes 0x80FF0000.
  const quint32 r = colorref & 0xFF;
  const quint32 g = (colorref >> 8) & 0xFF;
  const quint32 b = (colorref >> 16) & 0xFF;
  return (quint32(alpha & 0xFF) << 24) | (r << 16) | (g << 8) | b;
}

QColor ToQColor(Argb argb) {
  return QColor::fromRgba(argb);
}

Argb FromQColor(const QColor& colour) {
  return colour.rgba();
}

QColor ColorrefToQColor(quint32 colorref) {
  return QColor(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
}

Argb AutoEffectColour(Argb textColour) {
  const double r = (textColour >> 16) & 0xFF;
  const double g = (textColour >> 8) & 0xFF;
  const double b = textColour & 0xFF;
  // Standard luma weights; pure red gives about 76, which is under 192, so the result is the
  // translucent white 0x55FFFFFF.
  const double brightness = 0.299 * r + 0.587 * g + 0.114 * b;
  return brightness < 192 ? 0x55FFFFFFu : 0x4B000000u;
}

QFont SkinFont() {
  QFont font;
  font.setFamilies(FontFamilies());
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

int MenuTextExtent(const QString& text) {
  // A screen DC without a selected font measures with the 16-pixel system font.
  QFont font = SkinFont();
  font.setPixelSize(16);
  return QFontMetrics(font).horizontalAdvance(text);
}

}  // namespace marvolt::skin
