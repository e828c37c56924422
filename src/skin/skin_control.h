#pragma once
// A lightweight control of a SkinHost: no window of its own; the host
// hit-tests it, routes input to it as events and composes its drawing.
#include <QCursor>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>

#include "skin/skin_events.h"

class QPainter;

namespace marvolt::skin {

class SkinHost;

class SkinControl : public QObject {
  Q_OBJECT
 public:
  using Routine = std::function<void(SkinControl& control, int event, qintptr wParam, qintptr lParam)>;

  // Registers with host (which owns the control through QObject parenthood).
  SkinControl(SkinHost* host, int type, const QRect& rect, const QString& text = QString());
  ~SkinControl() override;

  SkinHost* Host() const { return host_; }
  int Type() const { return type_; }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }

  QRect Rect() const { return rect_; }
  void SetRect(const QRect& rect);
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsFocusable() const { return focusable_; }
  void SetFocusable(bool focusable) { focusable_ = focusable; }

  QString Text() const { return text_; }
  void SetText(const QString& text);
  // Upper-case character after the first single "&", or a null QChar.
  QChar Mnemonic() const { return mnemonic_; }
  QString Tag() const { return tag_; }
  void SetTag(const QString& tag) { tag_ = tag; }
  QCursor Cursor() const { return cursor_; }
  void SetCursor(const QCursor& cursor) { cursor_ = cursor; }
  QString ToolTip() const { return toolTip_; }
  void SetToolTip(const QString& tip) { toolTip_ = tip; }

  // One routine per event code; registering a code again replaces it.
  void OnEvent(int code, Routine routine);
  bool HasRoutine(int code) const;
  // The control's class handles the event first, then its routine runs.
  // Returns whether the class took it (keys the control consumes).
  bool SendEvent(int code, qintptr wParam = 0, qintptr lParam = 0);

  bool IsHovered() const;
  bool IsPressed() const;
  bool IsFocused() const;

  // A timer whose ticks arrive as event 275.
  void StartTimer(int ms);
  void StopTimer();
  bool TimerActive() const { return timer_.isActive(); }

  // Asks the host to recompose and present.
  void Repaint();

  // Draws in control coordinates; the painter is clipped to the control.
  virtual void Paint(QPainter& painter);
  // Whether a left press makes it the pressed control.
  virtual bool TakesPresses() const;

  static QChar MnemonicOf(const QString& text);

 protected:
  virtual bool HandleEvent(int code, qintptr wParam, qintptr lParam);

 private:
  SkinHost* host_;
  int type_;
  int id_ = 0;
  QRect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  bool focusable_ = false;
  QString text_;
  QChar mnemonic_;
  QString tag_;
  QCursor cursor_;
  QString toolTip_;
  std::map<int, Routine> routines_;
  QTimer timer_;
};

}  // namespace marvolt::skin
