/*
 * Takes over one top-level widget through an event filter and stores itself in a window property,
 * so Of can find the host from the window. Attach resolves the style flags, makes the window
 * frameless, enables per-pixel alpha when a compositor runs, creates the caption controls and
 * draws the background. Painting runs in stages: DrawBackground renders background_ and reapplies
 * the mask, Compose lazily paints every visible control over a copy into buffer_ while dirty_ is
 * set, and PaintWindow puts buffer_ or an animation frame_ on screen. Input not handled here goes
 * to the InputRouter, which also keeps the hovered, pressed and focused controls. Release tears
 * this down and runs from the destructor or when the window is destroyed.
 */
#include "skin/skin_host.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/compositor.h"
#include "skin/background_painter.h"
#include "skin/caption_controls.h"
#include "skin/input_router.h"
#include "skin/skin_control.h"
#include "skin/skin_geometry.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

namespace {
// Name of the window property holding the host; Of reads it and Attach refuses windows that
// already carry one.
constexpr const char* kHostProperty = "Ex_Wnd_Control";
// The picture is presented this long after a resize, once the size settles.
constexpr int kPresentAfterResizeMs = 50;

// Falls back to the primary screen, and to an empty rect when there is no screen at all.
QRect WorkAreaOf(const QWidget* window) {
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
}  // namespace

SkinHost::SkinHost(QObject* parent) : QObject(parent), input_(std::make_unique<InputRouter>(*this, on_)) {}

SkinHost::~SkinHost() {
  Release();
}

SkinHost* SkinHost::Of(const QWidget* window) {
  if (!window) return nullptr;
  return qobject_cast<SkinHost*>(window->property(kHostProperty).value<QObject*>());
}

// One host serves one window: attaching again, or to a window already hosted, fails. Resizable
// defaults to true unless the minimum and maximum sizes are equal.
bool SkinHost::Attach(QWidget* window, const HostOptions& options) {
  if (!window || !window->isWindow() || window_ || Of(window)) return false;
  window_ = window;
  options_ = options;
  const Qt::WindowFlags original = window->windowFlags();
  flags_ = ResolveStyleFlags(options.styleFlags, original.testFlag(Qt::WindowMaximizeButtonHint),
                             original.testFlag(Qt::WindowMinimizeButtonHint));
  resizable_ = options.resizable.value_or(window->minimumSize() != window->maximumSize());

  Qt::WindowFlags wanted = original | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
  if (!(flags_ & kStyleMaximize)) wanted &= ~Qt::WindowMaximizeButtonHint;
  if (!(flags_ & kStyleMinimize)) wanted &= ~Qt::WindowMinimizeButtonHint;
  // setWindowFlags hides a visible widget, so it is shown again afterwards.
  if (wanted != original) {
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(wanted);
    if (wasVisible) window->show();
  }
  // Per-pixel alpha needs an ARGB visual, chosen when the native window is
  // made; a window made earlier keeps its shape by the mask alone.
  compositor_ = platform::CompositorRunning();
  if (compositor_ && !window->testAttribute(Qt::WA_WState_Created)) {
    window->setAttribute(Qt::WA_TranslucentBackground, true);
  }
  // The attribute may also have been set by the application earlier, but alpha only counts while a
  // compositor runs.
  translucent_ = compositor_ && window->testAttribute(Qt::WA_TranslucentBackground);

  window->setProperty(kHostProperty, QVariant::fromValue<QObject*>(this));
  window->setMouseTracking(true);
  // The layer's tips show whether or not the window is active.
  window->setAttribute(Qt::WA_AlwaysShowToolTips, true);
  window->installEventFilter(this);
  // window_ is cleared first, so Release skips the filter and property teardown on a window that
  // is being destroyed.
  connect(window, &QObject::destroyed, this, [this] {
    window_ = nullptr;
    Release();
  });
  size_ = window->size();
  if (resizable_) window->setMinimumSize(window->minimumSize().expandedTo(MinimumTrackSize()));
  CreateCaptionControls();
  // Empty bytes become nullopt, so no image is decoded.
  SetSkin(options.backgroundImage.isEmpty() ? std::nullopt : std::optional<QByteArray>(options.backgroundImage),
          options.backgroundColour);
  return true;
}

// releasing_ blocks re-entry and stops Unregister from repainting mid-teardown. Controls are
// deleted from a copy because a deletion may modify controls_ through Unregister.
void SkinHost::Release() {
  if (releasing_) return;
  releasing_ = true;
  const std::vector<SkinControl*> controls = controls_;
  for (SkinControl* c : controls) delete c;
  controls_.clear();
  captionText_ = nullptr;
  if (window_) {
    window_->removeEventFilter(this);
    window_->setProperty(kHostProperty, QVariant());
    disconnect(window_, nullptr, this, nullptr);
  }
  window_ = nullptr;
  background_ = QImage();
  buffer_ = QImage();
  image_ = QImage();
  releasing_ = false;
}

void SkinHost::Register(SkinControl* control) {
  controls_.push_back(control);
}

// Also drops the control from the router's hover, press and focus state, so no dangling pointer is
// left there.
void SkinHost::Unregister(SkinControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  input_->Forget(control);
  if (captionText_ == control) captionText_ = nullptr;
  if (!releasing_) Repaint();
}

// The controls are created with new and not stored here; CaptionButton and LayoutCaptionButtons
// find them in controls_.
void SkinHost::CreateCaptionControls() {
  if (flags_ & kStyleIcon) new CaptionIcon(this);
  if (flags_ & kStyleCaption) captionText_ = new skin::CaptionText(this, QRect(), window_->windowTitle());
  for (const auto& place : CaptionButtonLayout(flags_, size_.width())) new skin::CaptionButton(this, place.flag, place.rect);
  LayoutCaptionButtons();
}

// The caption text fills the space from x 32 (14 without an icon) to 4 pixels before the leftmost
// button. Example: width 400 with three buttons, the leftmost at 293, gives a text rect of (32, 9,
// 257, 18).
void SkinHost::LayoutCaptionButtons() {
  int left = size_.width() - 12;
  for (const auto& place : CaptionButtonLayout(flags_, size_.width())) {
    if (SkinControl* button = CaptionButton(place.flag)) button->SetRect(place.rect);
    left = std::min(left, place.rect.left());
  }
  if (captionText_) {
    const int x = (flags_ & kStyleIcon) ? 32 : 14;
    captionText_->SetRect(QRect(x, 9, std::max(0, left - 4 - x), 18));
  }
}

SkinControl* SkinHost::CaptionButton(int flag) const {
  for (SkinControl* c : controls_) {
    if (c->Type() == kTypeCaptionButton && c->Id() == flag) return c;
  }
  return nullptr;
}

// The colour is cut to 24 bits; 0x12345678 becomes 0x345678. Without a window only the look is
// stored.
void SkinHost::SetSkin(const std::optional<QByteArray>& image, qint64 colour) {
  if (image) {
    image_ = DecodeImage(*image);
    averageColour_ = skin::AverageColour(image_);
  }
  if (colour != -1) averageColour_ = quint32(colour) & 0xFFFFFF;
  if (!window_) return;
  DrawBackground();
  Repaint();
}

void SkinHost::AdoptLook(const QImage& image, quint32 averageColour) {
  image_ = image;
  averageColour_ = averageColour & 0xFFFFFF;
  if (!window_) return;
  DrawBackground();
  Repaint();
}

void SkinHost::SetBackgroundPainter(BackgroundPainter painter) {
  on_.background = std::move(painter);
  if (window_) {
    DrawBackground();
    Repaint();
  }
}

// The painter is wrapped to pass the window. The shape is reapplied because WindowShape takes the
// new background.
void SkinHost::DrawBackground() {
  BackgroundExtra extra;
  if (on_.background) {
    extra = [this](QPainter& p, int w, int h) { on_.background(window_, p, w, h); };
  }
  background_ = PaintBackground(size_, options_, image_, averageColour_, extra);
  dirty_ = true;
  ApplyShape();
}

// Layered windows and plain corners keep the full rectangle.
QRegion SkinHost::Region() const {
  if (IsLayered() || options_.cornerMode == kCornerPlain) return QRegion(0, 0, size_.width(), size_.height());
  return WindowRegion(size_, maximized_);
}

QRect SkinHost::ControlsArea() const {
  return QRect(7, 7, size_.width() - 14, size_.height() - 14);
}

// Because RoundRectRegion drops the last column and row, this covers the same w - 14 by h - 14 as
// ControlsArea.
QRegion SkinHost::ControlsClip() const {
  return RoundRectRegion(7, 7, size_.width() - 6, size_.height() - 6, 3, 3);
}

QSize SkinHost::MinimumTrackSize() const {
  return skin::MinimumTrackSize(flags_);
}

void SkinHost::ApplyShape() {
  if (!window_) return;
  if (const auto shape = WindowShape(background_, options_, size_, maximized_, translucent_)) {
    window_->setMask(*shape);
  } else {
    window_->clearMask();
  }
}

// Controls paint in list order, so later ones end up on top. Each is translated to its own
// coordinates and clipped to its rect, intersected with the rounded clip unless corners are plain.
// A paint routine receives the QPainter pointer in wParam. The list is copied in case routines
// change it.
void SkinHost::Compose() {
  buffer_ = background_.copy();
  QPainter p(&buffer_);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const bool clipped = options_.cornerMode != kCornerPlain;
  if (clipped) p.setClipRegion(ControlsClip());
  const std::vector<SkinControl*> controls = controls_;
  for (SkinControl* c : controls) {
    if (!c->IsVisible() || c->Rect().isEmpty()) continue;
    p.save();
    p.translate(c->Rect().topLeft());
    p.setClipRect(QRect(QPoint(0, 0), c->Rect().size()), clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    c->Paint(p);
    if (c->HasRoutine(kEventPaint)) c->SendEvent(kEventPaint, reinterpret_cast<qintptr>(&p), 0);
    p.restore();
  }
  dirty_ = false;
}

// A hidden window gets its resize event only when shown, so the size is caught up here before
// composing.
QImage SkinHost::Buffer() {
  // A hidden window gets its resize event only when shown.
  if (window_ && window_->size() != size_) HandleResize(window_->size());
  if (dirty_ || buffer_.isNull()) Compose();
  return buffer_;
}

// Points outside the picture count as clear.
bool SkinHost::IsClearAt(QPoint pos) {
  const QImage picture = Buffer();
  return !picture.rect().contains(pos) || qAlpha(picture.pixel(pos)) == 0;
}

// Repaint recomposes on the next Buffer call; Present only schedules the widget update.
void SkinHost::Repaint() {
  dirty_ = true;
  Present();
}

void SkinHost::Present() {
  if (window_) window_->update();
}

// Source mode copies the picture's alpha unchanged. Otherwise an opaque ground fills in: white for
// layered or plain windows, the average colour else.
void SkinHost::PaintWindow() {
  QPainter p(window_);
  const QImage picture = frame_ ? *frame_ : Buffer();
  if (translucent_) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
  } else {
    // Without per-pixel alpha the picture is laid over an opaque ground.
    const bool plain = IsLayered() || options_.cornerMode == kCornerPlain;
    p.fillRect(window_->rect(), plain ? QColor(Qt::white) : ColorrefToQColor(averageColour_));
  }
  p.drawImage(0, 0, picture);
}

// Returns the first visible, enabled control containing pos, in registration order.
SkinControl* SkinHost::ControlAt(QPoint pos) const {
  for (SkinControl* c : controls_) {
    if (c->IsVisible() && c->IsEnabled() && c->Rect().contains(pos)) return c;
  }
  return nullptr;
}

// The QPointer guard drops the event if the control is deleted before the queued call runs.
void SkinHost::PostControlEvent(SkinControl* control, int event, qintptr wParam, qintptr lParam) {
  QPointer<SkinControl> guard(control);
  QMetaObject::invokeMethod(
      this, [guard, event, wParam, lParam] {
        if (guard) guard->SendEvent(event, wParam, lParam);
      },
      Qt::QueuedConnection);
}

SkinControl* SkinHost::Hovered() const {
  return input_->Hovered();
}

SkinControl* SkinHost::Pressed() const {
  return input_->Pressed();
}

SkinControl* SkinHost::Focused() const {
  return input_->Focused();
}

bool SkinHost::Focus(SkinControl* control) {
  return input_->Focus(control);
}

void SkinHost::SetFocusedControl(SkinControl* control) {
  input_->SetFocused(control);
  Repaint();
}

void SkinHost::SetHoveredControl(SkinControl* control) {
  input_->SetHovered(control);
}

void SkinHost::ClickControl(SkinControl* control) {
  input_->Click(control);
}

bool SkinHost::HandleMnemonic(QChar ch) {
  return input_->Mnemonic(ch);
}

void SkinHost::DeliverMouse(const QMouseEvent& event, QPoint pos) {
  input_->Pointer(event, pos);
}

void SkinHost::DeliverMouseLeave() {
  input_->PointerLeft();
}

// Minimised windows and unchanged sizes are ignored. The size handler may destroy the host or the
// window, which is checked before going on. Each resize schedules one delayed Present.
void SkinHost::HandleResize(QSize size) {
  if (!window_ || window_->isMinimized() || size == size_) return;
  size_ = size;
  QPointer<SkinHost> self(this);
  if (on_.size) on_.size(window_, size.width(), size.height());
  if (!self || !window_) return;
  LayoutCaptionButtons();
  DrawBackground();
  dirty_ = true;
  QTimer::singleShot(kPresentAfterResizeMs, this, [this] { Present(); });
}

// The normal geometry is saved before maximising and restored afterwards. setGeometry triggers a
// resize, which redraws the background. The maximise button's tooltip switches between two texts
// by state.
void SkinHost::ToggleMaximized() {
  if (!window_) return;
  if (!maximized_) {
    normalGeometry_ = window_->geometry();
    maximized_ = true;
    window_->setGeometry(MaximizedGeometry(WorkAreaOf(window_)));
  } else {
    maximized_ = false;
    window_->setGeometry(normalGeometry_);
  }
  if (SkinControl* button = CaptionButton(kStyleMaximize)) {
    button->SetToolTip(maximized_ ? QStringLiteral("还原") : QStringLiteral("最大化"));
  }
  // The region depends on the state even when the size stays.
  ApplyShape();
  Repaint();
}

// The picture is taken once for all steps. AnimationPause can let the host or window vanish, so
// both are checked on every step.
void SkinHost::PlaySteps(const std::vector<AnimationStep>& steps) {
  if (!window_ || steps.empty()) return;
  QPointer<SkinHost> self(this);
  const QImage picture = Buffer();
  const QRegion shape = window_->mask().isEmpty() ? QRegion(window_->rect()) : window_->mask();
  for (const AnimationStep& step : steps) {
    if (!self || !window_) return;
    if (translucent_) {
      frame_ = RenderStep(picture, step);
    } else {
      // No per-pixel alpha: show the part the step shows, fade what the
      // window manager lets fade.
      frame_ = picture;
      QRegion part = shape.intersected(VisibleRect(size_, step));
      // An empty mask would clear the mask and show the whole window, so a single pixel is kept
      // instead. Opacity likewise never goes below 1/255.
      if (part.isEmpty() || step.alpha <= 0) part = QRegion(0, 0, 1, 1);
      window_->setMask(part);
      if (compositor_) window_->setWindowOpacity(std::max(step.alpha, 1) / 255.0);
    }
    window_->repaint();
    AnimationPause(step.pauseMs);
  }
  // Afterwards the frame, opacity and shape return to the window's normal state.
  if (!self || !window_) return;
  frame_.reset();
  if (!translucent_ && compositor_) window_->setWindowOpacity(1.0);
  ApplyShape();
  window_->repaint();
}

bool SkinHost::Show(OpeningAnimation type, int durationMs) {
  return ShowSteps(OpeningSteps(type, size_, durationMs));
}

// The first frame is prepared, or the window reduced to one faint pixel, before show, so the full
// picture does not flash first.
bool SkinHost::ShowSteps(const std::vector<AnimationStep>& steps) {
  if (!window_) return false;
  if (steps.empty()) {
    window_->show();
    return true;
  }
  if (translucent_) {
    frame_ = RenderStep(Buffer(), steps.front());
  } else {
    window_->setMask(QRegion(0, 0, 1, 1));
    if (compositor_) window_->setWindowOpacity(1 / 255.0);
  }
  window_->show();
  PlaySteps(steps);
  return true;
}

// closing_ stops a second close from restarting the animation while one plays. The window is only
// hidden here; the close event itself goes on.
void SkinHost::HandleClose() {
  if (!window_ || closing_) return;
  closing_ = true;
  QPointer<SkinHost> self(this);
  if (window_->isVisible() && closeAnimation_ != kCloseAtOnce) PlaySteps(ClosingSteps(closeAnimation_, size_));
  if (!self) return;
  closing_ = false;
  if (window_) window_->hide();
}

// The hook sees each event first, and any result other than -1 consumes it. Paint is always
// consumed. Resize, close, title and deactivation events pass on to the window after handling, and
// everything else is consumed or not as the router decides.
bool SkinHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || !window_) return QObject::eventFilter(watched, event);
  QPointer<SkinHost> self(this);
  if (on_.hook) {
    const int result = on_.hook(window_, event);
    if (result != -1) return true;
    if (!self || !window_) return true;
  }
  switch (event->type()) {
    case QEvent::Paint:
      PaintWindow();
      return true;
    case QEvent::Resize:
      HandleResize(static_cast<QResizeEvent*>(event)->size());
      return false;
    case QEvent::Close:
      HandleClose();
      return false;
    case QEvent::WindowTitleChange:
      if (captionText_) captionText_->SetText(window_->windowTitle());
      return false;
    case QEvent::WindowDeactivate:
      input_->Deactivated();
      return false;
    default:
      return input_->Route(event);
  }
}

}  // namespace marvolt::skin
