#pragma once
// The input side of a SkinHost: turns the window's Qt input into the layer's
// input events and routes them to the controls (hover, press and click,
// keyboard focus, mnemonics, the wheel, tool tips), and drags the window by
// its background.
#include <QChar>
#include <QPoint>
#include <optional>

#include "skin/skin_events.h"
#include "skin/window_drag.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;

namespace marvolt::skin {

class SkinHost;
class SkinControl;
struct HostHandlers;

// A Qt mouse event as the layer sees it: its input event and wParam.
struct PointerInput {
  ControlEvent event;
  qintptr wParam;
};
// Left and right buttons only; other buttons give nothing.
std::optional<PointerInput> TranslatePointer(const QMouseEvent& event);

class InputRouter {
 public:
  InputRouter(SkinHost& host, const HostHandlers& handlers);

  // Input of the hosted window; true when the event ends here.
  bool Route(QEvent* event);
  // A pointer event that another window received (a popup holding the
  // pointer), at pos in this window.
  void Pointer(const QMouseEvent& event, QPoint pos);
  // The pointer left the window: nothing is hovered any more.
  void PointerLeft();
  // The window lost activation: no press goes on, no drag either.
  void Deactivated();

  SkinControl* Hovered() const { return hovered_; }
  SkinControl* Pressed() const { return pressed_; }
  SkinControl* Focused() const { return focused_; }
  // Without events (a popup menu marks its owner's control).
  void SetFocused(SkinControl* control) { focused_ = control; }
  void SetHovered(SkinControl* control) { hovered_ = control; }
  // With events 10241 / 10240 and the focus handlers.
  bool Focus(SkinControl* control);
  // Event 10244 and the click handler.
  void Click(SkinControl* control);
  bool Mnemonic(QChar ch);
  // A control is going away.
  void Forget(SkinControl* control);

 private:
  void Mouse(ControlEvent message, QPoint pos, qintptr wParam, QPoint global);
  void Release(SkinControl* pressed, QPoint pos, qintptr wParam, qintptr lParam);
  void Press(SkinControl* under, QPoint pos, qintptr wParam, qintptr lParam, QPoint global);
  bool Key(QKeyEvent* event);
  void KeyUp(QKeyEvent* event);
  void MoveFocus(bool forward);
  void SetFocusWithEvents(SkinControl* control);
  void UpdateCursor(QPoint pos);
  Qt::Edges ResizeEdgesAt(QPoint pos) const;
  bool IsAlive(SkinControl* control) const;

  SkinHost& host_;
  const HostHandlers& on_;
  WindowDrag drag_;
  SkinControl* hovered_ = nullptr;
  SkinControl* pressed_ = nullptr;
  SkinControl* focused_ = nullptr;
};

}  // namespace marvolt::skin
