/*
 * Implements the label. Each setter stores its value and calls Repaint. Paint hands the text,
 * font, flags, colour and effect to DrawEffectText.
 */
#include "skin/skin_label.h"

#include <QPainter>

#include "skin/skin_paint.h"

namespace marvolt::skin {

SkinLabel::SkinLabel(SkinHost* host, const QRect& rect, const QString& text, Argb colour, int flags)
    : SkinControl(host, kTypeLabel, rect, text), colour_(colour), flags_(flags), font_(SkinFont()) {}

void SkinLabel::SetColour(Argb colour) {
  colour_ = colour;
  Repaint();
}

void SkinLabel::SetFont(const QFont& font) {
  font_ = font;
  Repaint();
}

void SkinLabel::SetEffect(TextEffect effect, Argb effectColour) {
  effect_ = effect;
  effectColour_ = effectColour;
  Repaint();
}

void SkinLabel::Paint(QPainter& painter) {
  // The text box is placed at (0, 0) with the control's size, so only the size of Rect() matters
  // here, not its position.
  DrawEffectText(painter, QRect(QPoint(0, 0), Rect().size()), Text(), font_, flags_, colour_, effect_, effectColour_);
}

}  // namespace marvolt::skin
