/*
 * Routes a hosted window's Qt input to its controls and tracks three controls of the host's list:
 * hovered, pressed and focused. While a press lasts, every mouse event goes to the pressed
 * control; failing that, to an active window drag; otherwise to the control under the pointer,
 * with enter and leave events. A press that no control takes may start a resize or a drag. User
 * handlers run around these events, and any of them may destroy the host, so a QPointer to the
 * host is checked after each one. Keys go to the focused control first, then to mnemonics, Tab
 * focus moves and Enter/Space clicks.
 */
#include "skin/input_router.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "skin/skin_control.h"
#include "skin/skin_geometry.h"
#include "skin/skin_host.h"

namespace marvolt::skin {

namespace {
// A double click in this many top pixels of a window with the maximise
// button maximises or restores it.
constexpr int kCaptionHeight = 30;

// Packs held buttons and modifiers into pointer flag bits; for example, left held with Ctrl gives
// kPointerLeft | kPointerControl.
qintptr HeldFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  qintptr flags = 0;
  if (buttons & Qt::LeftButton) flags |= kPointerLeft;
  if (buttons & Qt::RightButton) flags |= kPointerRight;
  if (modifiers & Qt::ShiftModifier) flags |= kPointerShift;
  if (modifiers & Qt::ControlModifier) flags |= kPointerControl;
  if (buttons & Qt::MiddleButton) flags |= kPointerMiddle;
  return flags;
}

// Calls the handler only if one is set, passing the control's type, or 0 when there is no control.
void Run(const ControlHandler& handler, QWidget* window, SkinControl* control, qintptr wParam, qintptr lParam) {
  if (handler) handler(window, control, wParam, lParam, control ? control->Type() : 0);
}
}  // namespace

// A left double click puts kDoubleClickMark in place of the held flags, and Press tests for that
// value. Middle and other buttons give nothing, so Route lets those events pass on.
std::optional<PointerInput> TranslatePointer(const QMouseEvent& event) {
  const qintptr held = HeldFlags(event.buttons(), event.modifiers());
  const Qt::MouseButton button = event.button();
  switch (event.type()) {
    case QEvent::MouseMove:
      return PointerInput{kInputPointerMove, held};
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const bool doubleClick = event.type() == QEvent::MouseButtonDblClick;
      if (button == Qt::LeftButton) return PointerInput{kInputLeftPress, doubleClick ? kDoubleClickMark : held};
      if (button == Qt::RightButton) return PointerInput{kInputRightPress, held};
      return std::nullopt;
    }
    case QEvent::MouseButtonRelease:
      if (button == Qt::LeftButton) return PointerInput{kInputLeftRelease, held};
      if (button == Qt::RightButton) return PointerInput{kInputRightRelease, held};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

InputRouter::InputRouter(SkinHost& host, const HostHandlers& handlers) : host_(host), on_(handlers) {}

// Mouse events that translate are consumed. Leave and key releases are handled and then passed on.
// Wheel and tool-tip events are consumed even when no control uses them.
bool InputRouter::Route(QEvent* event) {
  QWidget* window = host_.Window();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      const auto input = TranslatePointer(*me);
      if (!input) return false;
      Mouse(input->event, me->position().toPoint(), input->wParam, me->globalPosition().toPoint());
      return true;
    }
    case QEvent::Leave:
      PointerLeft();
      return false;
    case QEvent::Wheel:
      if (focused_) {
        auto* we = static_cast<QWheelEvent*>(event);
        // The wheel reaches only the focused control, with the vertical angle delta as wParam and
        // the packed position as lParam.
        focused_->SendEvent(kInputWheel, we->angleDelta().y(), PackPoint(we->position().toPoint()));
      }
      return true;
    case QEvent::KeyPress:
      return Key(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      KeyUp(static_cast<QKeyEvent*>(event));
      return false;
    case QEvent::ToolTip: {
      auto* he = static_cast<QHelpEvent*>(event);
      SkinControl* c = host_.ControlAt(he->pos());
      // Giving the control's rect keeps the tip only while the pointer stays inside that rect; a
      // spot with no control, or a control without a tip, hides any tip shown.
      if (c && !c->ToolTip().isEmpty()) QToolTip::showText(he->globalPos(), c->ToolTip(), window, c->Rect());
      else QToolTip::hideText();
      return true;
    }
    default:
      return false;
  }
}

// The position arrives already mapped into this window, and the global point is derived from it.
void InputRouter::Pointer(const QMouseEvent& event, QPoint pos) {
  if (!host_.Window()) return;
  if (const auto input = TranslatePointer(event)) {
    Mouse(input->event, pos, input->wParam, host_.Window()->mapToGlobal(pos));
  }
}

void InputRouter::PointerLeft() {
  // During a press or a drag, hover is kept, so a press that leaves the window and comes back goes
  // on as before.
  if (pressed_ || drag_.Active()) return;
  SkinControl* old = hovered_;
  hovered_ = nullptr;
  if (!old) return;
  // The leave event or the handler may destroy the host, so each later step checks this guard.
  QPointer<SkinHost> self(&host_);
  old->SendEvent(kEventMouseLeave);
  if (self) Run(on_.mouseLeave, host_.Window(), old, 0, 0);
  if (self) host_.Repaint();
}

// Drops the press without sending the control a release, and stops any drag.
void InputRouter::Deactivated() {
  pressed_ = nullptr;
  drag_.End();
  host_.Repaint();
}

// A control pointer counts as live only while it is still in the host's list; a linear search.
bool InputRouter::IsAlive(SkinControl* control) const {
  const auto& controls = host_.Controls();
  return control && std::find(controls.begin(), controls.end(), control) != controls.end();
}

void InputRouter::Forget(SkinControl* control) {
  if (hovered_ == control) hovered_ = nullptr;
  if (pressed_ == control) pressed_ = nullptr;
  if (focused_ == control) focused_ = nullptr;
}

// Runs after the pressed control has already seen the release. The mouse-up handler runs first,
// and the control under the pointer becomes the hovered one before any click. A click happens only
// when the release lands on the control that was pressed; otherwise that control gets a leave and
// the new one an enter.
void InputRouter::Release(SkinControl* pressed, QPoint pos, qintptr wParam, qintptr lParam) {
  QPointer<SkinHost> self(&host_);
  Run(on_.mouseUp, host_.Window(), pressed, wParam, lParam);
  if (!self) return;
  SkinControl* under = host_.ControlAt(pos);
  pressed_ = nullptr;
  hovered_ = under;
  if (under == pressed) {
    Click(pressed);
  } else {
    pressed->SendEvent(kEventMouseLeave);
    if (self && under) under->SendEvent(kEventMouseEnter);
  }
  if (self) host_.Repaint();
}

// The window takes focus on every press. A control that takes presses gets the mouse-down handler,
// becomes the pressed control and, if focusable, the focused one; on a double click the
// double-click handler follows.
void InputRouter::Press(SkinControl* under, QPoint pos, qintptr wParam, qintptr lParam, QPoint global) {
  QPointer<SkinHost> self(&host_);
  QWidget* window = host_.Window();
  const bool doubleClick = wParam == kDoubleClickMark;
  window->setFocus(Qt::MouseFocusReason);
  bool pressed = false;
  if (under && under->TakesPresses()) {
    Run(on_.mouseDown, window, under, wParam, lParam);
    if (!self) return;
    pressed_ = under;
    pressed = true;
    if (under->IsFocusable() && focused_ != under) SetFocusWithEvents(under);
    if (!self) return;
    if (doubleClick) Run(on_.doubleClick, window, under, wParam, lParam);
    if (!self) return;
  }
  // The caption means the top 30 pixels or the caption text control. A double click there toggles
  // maximise even when a control took the press.
  const bool onCaption = pos.y() < kCaptionHeight || (under && under == host_.CaptionText());
  if (doubleClick && (host_.StyleFlags() & kStyleMaximize) && onCaption) {
    host_.ToggleMaximized();
    return;
  }
  if (pressed) return;
  const Qt::Edges edges = ResizeEdgesAt(pos);
  // A press taken by no control starts a resize at the window's edges. Elsewhere it starts a move,
  // but only if the window is draggable and not maximized.
  if (edges || (host_.Options().draggable && !host_.IsMaximized())) drag_.Start(*window, edges, global);
}

void InputRouter::Mouse(ControlEvent message, QPoint pos, qintptr wParam, QPoint global) {
  QWidget* window = host_.Window();
  if (!window) return;
  QPointer<SkinHost> self(&host_);
  const qintptr lParam = PackPoint(pos);
  // Capture: while a press lasts, every event goes to the pressed control, whatever lies under the
  // pointer.
  if (pressed_) {
    SkinControl* pressed = pressed_;
    pressed->SendEvent(message, wParam, lParam);
    if (!self) return;
    // The control's own handling may have ended or replaced the press, for example through
    // Deactivated; then no release follows.
    if (message == kInputLeftRelease && pressed_ == pressed) Release(pressed, pos, wParam, lParam);
    return;
  }
  // During a drag, moves follow the pointer and a left release ends the drag; no control sees
  // these events.
  if (drag_.Active()) {
    if (message == kInputPointerMove) drag_.Follow(*window, global);
    else if (message == kInputLeftRelease) drag_.End();
    return;
  }

  SkinControl* under = host_.ControlAt(pos);
  // The old hovered control gets its leave, and the leave handler runs, before the new event is
  // handled.
  if (under != hovered_ && hovered_) {
    SkinControl* old = hovered_;
    hovered_ = nullptr;
    old->SendEvent(kEventMouseLeave);
    if (!self) return;
    Run(on_.mouseLeave, window, old, wParam, lParam);
    if (!self) return;
  }
  switch (message) {
    case kInputLeftPress:
      Press(under, pos, wParam, lParam, global);
      break;
    case kInputRightPress:
      Run(on_.rightDown, window, under, wParam, lParam);
      break;
    case kInputRightRelease:
      Run(on_.rightUp, window, under, wParam, lParam);
      break;
    case kInputPointerMove:
      // Enter is sent only on a move, so a press that lands on a control without a move first
      // gives it no enter.
      if (under && under != hovered_) {
        hovered_ = under;
        under->SendEvent(kEventMouseEnter);
        if (!self) return;
        Run(on_.mouseEnter, window, under, wParam, lParam);
      }
      break;
    default:
      break;
  }
  if (!self) return;
  // A handler may have removed the control meanwhile.
  if (IsAlive(under)) {
    under->SendEvent(message, wParam, lParam);
    if (!self) return;
  }
  // The hovered control is set again, because Press and the handlers may have changed it.
  hovered_ = IsAlive(under) ? under : nullptr;
  UpdateCursor(pos);
  host_.Repaint();
}

// The focused control can consume a key by returning true. With Alt held, the key is tried only as
// a mnemonic; 0-9 and A-Z use the key code directly, which matches their character. Tab and
// Backtab move focus, and Enter or Space clicks the focused control; all four are consumed even
// with nothing focused. Any other key is sent to the focused control as a character and is not
// consumed.
bool InputRouter::Key(QKeyEvent* event) {
  QPointer<SkinHost> self(&host_);
  const int key = event->key();
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (focused_ && focused_->SendEvent(alt ? kInputAltKeyDown : kInputKeyDown, key, qintptr(event->modifiers()))) {
    return true;
  }
  // If the host died in the focused control's handler, the key counts as handled.
  if (!self) return true;
  if (alt) {
    QChar ch;
    if (key >= Qt::Key_0 && key <= Qt::Key_Z) ch = QChar(key);
    else if (!event->text().isEmpty()) ch = event->text().at(0);
    return Mnemonic(ch);
  }
  switch (key) {
    case Qt::Key_Tab:
      MoveFocus(true);
      return true;
    case Qt::Key_Backtab:
      MoveFocus(false);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (focused_ && focused_->IsVisible() && focused_->IsEnabled()) Click(focused_);
      return true;
    default:
      break;
  }
  if (focused_ && !event->text().isEmpty()) focused_->SendEvent(kInputChar, event->text().at(0).unicode(), 0);
  return false;
}

void InputRouter::KeyUp(QKeyEvent* event) {
  if (!focused_) return;
  const bool alt = event->modifiers() & Qt::AltModifier;
  focused_->SendEvent(alt ? kInputAltKeyUp : kInputKeyUp, event->key(), qintptr(event->modifiers()));
}

// The upper-cased character is matched against each visible, enabled control's mnemonic in list
// order, and the first match is clicked; Alt+f, for example, clicks the first control whose
// mnemonic is 'F'.
bool InputRouter::Mnemonic(QChar ch) {
  if (ch.isNull()) return false;
  const QChar wanted = ch.toUpper();
  for (SkinControl* c : host_.Controls()) {
    if (c->IsVisible() && c->IsEnabled() && !c->Mnemonic().isNull() && c->Mnemonic() == wanted) {
      Click(c);
      return true;
    }
  }
  return false;
}

// The type is read before the click event, because the event may destroy the control. The click
// handler gets the guard, which is null by then if the control is gone.
void InputRouter::Click(SkinControl* control) {
  if (!control) return;
  QPointer<SkinControl> guard(control);
  QPointer<SkinHost> self(&host_);
  const int type = control->Type();
  control->SendEvent(kEventClick);
  if (self && on_.click) on_.click(host_.Window(), guard, 0, 0, type);
}

// Refuses a control of another host, and one that is hidden, disabled or not focusable.
bool InputRouter::Focus(SkinControl* control) {
  if (!control || control->Host() != &host_) return false;
  if (!control->IsVisible() || !control->IsEnabled() || !control->IsFocusable()) return false;
  SetFocusWithEvents(control);
  return true;
}

// focused_ changes before any event is sent, so the focus-out and focus-in handlers already see
// the new focus.
void InputRouter::SetFocusWithEvents(SkinControl* control) {
  SkinControl* old = focused_;
  if (old == control) return;
  focused_ = control;
  QPointer<SkinHost> self(&host_);
  if (old) {
    old->SendEvent(kEventFocusOut);
    if (self) Run(on_.focusLost, host_.Window(), old, 0, 0);
  }
  if (self && control) {
    control->SendEvent(kEventFocusIn);
    if (self) Run(on_.focusGained, host_.Window(), control, 0, 0);
  }
  if (self) host_.Repaint();
}

// Cycles through the list with wrap-around. With nothing focused, the start is -1 or n, so the
// first step tests index 0 or n-1. For n = 4, forward from index 3 gives ((3 + 1) % 4 + 4) % 4 =
// 0, and backward from 0 gives ((0 - 1) % 4 + 4) % 4 = 3. The last step returns to the current
// control, which SetFocusWithEvents then leaves as it is. Nothing changes when no control
// qualifies.
void InputRouter::MoveFocus(bool forward) {
  const auto& controls = host_.Controls();
  const int n = int(controls.size());
  if (n == 0) return;
  auto it = std::find(controls.begin(), controls.end(), focused_);
  const int start = it == controls.end() ? (forward ? -1 : n) : int(it - controls.begin());
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (forward ? step : -step)) % n + n) % n;
    SkinControl* c = controls[size_t(i)];
    if (c->IsVisible() && c->IsEnabled() && c->IsFocusable()) {
      SetFocusWithEvents(c);
      return;
    }
  }
}

Qt::Edges InputRouter::ResizeEdgesAt(QPoint pos) const {
  // A window that is not resizable or is maximized has no resize edges.
  if (!host_.IsResizable() || host_.IsMaximized()) return {};
  return WindowDrag::EdgesAt(pos, host_.Size());
}

// Uses the hovered control's cursor, or else the resize cursor for the edges under the pointer.
// Nothing changes during a drag, and the cursor is set only when its shape differs.
void InputRouter::UpdateCursor(QPoint pos) {
  QWidget* window = host_.Window();
  if (!window || drag_.Active()) return;
  const QCursor cursor = hovered_ ? hovered_->Cursor() : QCursor(WindowDrag::CursorFor(ResizeEdgesAt(pos)));
  if (window->cursor().shape() != cursor.shape()) window->setCursor(cursor);
}

}  // namespace marvolt::skin
