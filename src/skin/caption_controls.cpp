/*
 * Implements the controls of a skinned window's caption. Each control's id is its style flag,
 * which the button reads back through Flag(). A caption button paints a rounded face when hot or
 * pressed, then a glyph chosen by that flag. On a click it queues a close, a minimise or a
 * maximise toggle for the host's window. The icon paints the window's own icon at 16 x 16, and the
 * caption text is drawn as one glowing line.
 */
#include "skin/caption_controls.h"

#include <QIcon>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "skin/skin_geometry.h"
#include "skin/skin_host.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

namespace {
// Tool tip for each caption flag. Spare flags get an empty string, and the router hides the tool
// tip for an empty one.
QString TipFor(int flag) {
  switch (flag) {
    case kStyleClose: return QStringLiteral("关闭");
    case kStyleMaximize: return QStringLiteral("最大化");
    case kStyleMinimize: return QStringLiteral("最小化");
    case kStyleMenu: return QStringLiteral("菜单");
    default: return QString();
  }
}

// Draws the glyph centred on c. Close is an X whose arms reach 3.6 pixels each way. Maximise is a
// 9 x 7 box with a 2-pixel bar on top; once maximized it becomes two overlapping 7 x 6 boxes, the
// back one showing only its top and right edges. Minimise is a 9 x 2 bar below the centre, menu is
// a downward triangle, and any other flag gets a dot of radius 2.5.
void DrawGlyph(QPainter& p, int flag, bool maximized, const QPointF& c, const QColor& colour) {
  p.setBrush(Qt::NoBrush);
  switch (flag) {
    case kStyleClose: {
      p.setPen(QPen(colour, 1.7, Qt::SolidLine, Qt::RoundCap));
      const double arm = 3.6;
      p.drawLine(QPointF(c.x() - arm, c.y() - arm), QPointF(c.x() + arm, c.y() + arm));
      p.drawLine(QPointF(c.x() - arm, c.y() + arm), QPointF(c.x() + arm, c.y() - arm));
      break;
    }
    case kStyleMaximize: {
      p.setPen(QPen(colour, 1.0));
      if (!maximized) {
        const QRectF r(c.x() - 4.5, c.y() - 3.5, 9, 7);
        p.drawRect(r);
        p.fillRect(QRectF(r.x(), r.y(), r.width(), 2), colour);
      } else {
        const QRectF back(c.x() - 2.5, c.y() - 5.0, 7, 6);
        const QRectF front(c.x() - 4.5, c.y() - 2.0, 7, 6);
        p.drawLine(QPointF(back.left(), back.top()), QPointF(back.right(), back.top()));
        p.drawLine(QPointF(back.right(), back.top()), QPointF(back.right(), back.bottom()));
        p.fillRect(QRectF(back.x(), back.y(), back.width(), 1.5), colour);
        p.drawRect(front);
        p.fillRect(QRectF(front.x(), front.y(), front.width(), 1.5), colour);
      }
      break;
    }
    case kStyleMinimize:
      p.fillRect(QRectF(c.x() - 4.5, c.y() + 2.0, 9, 2), colour);
      break;
    case kStyleMenu: {
      QPainterPath tri;
      tri.moveTo(c.x() - 4.5, c.y() - 2.0);
      tri.lineTo(c.x() + 4.5, c.y() - 2.0);
      tri.lineTo(c.x(), c.y() + 3.0);
      tri.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawPath(tri);
      break;
    }
    default:
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(c, 2.5, 2.5);
      break;
  }
}
}  // namespace

CaptionButton::CaptionButton(SkinHost* host, int flag, const QRect& rect) : SkinControl(host, kTypeCaptionButton, rect) {
  SetId(flag);
  SetToolTip(TipFor(flag));
}

void CaptionButton::Paint(QPainter& p) {
  const int w = Rect().width();
  const int h = Rect().height();
  const bool close = Flag() == kStyleClose;
  // The pressed look shows only while the pointer is still over the button. Held off the button,
  // it falls back to the hot look, since hot also covers pressed and focused.
  const bool pressed = IsPressed() && IsHovered();
  const bool hot = IsHovered() || IsPressed() || IsFocused();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRect face(0, 0, w, h);
  if (pressed) {
    // The fill is one pixel narrower and shorter than the outlined face. The close button has its
    // own colour pair in both the pressed and the hot state.
    FillRoundedRect(p, face.adjusted(0, 0, -1, -1), 4, close ? 0xF0B3261Du : 0x46000000u);
    OutlineRoundedRect(p, face, 4, close ? 0xC0701010u : 0x50FFFFFFu);
  } else if (hot) {
    FillRoundedRect(p, face.adjusted(0, 0, -1, -1), 4, close ? 0xE0E2463Cu : 0x48FFFFFFu);
    OutlineRoundedRect(p, face, 4, close ? 0xB0FFFFFFu : 0x78FFFFFFu);
  }
  const bool maximized = Host() && Host()->IsMaximized();
  // While pressed, the glyph moves one pixel right and down; for a 28 x 20 button the centre goes
  // from (14, 10) to (15, 11).
  const QPointF centre(w / 2.0 + (pressed ? 1 : 0), h / 2.0 + (pressed ? 1 : 0));
  // A soft shadow keeps the white glyph readable on light skins.
  DrawGlyph(p, Flag(), maximized, centre + QPointF(0, 1), QColor(0, 0, 0, 90));
  DrawGlyph(p, Flag(), maximized, centre, QColor(255, 255, 255, 242));
}

// Hover and press changes only repaint. A click acts only when the host has a window. The result
// is always false, so no event is reported as handled.
bool CaptionButton::HandleEvent(int code, qintptr, qintptr) {
  switch (code) {
    case kEventMouseEnter:
    case kEventMouseLeave:
    case kInputLeftPress:
    case kInputLeftRelease:
      Repaint();
      break;
    case kEventClick: {
      QWidget* window = Host() ? Host()->Window() : nullptr;
      if (!window) break;
      // Posted, as the window's own caption would do, so the click finishes
      // before the window reacts.
      if (Flag() == kStyleClose) {
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
      } else if (Flag() == kStyleMinimize) {
        QMetaObject::invokeMethod(window, &QWidget::showMinimized, Qt::QueuedConnection);
      } else if (Flag() == kStyleMaximize) {
        // The toggle is queued on the host object, so it is dropped if the host is destroyed
        // before the queue runs.
        SkinHost* host = Host();
        QMetaObject::invokeMethod(host, [host] { host->ToggleMaximized(); }, Qt::QueuedConnection);
      }
      Repaint();
      break;
    }
    default:
      break;
  }
  return false;
}

// Fixed 16 x 16 place at (11, 11), with control type 0 and not the caption-button type.
CaptionIcon::CaptionIcon(SkinHost* host) : SkinControl(host, 0, QRect(11, 11, 16, 16)) {
  SetId(kStyleIcon);
}

// Draws nothing when there is no host window or the window has no icon.
void CaptionIcon::Paint(QPainter& p) {
  QWidget* window = Host() ? Host()->Window() : nullptr;
  if (!window) return;
  const QIcon icon = window->windowIcon();
  if (icon.isNull()) return;
  p.drawPixmap(0, 0, icon.pixmap(QSize(16, 16)));
}

CaptionText::CaptionText(SkinHost* host, const QRect& rect, const QString& text)
    : SkinControl(host, kTypeLabel, rect, text) {
  SetId(kStyleCaption);
}

void CaptionText::Paint(QPainter& p) {
  // Fills the whole control as one left-aligned, vertically centred line with a glow effect.
  DrawEffectText(p, QRect(0, 0, Rect().width(), Rect().height()), Text(), SkinFont(),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, 0xFAFFFFFF, kEffectGlow, 0);
}

}  // namespace marvolt::skin
