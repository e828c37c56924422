#pragma once
// SkinHost: takes over the painting and input of one top-level window. It
// removes the native frame, draws the skin (image or colour) with a rounded
// outline and hosts lightweight controls (caption buttons, push buttons,
// labels, menu entries). Its input side is the InputRouter, its background
// comes from background_painter.h.
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "skin/host_options.h"
#include "skin/skin_animation.h"
#include "skin/skin_colour.h"

class QPainter;
class QMouseEvent;

namespace marvolt::skin {

class SkinControl;
class InputRouter;

using BackgroundPainter = std::function<void(QWidget* window, QPainter& painter, int width, int height)>;
// Sees every event of the window first; a result other than -1 ends it.
using MessageHook = std::function<int(QWidget* window, QEvent* event)>;
using SizeHandler = std::function<void(QWidget* window, int width, int height)>;
using ControlHandler =
    std::function<void(QWidget* window, SkinControl* control, qintptr wParam, qintptr lParam, int type)>;
// A menu entry in command mode sent its command number to this window;
// source is the control that was under the pointer when the menu opened.
using CommandHandler = std::function<void(QWidget* window, int command, SkinControl* source)>;

// The handler slots of a host, each empty by default. They are the host's
// only way of telling the application what happened.
struct HostHandlers {
  BackgroundPainter background;
  MessageHook hook;
  SizeHandler size;
  ControlHandler mouseDown, mouseUp, click, doubleClick, rightDown, rightUp, mouseLeave, mouseEnter, focusGained,
      focusLost;
  CommandHandler command;
};

class SkinHost : public QObject {
  Q_OBJECT
 public:
  using BackgroundPainter = skin::BackgroundPainter;
  using MessageHook = skin::MessageHook;
  using SizeHandler = skin::SizeHandler;
  using ControlHandler = skin::ControlHandler;
  using CommandHandler = skin::CommandHandler;

  explicit SkinHost(QObject* parent = nullptr);
  ~SkinHost() override;
  SkinHost(const SkinHost&) = delete;
  SkinHost& operator=(const SkinHost&) = delete;

  // False when window is null, not a top-level widget, or already hosted.
  bool Attach(QWidget* window, const HostOptions& options = {});
  bool IsAttached() const { return !window_.isNull(); }
  QWidget* Window() const { return window_; }
  // The host named by the window's "Ex_Wnd_Control" property.
  static SkinHost* Of(const QWidget* window);

  void SetCloseAnimation(ClosingAnimation type) { closeAnimation_ = type; }
  ClosingAnimation CloseAnimation() const { return closeAnimation_; }

  // Replaces the background image (nullopt keeps the current one; given bytes
  // that do not decode leave no image and the average colour 0) and redraws.
  // A colour other than -1 replaces the average colour.
  void SetSkin(const std::optional<QByteArray>& image, qint64 colour = -1);
  // Takes over another host's decoded image and average colour.
  void AdoptLook(const QImage& image, quint32 averageColour);

  // Shows the window with an opening animation.
  bool Show(OpeningAnimation type = kOpenAtOnce, int durationMs = 200);
  // Shows the window through the given animation steps.
  bool ShowSteps(const std::vector<AnimationStep>& steps);

  // ---- look ----
  quint32 AverageColour() const { return averageColour_; }  // COLORREF
  const QImage& SkinImage() const { return image_; }
  bool HasSkinImage() const { return !image_.isNull(); }
  const HostOptions& Options() const { return options_; }
  int StyleFlags() const { return flags_; }
  bool IsLayered() const { return options_.layeredAlpha >= 0; }
  bool IsResizable() const { return resizable_; }
  // Per-pixel alpha reaches the screen (a compositing manager runs).
  bool IsTranslucent() const { return translucent_; }
  QSize Size() const { return size_; }
  // The composed picture of the window (background and controls).
  QImage Buffer();
  // Whether the picture is fully transparent at pos (window coordinates).
  bool IsClearAt(QPoint pos);
  // The window's shape: the rounded region of an ordinary window.
  QRegion Region() const;
  // Where hosted controls (and the application's child widgets) belong:
  // (7, 7) - (w - 6, h - 6), rounded by 3.
  QRect ControlsArea() const;
  QRegion ControlsClip() const;
  QSize MinimumTrackSize() const;

  // ---- window state ----
  bool IsMaximized() const { return maximized_; }
  void ToggleMaximized();

  // ---- controls ----
  const std::vector<SkinControl*>& Controls() const { return controls_; }
  SkinControl* ControlAt(QPoint pos) const;
  SkinControl* CaptionButton(int flag) const;
  SkinControl* CaptionText() const { return captionText_; }
  // Recomposes the controls over the background and presents.
  void Repaint();
  // Queues a control event (delivered from the event loop).
  void PostControlEvent(SkinControl* control, int event, qintptr wParam = 0, qintptr lParam = 0);

  // ---- input (InputRouter) ----
  SkinControl* Hovered() const;
  SkinControl* Pressed() const;
  SkinControl* Focused() const;
  // Makes a focusable, visible, enabled control the focused one.
  bool Focus(SkinControl* control);
  // Focus without events (what a popup menu does to its owner's host).
  void SetFocusedControl(SkinControl* control);
  void SetHoveredControl(SkinControl* control);
  // Event 10244 and the click handler.
  void ClickControl(SkinControl* control);
  // Clicks the first visible, enabled control whose mnemonic is ch
  // (case-insensitive). True when one was found.
  bool HandleMnemonic(QChar ch);
  // Pointer input that another window received (a popup holding the
  // pointer forwards it), at pos in this window.
  void DeliverMouse(const QMouseEvent& event, QPoint pos);
  void DeliverMouseLeave();

  // ---- handler slots ----
  void SetBackgroundPainter(BackgroundPainter painter);
  void SetMessageHook(MessageHook hook) { on_.hook = std::move(hook); }
  void SetSizeHandler(SizeHandler handler) { on_.size = std::move(handler); }
  void SetMouseDownHandler(ControlHandler h) { on_.mouseDown = std::move(h); }
  void SetMouseUpHandler(ControlHandler h) { on_.mouseUp = std::move(h); }
  void SetClickHandler(ControlHandler h) { on_.click = std::move(h); }
  void SetDoubleClickHandler(ControlHandler h) { on_.doubleClick = std::move(h); }
  void SetRightButtonDownHandler(ControlHandler h) { on_.rightDown = std::move(h); }
  void SetRightButtonUpHandler(ControlHandler h) { on_.rightUp = std::move(h); }
  void SetMouseLeaveHandler(ControlHandler h) { on_.mouseLeave = std::move(h); }
  void SetMouseEnterHandler(ControlHandler h) { on_.mouseEnter = std::move(h); }
  void SetFocusGainedHandler(ControlHandler h) { on_.focusGained = std::move(h); }
  void SetFocusLostHandler(ControlHandler h) { on_.focusLost = std::move(h); }
  void SetCommandHandler(CommandHandler h) { on_.command = std::move(h); }
  const HostHandlers& Handlers() const { return on_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class SkinControl;
  void Register(SkinControl* control);
  void Unregister(SkinControl* control);
  void Release();
  void CreateCaptionControls();
  void LayoutCaptionButtons();
  void DrawBackground();
  void Compose();
  void ApplyShape();
  void Present();
  void HandleResize(QSize size);
  void HandleClose();
  void PaintWindow();
  void PlaySteps(const std::vector<AnimationStep>& steps);

  QPointer<QWidget> window_;
  HostOptions options_;
  HostHandlers on_;
  std::unique_ptr<InputRouter> input_;
  int flags_ = 0;
  ClosingAnimation closeAnimation_ = kCloseAtOnce;
  bool resizable_ = false;
  bool translucent_ = false;
  bool compositor_ = false;
  bool maximized_ = false;
  QRect normalGeometry_;
  QSize size_;
  QImage image_;
  quint32 averageColour_ = 0;
  QImage background_;
  QImage buffer_;
  bool dirty_ = true;
  std::optional<QImage> frame_;  // an animation step being shown
  std::vector<SkinControl*> controls_;
  SkinControl* captionText_ = nullptr;
  bool closing_ = false;
  bool releasing_ = false;
};

}  // namespace marvolt::skin
