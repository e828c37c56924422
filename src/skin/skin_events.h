#pragma once
// Event codes of the skinned layer's controls. Mouse and keyboard input
// reaches a control under the Windows message numbers the layer has always
// used; lParam of a mouse message packs the window coordinates (x | y << 16).
#include <QPoint>
#include <QtGlobal>

namespace marvolt::skin {

enum ControlEvent : int {
  kEventCreated = 1,
  kEventDestroyed = 2,
  kEventPaint = 15,  // wParam: the QPainter*, already in control coordinates
  kEventTimer = 275,
  kEventFocusIn = 10240,
  kEventFocusOut = 10241,
  kEventMouseEnter = 10242,
  kEventMouseLeave = 10243,
  kEventClick = 10244,
  kEventHidden = 10246,
  kEventShown = 10247,
  kEventTakesPresses = 10250,
};

enum InputMessage : int {
  kMsgKeyDown = 0x100,
  kMsgKeyUp = 0x101,
  kMsgChar = 0x102,
  kMsgSysKeyDown = 0x104,
  kMsgSysKeyUp = 0x105,
  kMsgSysChar = 0x106,
  kMsgMouseMove = 0x200,
  kMsgLButtonDown = 0x201,
  kMsgLButtonUp = 0x202,
  kMsgLButtonDblClk = 0x203,
  kMsgRButtonDown = 0x204,
  kMsgRButtonUp = 0x205,
  kMsgMouseWheel = 0x20A,
};

// wParam of a left press that the host made out of a double click.
inline constexpr qintptr kDoubleClickMark = 10086;

// Control types.
enum ControlType : int { kTypeCaptionButton = 1, kTypePushButton = 2, kTypeLabel = 3, kTypeMenuEntry = 20 };

inline qintptr PackPoint(QPoint p) {
  return qintptr((quint32(p.y() & 0xFFFF) << 16) | quint32(p.x() & 0xFFFF));
}
inline QPoint UnpackPoint(qintptr l) {
  return QPoint(qint16(l & 0xFFFF), qint16((l >> 16) & 0xFFFF));
}

}  // namespace marvolt::skin
