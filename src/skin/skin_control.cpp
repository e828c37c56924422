/*
 * Implements the base skinned control. SetRect, SetVisible and SetEnabled ask the host to repaint
 * only on a real change. Event dispatch runs the class handler before the registered routine, and
 * the host answers the hover, press and focus queries. The control registers in its constructor
 * and unregisters in its destructor after its destroyed routine runs; its own timer feeds ticks
 * back through SendEvent.
 */
#include "skin/skin_control.h"

#include <QPainter>
#include <QPointer>

#include "skin/skin_host.h"

namespace marvolt::skin {

SkinControl::SkinControl(SkinHost* host, int type, const QRect& rect, const QString& text)
    : QObject(host), host_(host), type_(type), rect_(rect) {
  SetText(text);
  timer_.setParent(this);
  connect(&timer_, &QTimer::timeout, this, [this] { SendEvent(kEventTimer); });
  if (host_) host_->Register(this);
}

SkinControl::~SkinControl() {
  timer_.stop();
  auto it = routines_.find(kEventDestroyed);
  // The destroyed routine runs while the control is still registered with the host.
  if (it != routines_.end() && it->second) it->second(*this, kEventDestroyed, 0, 0);
  if (host_) host_->Unregister(this);
}

void SkinControl::SetRect(const QRect& rect) {
  if (rect == rect_) return;
  rect_ = rect;
  Repaint();
}

void SkinControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  SendEvent(visible ? kEventShown : kEventHidden);
  Repaint();
}

void SkinControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Repaint();
}

QChar SkinControl::MnemonicOf(const QString& text) {
  // A doubled ampersand is skipped as a literal, so "R&&D &Save" yields 'S'. A lone '&' at the
  // very end yields nothing.
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return QChar();
}

void SkinControl::SetText(const QString& text) {
  text_ = text;
  mnemonic_ = MnemonicOf(text);
  Repaint();
}

void SkinControl::OnEvent(int code, Routine routine) {
  routines_[code] = std::move(routine);
}

bool SkinControl::HasRoutine(int code) const {
  auto it = routines_.find(code);
  return it != routines_.end() && it->second;
}

bool SkinControl::SendEvent(int code, qintptr wParam, qintptr lParam) {
  // The routine may delete the control (a click that closes its window).
  QPointer<SkinControl> self(this);
  const bool taken = HandleEvent(code, wParam, lParam);
  // If the class handler destroyed the control, no routine runs.
  if (!self) return taken;
  auto run = [&](int key) {
    auto it = routines_.find(key);
    if (it == routines_.end() || !it->second) return;
    Routine routine = it->second;  // a copy: the routine may replace itself
    routine(*this, code, wParam, lParam);
  };
  run(code);
  // A left press flagged with kDoubleClickMark also runs the double-click routine, after the press
  // routine, unless the press routine destroyed the control.
  if (self && code == kInputLeftPress && wParam == kDoubleClickMark) run(kInputLeftDoubleClick);
  return taken;
}

bool SkinControl::IsHovered() const {
  return host_ && host_->Hovered() == this;
}

bool SkinControl::IsPressed() const {
  return host_ && host_->Pressed() == this;
}

bool SkinControl::IsFocused() const {
  return host_ && host_->Focused() == this;
}

void SkinControl::StartTimer(int ms) {
  timer_.start(ms);
}

void SkinControl::StopTimer() {
  timer_.stop();
}

void SkinControl::Repaint() {
  if (host_) host_->Repaint();
}

void SkinControl::Paint(QPainter&) {}

bool SkinControl::TakesPresses() const {
  // A routine registered for kEventTakesPresses only marks the control as taking presses; it is
  // not called here.
  return focusable_ || HasRoutine(kEventTakesPresses);
}

bool SkinControl::HandleEvent(int, qintptr, qintptr) {
  return false;
}

}  // namespace marvolt::skin
