#pragma once
// Colours and the one font of the skinned layer.
#include <QColor>
#include <QFont>
#include <QString>
#include <QtGlobal>

namespace marvolt::skin {

using Argb = quint32;

// COLORREF (0x00BBGGRR) and alpha to ARGB. Alpha 255 (or omitted) gives 254:
// the layer never produces a fully opaque colour.
Argb SkinColour(quint32 colorref, int alpha = 255);

// ARGB to QColor and back.
QColor ToQColor(Argb argb);
Argb FromQColor(const QColor& colour);

// COLORREF (0x00BBGGRR) as an opaque QColor.
QColor ColorrefToQColor(quint32 colorref);

// Effect colour used when none is given: a light glow behind dark text and a
// dark one behind light text.
Argb AutoEffectColour(Argb textColour);

// The layer's font: "宋体" when present, else the system caption font; CJK
// glyphs come from WenQuanYi Zen Hei. 12 pixels, regular.
QFont SkinFont();

// The width a menu text takes in the screen's default font, which sizes
// automatic-width menus (the text itself is drawn with SkinFont).
int MenuTextExtent(const QString& text);

}  // namespace marvolt::skin
