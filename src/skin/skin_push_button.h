#pragma once
// The layer's push button (type 2): a face tinted with the host's average
// skin colour, an optional image and an optional text.
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <array>
#include <functional>
#include <optional>

#include "skin/skin_colour.h"
#include "skin/skin_control.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

class SkinPushButton : public SkinControl {
  Q_OBJECT
 public:
  enum State : int { kNormal = 0, kHot = 1, kPressed = 2, kFocused = 3, kDisabled = -1 };
  // How image and text share the face.
  enum ImageLayout : int { kImageLeft = 0, kImageAbove = 2 };

  // rounded omitted: the host's corner mode (non-zero is rounded).
  SkinPushButton(SkinHost* host, const QRect& rect, const QString& text, Argb textColour = 0xD2000000,
                 std::optional<QFont> font = std::nullopt, TextEffect effect = kEffectNone, Argb effectColour = 0,
                 std::optional<bool> rounded = std::nullopt);

  // An image file's bytes; undecodable bytes leave no image.
  void SetImage(const QByteArray& bytes);
  bool HasImage() const { return !image_.isNull(); }
  void SetImageLayout(ImageLayout mode);
  ImageLayout ImageLayoutMode() const { return layout_; }
  void SetSpacing(int pixels);
  int Spacing() const { return spacing_; }
  void SetImageOffset(QPoint offset);
  void SetTextColour(Argb colour);
  Argb TextColour() const { return textColour_; }
  void SetEffect(TextEffect effect, Argb effectColour = 0);
  void SetAutoContrast(bool on);
  bool IsRounded() const;

  // The drawn state: -1 when disabled, else the last input state.
  int State() const;
  // Where layout places the image and the text (control coordinates).
  QRect ImageRect() const;
  QRect TextRect() const;
  // The six colours of a state: face fill, the two gradient ends (tinted
  // with averageColour), outer border, inner border, bottom line.
  static std::array<Argb, 6> FaceColours(int state, quint32 averageColour);

  void Paint(QPainter& painter) override;

 protected:
  bool HandleEvent(int code, qintptr wParam, qintptr lParam) override;

 private:
  void Layout(QRect* imageRect, QRect* textRect) const;

  int state_ = kNormal;
  Argb textColour_;
  QFont font_;
  TextEffect effect_;
  Argb effectColour_;
  std::optional<bool> rounded_;
  bool autoContrast_ = false;
  QImage image_;
  ImageLayout layout_ = kImageLeft;
  int spacing_ = 0;
  QPoint offset_;
};

// The main window's search button: at (60, 40), 65 x 40, text " ", text
// colour 0xFE5830E0 with the glow, image above the text with 4 pixels
// spacing; a click runs onClick.
SkinPushButton* CreateSearchButton(SkinHost& host, const QByteArray& image, std::function<void()> onClick);

}  // namespace marvolt::skin
