#pragma once
// Drawing rules shared by the whole layer.
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include "skin/skin_colour.h"

class QPainter;

namespace marvolt::skin {

enum TextEffect : int { kEffectNone = 0, kEffectGlow = 3, kEffectHalo = 4 };

// Closed path of four 90-degree arcs in d x d squares at (x, y),
// (x + w - d - 1, y), (x + w - d - 1, y + h - d - 1) and (x, y + h - d - 1).
QPainterPath RoundedRectPath(double x, double y, double w, double h, double d);

// Fills and 1-pixel outlines with the rule above, on pixel centres so the
// lines come out crisp.
void FillRoundedRect(QPainter& painter, const QRect& rect, double d, Argb colour);
void OutlineRoundedRect(QPainter& painter, const QRect& rect, double d, Argb colour);
void OutlineRect(QPainter& painter, const QRect& rect, Argb colour);

// Per-channel mean of the image's pixels, truncated, as a COLORREF.
quint32 AverageColour(const QImage& image);

// The text's effect (glow 3, halo 4) at the text's own position: the text is
// drawn five times around (4, 4) onto a bitmap of (tw + 7) x (th + 7); the
// glow is reduced by 3 and stretched back, which blurs it. effectColour 0
// means automatic.
void DrawTextEffect(QPainter& painter, const QRect& textRect, const QString& text, const QFont& font, int flags,
                    Argb textColour, int effect, Argb effectColour);

// Effect then text, laid out in rect with the Qt alignment flags; with
// Qt::TextSingleLine the text is elided at the right.
void DrawEffectText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, int flags,
                    Argb textColour, int effect, Argb effectColour);

// Draws image into target cut in nine pieces by margins (corners kept,
// edges and centre stretched).
void DrawNineSlice(QPainter& painter, const QImage& image, const QRect& target, const QMargins& margins);

// Decodes any image Qt reads into ARGB32 premultiplied; null when it cannot.
QImage DecodeImage(const QByteArray& bytes);

}  // namespace marvolt::skin
