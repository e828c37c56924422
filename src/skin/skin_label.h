/*
 * Declares a label control that keeps a colour, Qt layout flags, a font and a glow or halo effect.
 * Each setter stores its value and repaints, and Paint draws from these fields.
 */
#pragma once
// A text label control (type 3).
#include <QFont>

#include "skin/skin_colour.h"
#include "skin/skin_control.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

class SkinLabel : public SkinControl {
  Q_OBJECT
 public:
  // flags: Qt alignment and Qt::TextWordWrap.
  SkinLabel(SkinHost* host, const QRect& rect, const QString& text, Argb colour = 0xD2000000,
            int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  void SetColour(Argb colour);
  Argb Colour() const { return colour_; }
  void SetFont(const QFont& font);
  void SetEffect(TextEffect effect, Argb effectColour = 0);
  int Flags() const { return flags_; }
  void Paint(QPainter& painter) override;

 private:
  Argb colour_;
  int flags_;
  QFont font_;
  // There is no effect until SetEffect is called; an effect colour of 0 is resolved automatically
  // at draw time.
  TextEffect effect_ = kEffectNone;
  Argb effectColour_ = 0;
};

}  // namespace marvolt::skin
