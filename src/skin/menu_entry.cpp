/*
 * Paints and drives one entry of an open menu. A separator is a single line. Any other entry draws
 * a highlight when hot, its text from x 30, a right arrow for a submenu, and a centred icon in a
 * 20 x 20 box at the left; a checked entry shows the built-in check mark in place of its own icon.
 * Enter, timer and click events go to the owning MenuPopup, which opens submenus and runs
 * commands.
 */
#include "skin/menu_entry.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "skin/builtin_assets.h"
#include "skin/menu_popup.h"
#include "skin/skin_host.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

namespace {
constexpr Argb kSeparatorColour = 0xFEB7C3CC;
constexpr Argb kHotFill = 0xE63086C6;
constexpr Argb kHotOutline = 0xC33086C6;
constexpr Argb kHotText = 0xF0FFFFFF;
constexpr Argb kArrowNormal = 0x78000000;
constexpr Argb kArrowHot = 0xE6FFFFFF;

// The colour with its alpha times 0.8, truncated.
Argb FadedBy08(Argb c) {
  const quint32 a = quint32((c >> 24) * 0.8);
  return (a << 24) | (c & 0xFFFFFF);
}
}  // namespace

MenuEntry::MenuEntry(SkinHost* host, MenuPopup* popup, const QRect& rect, const SkinMenuItem& item)
    : SkinControl(host, kTypeMenuEntry, rect, item.text), popup_(popup), item_(item) {
  // Separators and disabled entries never take keyboard focus. Disabled entries also report not
  // enabled, so Enter, Space and mnemonics skip them.
  SetFocusable(item.kind != kItemSeparator && item.state != kItemDisabled);
  SetEnabled(item.state != kItemDisabled);
  icon_ = item.state == kItemChecked ? CheckImage() : DecodeImage(item.icon);
}

bool MenuEntry::IsHot() const {
  // A separator is never hot, whatever its hover or focus state.
  if (IsSeparator()) return false;
  return IsHovered() || IsFocused();
}

Argb MenuEntry::CurrentTextColour() const {
  return IsHot() ? kHotText : item_.textColour;
}

void MenuEntry::Paint(QPainter& p) {
  const int w = Rect().width();
  const int h = Rect().height();
  if (IsSeparator()) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ToQColor(kSeparatorColour), 0));
    p.drawLine(QPoint(0, 1), QPoint(w - 3, 1));
    p.restore();
    return;
  }
  const bool hot = IsHot();
  if (hot) {
    p.fillRect(QRect(0, 0, w - 1, h - 1), ToQColor(kHotFill));
    OutlineRect(p, QRect(0, 0, w, h), kHotOutline);
  }
  const QFont font = SkinFont();
  // Centres one line of the skin font; for example, h = 22 and a font height of 16 give a top of
  // 3. The text rect then runs from there to the bottom.
  const int textTop = (h - QFontMetrics(font).height()) / 2;
  // A submenu entry keeps its right 12 pixels for the arrow.
  const int right = IsSubmenuEntry() ? w - 12 : w;
  const QRect textRect(30, textTop, right - 30, h - textTop);
  const Argb colour = CurrentTextColour();
  DrawEffectText(p, textRect, Text(), font, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                 colour, item_.effect, item_.effectColour);
  if (IsSubmenuEntry()) {
    const Argb fill = hot ? kArrowHot : kArrowNormal;
    QPainterPath arrow;
    // A right-pointing triangle 3 pixels wide and 7 high near the right edge, its outline drawn at
    // 0.8 of the fill's alpha.
    arrow.moveTo(w - 8, h / 2.0 - 4.5);
    arrow.lineTo(w - 5, h / 2.0 - 1);
    arrow.lineTo(w - 8, h / 2.0 + 2.5);
    arrow.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(ToQColor(fill));
    p.setPen(QPen(ToQColor(FadedBy08(fill)), 1.0));
    p.drawPath(arrow);
    p.restore();
  }
  if (!icon_.isNull()) {
    // The icon is centred in the box at (2, 1); a larger icon is cut off at the box's edges.
    const QRect box(2, 1, 20, 20);
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.drawImage(QPoint(box.x() + (box.width() - icon_.width()) / 2, box.y() + (box.height() - icon_.height()) / 2),
                icon_);
    p.restore();
  }
}

// Every event returns false, so none is reported as handled.
bool MenuEntry::HandleEvent(int code, qintptr, qintptr) {
  switch (code) {
    case kEventMouseEnter:
      popup_->OnEntryEnter(this);
      break;
    case kEventMouseLeave:
    case kEventFocusIn:
    case kEventFocusOut:
      Repaint();
      break;
    case kEventTimer:
      popup_->OnEntryTimer(this);
      break;
    case kEventClick:
      popup_->OnEntryClick(this);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace marvolt::skin
