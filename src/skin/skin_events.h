#pragma once
// The events a control of the skinned layer receives: its life, the host's
// notices and the input the host routes to it. Every event has its own code;
// codes keep the values the layer has always given them.
#include <QPoint>
#include <QtGlobal>

namespace marvolt::skin {

enum ControlEvent : int {
  // Life of the control.
  kEventCreated = 1,
  kEventDestroyed = 2,
  kEventPaint = 15,  // wParam: the QPainter*, already in control coordinates
  kEventTimer = 275,
  kEventHidden = 10246,
  kEventShown = 10247,

  // Notices of the host.
  kEventFocusIn = 10240,
  kEventFocusOut = 10241,
  kEventMouseEnter = 10242,
  kEventMouseLeave = 10243,
  kEventClick = 10244,
  // A control answering this code takes presses without being focusable.
  kEventTakesPresses = 10250,

  // Keyboard input for the focused control: wParam the Qt key, lParam the
  // modifiers (a character for kInputChar).
  kInputKeyDown = 0x100,
  kInputKeyUp = 0x101,
  kInputChar = 0x102,
  kInputAltKeyDown = 0x104,
  kInputAltKeyUp = 0x105,
  kInputAltChar = 0x106,

  // Pointer input: wParam the held buttons (PointerButton bits, or
  // kDoubleClickMark), lParam the packed window position.
  kInputPointerMove = 0x200,
  kInputLeftPress = 0x201,
  kInputLeftRelease = 0x202,
  kInputLeftDoubleClick = 0x203,  // never sent: a routine for it runs for a double-click press
  kInputRightPress = 0x204,
  kInputRightRelease = 0x205,
  kInputWheel = 0x20A,  // wParam the vertical angle delta
};

// Held buttons and modifiers of a pointer event.
enum PointerButton : int {
  kPointerLeft = 0x1,
  kPointerRight = 0x2,
  kPointerShift = 0x4,
  kPointerControl = 0x8,
  kPointerMiddle = 0x10,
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
