#pragma once
// The caption controls a host creates from its style flags: the window icon,
// the caption text and the caption buttons (close, maximise, minimise, menu
// and three spare ones).
#include "skin/skin_control.h"

namespace marvolt::skin {

class CaptionButton : public SkinControl {
  Q_OBJECT
 public:
  CaptionButton(SkinHost* host, int flag, const QRect& rect);
  int Flag() const { return Id(); }
  void Paint(QPainter& painter) override;
  bool TakesPresses() const override { return true; }

 protected:
  bool HandleEvent(int code, qintptr wParam, qintptr lParam) override;
};

class CaptionIcon : public SkinControl {
  Q_OBJECT
 public:
  explicit CaptionIcon(SkinHost* host);
  void Paint(QPainter& painter) override;
};

class CaptionText : public SkinControl {
  Q_OBJECT
 public:
  CaptionText(SkinHost* host, const QRect& rect, const QString& text);
  void Paint(QPainter& painter) override;
};

}  // namespace marvolt::skin
