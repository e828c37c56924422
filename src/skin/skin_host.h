#pragma once
// SkinHost: takes over the painting and input of one top-level window. It
// removes the native frame, draws the skin (image or colour) with a rounded
// outline and hosts lightweight controls (caption buttons, push buttons,
// labels, menu entries).
#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "skin/skin_animation.h"
#include "skin/skin_colour.h"

class QPainter;
class QMouseEvent;
class QKeyEvent;

namespace marvolt::skin {

class SkinControl;

// Options given when a host is attached; defaults are the values used when
// an option is omitted.
struct HostOptions {
  QByteArray backgroundImage;     // bytes of an image file; empty: none
  qint64 backgroundColour = -1;   // COLORREF replacing the image's average colour; -1 none
  int styleFlags = 0;             // StyleFlag bits (skin_geometry.h)
  int layeredAlpha = -1;          // -1 ordinary window cut to a rounded region; 0..255 per-pixel alpha
  int imageMode = 0;              // 0 natural at (5, 5); 1 stretched; 2 centred
  int cornerMode = 7;             // 1 plain rectangle without frame; else rounded outline and frame
  int captionFrame = 1;
  std::optional<bool> resizable;  // omitted: the window's own (not of fixed size)
  bool draggable = true;
  bool imageFrame = true;
  std::optional<bool> blurBehind;  // kept for the option table; Linux has none
  QMargins nineSlice;             // corner mode 1 only
  QWidget* lookSource = nullptr;  // a window whose host lends its image and average colour
};

class SkinHost : public QObject {
  Q_OBJECT
 public:
  using BackgroundPainter = std::function<void(QWidget* window, QPainter& painter, int width, int height)>;
  // Sees every event of the window first; a result other than -1 ends it.
  using MessageHook = std::function<int(QWidget* window, QEvent* event)>;
  using SizeHandler = std::function<void(QWidget* window, int width, int height)>;
  using ControlHandler =
      std::function<void(QWidget* window, SkinControl* control, qintptr wParam, qintptr lParam, int type)>;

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

  void SetCloseAnimation(int type) { closeAnimation_ = type; }
  int CloseAnimation() const { return closeAnimation_; }

  // Replaces the background image (nullopt keeps the current one; given bytes
  // that do not decode leave no image and the average colour 0) and redraws.
  // A colour other than -1 replaces the average colour.
  void SetSkin(const std::optional<QByteArray>& image, qint64 colour = -1);
  // Takes over another host's decoded image and average colour.
  void AdoptLook(const QImage& image, quint32 averageColour);

  // Shows the window with an opening animation (0: at once).
  bool Show(int type = 0, int durationMs = 200);
  // Shows the window through the given animation steps.
  bool ShowSteps(const std::vector<AnimationStep>& steps);
  // Makes a focusable, visible, enabled control the focused one.
  bool Focus(SkinControl* control);

  // ---- look ----
  quint32 AverageColour() const { return averageColour_; }  // COLORREF
  const QImage& SkinImage() const { return image_; }
  bool HasSkinImage() const { return !image_.isNull(); }
  const HostOptions& Options() const { return options_; }
  int StyleFlags() const { return flags_; }
  bool IsLayered() const { return options_.layeredAlpha >= 0; }
  // Per-pixel alpha reaches the screen (a compositing manager runs).
  bool IsTranslucent() const { return translucent_; }
  // The composed picture of the window (background and controls).
  QImage Buffer();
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
  SkinControl* Hovered() const { return hovered_; }
  SkinControl* Pressed() const { return pressed_; }
  SkinControl* Focused() const { return focused_; }
  // Focus without events (what a popup menu does to its owner's host).
  void SetFocusedControl(SkinControl* control);
  void SetHoveredControl(SkinControl* control) { hovered_ = control; }
  // Event 10244 and the click handler.
  void ClickControl(SkinControl* control);
  // Queues a control event (delivered from the event loop).
  void PostControlEvent(SkinControl* control, int event, qintptr wParam = 0, qintptr lParam = 0);
  // Recomposes the controls over the background and presents.
  void Repaint();

  // ---- input from outside (a popup grabbing the pointer forwards it) ----
  void DeliverMouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void DeliverMouseLeave();
  // The mnemonic handling of WM_SYSCHAR: clicks the first visible, enabled
  // control whose mnemonic is ch (case-insensitive). True when one was found.
  bool HandleMnemonic(QChar ch);

  // ---- handler slots ----
  void SetBackgroundPainter(BackgroundPainter painter);
  void SetMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }
  void SetSizeHandler(SizeHandler handler) { sizeHandler_ = std::move(handler); }
  void SetMouseDownHandler(ControlHandler h) { mouseDown_ = std::move(h); }
  void SetMouseUpHandler(ControlHandler h) { mouseUp_ = std::move(h); }
  void SetClickHandler(ControlHandler h) { click_ = std::move(h); }
  void SetDoubleClickHandler(ControlHandler h) { doubleClick_ = std::move(h); }
  void SetRightButtonDownHandler(ControlHandler h) { rightDown_ = std::move(h); }
  void SetRightButtonUpHandler(ControlHandler h) { rightUp_ = std::move(h); }
  void SetMouseLeaveHandler(ControlHandler h) { mouseLeave_ = std::move(h); }
  void SetMouseEnterHandler(ControlHandler h) { mouseEnter_ = std::move(h); }
  void SetFocusGainedHandler(ControlHandler h) { focusGained_ = std::move(h); }
  void SetFocusLostHandler(ControlHandler h) { focusLost_ = std::move(h); }

 signals:
  // A caption button (type 1) was clicked; id is its flag (4, 8, 16, 32, ...).
  void captionButtonClicked(int id);
  void controlClicked(marvolt::skin::SkinControl* control);
  // A menu entry in command mode sent its command number to this window.
  void commandReceived(int command, marvolt::skin::SkinControl* source);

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
  void HandleMouse(int message, QPoint pos, qintptr wParam, QPoint global);
  bool HandleKey(QKeyEvent* event);
  void HandleResize(QSize size);
  void HandleClose();
  void MoveFocus(bool forward);
  void SetFocusWithEvents(SkinControl* control);
  void UpdateCursor(QPoint pos);
  Qt::Edges EdgesAt(QPoint pos) const;
  void PaintWindow();
  void PlaySteps(const std::vector<AnimationStep>& steps);

  QPointer<QWidget> window_;
  HostOptions options_;
  int flags_ = 0;
  int closeAnimation_ = 0;
  bool resizable_ = false;
  bool translucent_ = false;
  bool compositor_ = false;
  bool hadMaximizeBox_ = false;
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
  SkinControl* hovered_ = nullptr;
  SkinControl* pressed_ = nullptr;
  SkinControl* focused_ = nullptr;
  bool closing_ = false;
  bool releasing_ = false;
  // Window move/resize when the window manager does not do it.
  enum class Drag { None, Move, Resize } drag_ = Drag::None;
  QPoint dragStart_;
  QRect dragGeometry_;
  Qt::Edges dragEdges_;

  BackgroundPainter backgroundPainter_;
  MessageHook messageHook_;
  SizeHandler sizeHandler_;
  ControlHandler mouseDown_, mouseUp_, click_, doubleClick_, rightDown_, rightUp_, mouseLeave_, mouseEnter_,
      focusGained_, focusLost_;
};

}  // namespace marvolt::skin
