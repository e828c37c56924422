/*
 * Implements a skinned push button driven by a small state machine. HandleEvent maps hover, press,
 * release and focus events to a state, and State() reports disabled whenever the control is. Paint
 * takes six colours for that state from FaceColours, tinted by the host's average colour. It draws
 * face, gradient, borders and bottom line, then places image and text through Layout, which
 * ImageRect and TextRect share.
 */
#include "skin/skin_push_button.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include "skin/skin_host.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

namespace {
struct FaceRow {
  quint32 fill;
  // These are the alphas of the six face colours: fill, gradient top, gradient bottom, outer
  // border, inner border and bottom line.
  int alphas[6];
};
// Colours 4..6 are black, white, black in every state.
FaceRow RowFor(int state) {
  switch (state) {
    case SkinPushButton::kHot: return {0xECECEC, {204, 21, 153, 70, 51, 30}};
    case SkinPushButton::kPressed: return {0xECECEC, {204, 153, 21, 70, 51, 10}};
    case SkinPushButton::kFocused: return {0xECECEC, {204, 51, 153, 80, 61, 25}};
    case SkinPushButton::kDisabled: return {0xFFFFFF, {51, 51, 51, 35, 30, 0}};
    default: return {0xECECEC, {204, 0, 102, 80, 51, 25}};
  }
}
}  // namespace

SkinPushButton::SkinPushButton(SkinHost* host, const QRect& rect, const QString& text, Argb textColour,
                               std::optional<QFont> font, TextEffect effect, Argb effectColour,
                               std::optional<bool> rounded)
    : SkinControl(host, kTypePushButton, rect, text),
      textColour_(textColour),
      font_(font.value_or(SkinFont())),
      effect_(effect),
      effectColour_(effectColour),
      rounded_(rounded) {
  SetFocusable(true);
}

void SkinPushButton::SetImage(const QByteArray& bytes) {
  // Bytes that do not decode leave image_ null, and the button is then laid out as text only.
  image_ = DecodeImage(bytes);
  Repaint();
}

void SkinPushButton::SetImageLayout(ImageLayout mode) {
  layout_ = mode;
  Repaint();
}

void SkinPushButton::SetSpacing(int pixels) {
  spacing_ = pixels;
  Repaint();
}

void SkinPushButton::SetImageOffset(QPoint offset) {
  offset_ = offset;
  Repaint();
}

void SkinPushButton::SetTextColour(Argb colour) {
  textColour_ = colour;
  Repaint();
}

void SkinPushButton::SetEffect(TextEffect effect, Argb effectColour) {
  effect_ = effect;
  effectColour_ = effectColour;
  Repaint();
}

void SkinPushButton::SetAutoContrast(bool on) {
  autoContrast_ = on;
  Repaint();
}

bool SkinPushButton::IsRounded() const {
  // An explicit choice wins. Otherwise corners are square only under kCornerSquareFrame, and
  // rounded when there is no host.
  return rounded_.value_or(Host() ? Host()->Options().cornerMode != kCornerSquareFrame : true);
}

int SkinPushButton::State() const {
  return IsEnabled() ? state_ : kDisabled;
}

std::array<Argb, 6> SkinPushButton::FaceColours(int state, quint32 averageColour) {
  const FaceRow row = RowFor(state);
  // Only the two gradient colours take the host's average colour, which tints the face toward the
  // skin; fill, borders and line stay fixed.
  return {SkinColour(row.fill, row.alphas[0]),     SkinColour(averageColour, row.alphas[1]),
          SkinColour(averageColour, row.alphas[2]), SkinColour(0x000000, row.alphas[3]),
          SkinColour(0xFFFFFF, row.alphas[4]),      SkinColour(0x000000, row.alphas[5])};
}

// Always returns false, so no event is reported as consumed. A release goes to kHot, not kNormal.
// Unlisted codes change nothing, and a repaint happens only when the state really changes.
bool SkinPushButton::HandleEvent(int code, qintptr, qintptr) {
  int next = state_;
  switch (code) {
    case kEventMouseEnter: next = kHot; break;
    case kEventMouseLeave: next = kNormal; break;
    case kInputLeftPress: next = kPressed; break;
    case kInputLeftRelease: next = kHot; break;
    case kEventFocusIn: next = kFocused; break;
    case kEventFocusOut: next = kNormal; break;
    default: return false;
  }
  if (next != state_) {
    state_ = next;
    Repaint();
  }
  return false;
}

void SkinPushButton::Layout(QRect* imageRect, QRect* textRect) const {
  const int w = Rect().width();
  const int h = Rect().height();
  const QFontMetrics fm(font_);
  const QString text = Text();
  QSize ts = text.isEmpty() ? QSize(0, 0) : fm.size(Qt::TextShowMnemonic | Qt::TextSingleLine, text);
  if (!text.isEmpty()) ts += QSize(2, 2);
  // The spacing counts only when both an image and text are present.
  const int gap = (!image_.isNull() && !text.isEmpty()) ? spacing_ : 0;
  // The image is drawn smaller, keeping its aspect, when the face cannot
  // hold it at its natural size beside the text.
  const QSize room = layout_ == kImageAbove ? QSize(w, h - gap - ts.height()) : QSize(w - gap - ts.width(), h);
  QSize is = image_.isNull() ? QSize(0, 0) : image_.size();
  if (!image_.isNull() && (is.width() > room.width() || is.height() > room.height())) {
    is = is.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
  }
  QRect img;
  QRect txt;
  if (layout_ == kImageAbove) {
    const int total = is.height() + gap + ts.height();
    // The image, gap and text are centred as one block; a rect can start above or left of 0 when
    // the block is larger than the face.
    const int top = (h - total) / 2;
    img = QRect((w - is.width()) / 2, top, is.width(), is.height());
    txt = QRect((w - ts.width()) / 2, top + is.height() + gap, ts.width(), ts.height());
  } else {
    const int total = is.width() + gap + ts.width();
    const int left = (w - total) / 2;
    img = QRect(left, (h - is.height()) / 2, is.width(), is.height());
    txt = QRect(left + is.width() + gap, (h - ts.height()) / 2, ts.width(), ts.height());
  }
  QPoint shift = offset_;
  // A pressed button moves its content one pixel down and right, on top of the caller's offset.
  if (State() == kPressed) shift += QPoint(1, 1);
  if (imageRect) *imageRect = img.translated(shift);
  if (textRect) *textRect = txt.translated(shift);
}

QRect SkinPushButton::ImageRect() const {
  QRect r;
  Layout(&r, nullptr);
  return r;
}

QRect SkinPushButton::TextRect() const {
  QRect r;
  Layout(nullptr, &r);
  return r;
}

void SkinPushButton::Paint(QPainter& p) {
  const int w = Rect().width();
  const int h = Rect().height();
  const quint32 average = Host() ? Host()->AverageColour() : 0;
  const auto colours = FaceColours(State(), average);
  const Argb fill = colours[0], gradientTop = colours[1], gradientBottom = colours[2], outerBorder = colours[3],
             innerBorder = colours[4], bottomLine = colours[5];
  const bool rounded = IsRounded();
  // The face stops one row short of the bottom; that row is left for the bottom line.
  const QRect face(0, 0, w, h - 1);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // Fill and gradient are clipped to the rounded shape so the square gradient does not spill past
  // the corners.
  if (rounded) p.setClipPath(RoundedRectPath(0, 0, w + 1, h + 1, 4), Qt::IntersectClip);
  if (rounded) FillRoundedRect(p, face.adjusted(0, 0, -1, -1), 3, fill);
  else p.fillRect(face, ToQColor(fill));
  QLinearGradient gradient(0, 0, 0, h - 2);
  gradient.setColorAt(0, ToQColor(gradientTop));
  gradient.setColorAt(1, ToQColor(gradientBottom));
  p.fillRect(QRect(0, 0, w - 1, h - 2), gradient);
  p.restore();
  if (rounded) {
    OutlineRoundedRect(p, face, 3, outerBorder);
    OutlineRoundedRect(p, face.adjusted(1, 1, -1, -1), 3, innerBorder);
  } else {
    OutlineRect(p, face, outerBorder);
    OutlineRect(p, face.adjusted(1, 1, -1, -1), innerBorder);
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(ToQColor(bottomLine), 0));
  p.drawLine(QPoint(1, h - 1), QPoint(w - 2, h - 1));
  p.restore();

  QRect imageRect;
  QRect textRect;
  Layout(&imageRect, &textRect);
  if (!image_.isNull()) {
    // At natural size the image is drawn unscaled; otherwise it is smoothly stretched into the
    // shrunken rectangle.
    if (imageRect.size() == image_.size()) {
      p.drawImage(imageRect.topLeft(), image_);
    } else {
      p.save();
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.drawImage(imageRect, image_);
      p.restore();
    }
  }
  if (!Text().isEmpty()) {
    Argb colour = textColour_;
    if (autoContrast_) {
      // Applies the 0.299/0.587/0.114 luma weights to the average colour, red in the low byte. A
      // dark skin gets white text and a light one black, and the text colour's own alpha is kept.
      const int red = average & 0xFF, green = (average >> 8) & 0xFF, blue = (average >> 16) & 0xFF;
      const bool dark = 0.299 * red + 0.587 * green + 0.114 * blue < 128;
      colour = (colour & 0xFF000000u) | (dark ? 0xFFFFFFu : 0x000000u);
    }
    DrawEffectText(p, textRect, Text(), font_, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, colour,
                   effect_, effectColour_);
  }
  if (IsFocused()) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ToQColor(0x78000000), 0, Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The dashed focus frame is inset two pixels and ends above the bottom border rows.
    p.drawRect(QRect(2, 2, w - 4 - 1, h - 5 - 1));
    p.restore();
  }
}

SkinPushButton* CreateSearchButton(SkinHost& host, const QByteArray& image, std::function<void()> onClick) {
  // A single space as text makes the text part non-empty, so the spacing of 4 and the text layout
  // apply even though only the image shows.
  auto* button =
      new SkinPushButton(&host, QRect(60, 40, 65, 40), QStringLiteral(" "), 0xFE5830E0, std::nullopt, kEffectGlow);
  button->SetImage(image);
  button->SetImageLayout(SkinPushButton::kImageAbove);
  button->SetSpacing(4);
  if (onClick) {
    // The click action is bound only when a callable was given.
    button->OnEvent(kEventClick, [fn = std::move(onClick)](SkinControl&, int, qintptr, qintptr) { fn(); });
  }
  return button;
}

}  // namespace marvolt::skin
