#include "skin/skin_host.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

#include "skin/caption_controls.h"
#include "platform/compositor.h"
#include "skin/skin_control.h"
#include "skin/skin_geometry.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

namespace {
constexpr const char* kHostProperty = "Ex_Wnd_Control";
constexpr int kEdgeZone = 5;  // pixels inside the visible edge that resize

// Pixels opaque enough to keep when a window without per-pixel alpha must
// take the shape of its picture.
QRegion AlphaRegion(const QImage& image, int threshold) {
  QImage mono(image.size(), QImage::Format_MonoLSB);
  mono.setColorCount(2);
  mono.setColor(0, qRgb(255, 255, 255));
  mono.setColor(1, qRgb(0, 0, 0));
  mono.fill(0);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) >= threshold) mono.setPixel(x, y, 1);
    }
  }
  return QRegion(QBitmap::fromImage(mono));
}

qintptr MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  qintptr flags = 0;
  if (buttons & Qt::LeftButton) flags |= 0x1;
  if (buttons & Qt::RightButton) flags |= 0x2;
  if (modifiers & Qt::ShiftModifier) flags |= 0x4;
  if (modifiers & Qt::ControlModifier) flags |= 0x8;
  if (buttons & Qt::MiddleButton) flags |= 0x10;
  return flags;
}

QRect WorkAreaOf(const QWidget* window) {
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
}  // namespace

SkinHost::SkinHost(QObject* parent) : QObject(parent) {}

SkinHost::~SkinHost() {
  Release();
}

SkinHost* SkinHost::Of(const QWidget* window) {
  if (!window) return nullptr;
  return qobject_cast<SkinHost*>(window->property(kHostProperty).value<QObject*>());
}

bool SkinHost::Attach(QWidget* window, const HostOptions& options) {
  if (!window || !window->isWindow() || window_ || Of(window)) return false;
  window_ = window;
  options_ = options;
  const Qt::WindowFlags original = window->windowFlags();
  hadMaximizeBox_ = original.testFlag(Qt::WindowMaximizeButtonHint);
  const bool hadMinimizeBox = original.testFlag(Qt::WindowMinimizeButtonHint);
  flags_ = ResolveStyleFlags(options.styleFlags, hadMaximizeBox_, hadMinimizeBox);
  resizable_ = options.resizable.value_or(window->minimumSize() != window->maximumSize());

  Qt::WindowFlags wanted = original | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
  if (!(flags_ & kStyleMaximize)) wanted &= ~Qt::WindowMaximizeButtonHint;
  if (!(flags_ & kStyleMinimize)) wanted &= ~Qt::WindowMinimizeButtonHint;
  if (wanted != original) {
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(wanted);
    if (wasVisible) window->show();
  }
  // Per-pixel alpha needs an ARGB visual, chosen when the native window is
  // made; a window made earlier keeps its shape by the mask alone.
  const bool compositor = platform::CompositorRunning();
  if (compositor && !window->testAttribute(Qt::WA_WState_Created)) {
    window->setAttribute(Qt::WA_TranslucentBackground, true);
  }
  translucent_ = compositor && window->testAttribute(Qt::WA_TranslucentBackground);
  compositor_ = compositor;

  window->setProperty(kHostProperty, QVariant::fromValue<QObject*>(this));
  window->setMouseTracking(true);
  window->installEventFilter(this);
  connect(window, &QObject::destroyed, this, [this] {
    window_ = nullptr;
    Release();
  });
  size_ = window->size();
  if (resizable_) window->setMinimumSize(window->minimumSize().expandedTo(MinimumTrackSize()));
  CreateCaptionControls();
  SetSkin(options.backgroundImage.isEmpty() ? std::nullopt : std::optional<QByteArray>(options.backgroundImage),
          options.backgroundColour);
  return true;
}

void SkinHost::Release() {
  if (releasing_) return;
  releasing_ = true;
  const std::vector<SkinControl*> controls = controls_;
  for (SkinControl* c : controls) delete c;
  controls_.clear();
  hovered_ = pressed_ = focused_ = captionText_ = nullptr;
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

void SkinHost::Unregister(SkinControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (hovered_ == control) hovered_ = nullptr;
  if (pressed_ == control) pressed_ = nullptr;
  if (focused_ == control) focused_ = nullptr;
  if (captionText_ == control) captionText_ = nullptr;
  if (!releasing_) Repaint();
}

void SkinHost::CreateCaptionControls() {
  if (flags_ & kStyleIcon) new CaptionIcon(this);
  if (flags_ & kStyleCaption) captionText_ = new skin::CaptionText(this, QRect(), window_->windowTitle());
  for (const auto& place : CaptionButtonLayout(flags_, size_.width())) new skin::CaptionButton(this, place.flag, place.rect);
  LayoutCaptionButtons();
}

void SkinHost::LayoutCaptionButtons() {
  int left = size_.width() - 12;
  for (const auto& place : CaptionButtonLayout(flags_, size_.width())) {
    if (SkinControl* b = CaptionButton(place.flag)) b->SetRect(place.rect);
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

void SkinHost::SetSkin(const std::optional<QByteArray>& image, qint64 colour) {
  SkinHost* source = options_.lookSource ? Of(options_.lookSource) : nullptr;
  if (source && source != this) {
    image_ = source->SkinImage();
    averageColour_ = source->AverageColour();
  } else if (image) {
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
  backgroundPainter_ = std::move(painter);
  if (window_) {
    DrawBackground();
    Repaint();
  }
}

void SkinHost::DrawBackground() {
  const int w = size_.width();
  const int h = size_.height();
  background_ = QImage(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
  background_.fill(Qt::transparent);
  {
    QPainter p(&background_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (options_.cornerMode == 1) {
      if (!image_.isNull()) {
        if (!options_.nineSlice.isNull()) DrawNineSlice(p, image_, QRect(0, 0, w, h), options_.nineSlice);
        else p.drawImage(0, 0, image_);
      }
    } else {
      p.setClipRegion(RoundRectRegion(6, 6, w - 5, h - 5, 4, 4));
      // Also follow the frame's rounded outline, so no skin shows outside it
      // at the corners.
      if (options_.cornerMode != 0) p.setClipPath(RoundedRectPath(6, 6, w - 11, h - 11, 8), Qt::IntersectClip);
      if (!image_.isNull()) {
        p.fillRect(QRect(0, 0, w, h), ToQColor(SkinColour(averageColour_, 254)));
        QRect drawn;
        switch (options_.imageMode) {
          case 1:
            drawn = QRect(5, 5, w - 10, h - 10);
            break;
          case 2:
            drawn = QRect((w - image_.width()) / 2, (h - image_.height()) / 2, image_.width(), image_.height());
            break;
          default:
            drawn = QRect(5, 5, image_.width(), image_.height());
            break;
        }
        p.drawImage(drawn, image_);
        if (options_.imageMode != 1 && options_.imageFrame) OutlineRect(p, drawn, 0x66FFFFFF);
      } else {
        const int alpha = IsLayered() ? options_.layeredAlpha : 254;
        p.fillRect(QRect(0, 0, w, h), ToQColor(SkinColour(averageColour_, alpha)));
      }
      p.setClipping(false);
    }
    if (backgroundPainter_) backgroundPainter_(window_, p, w, h);
    if (options_.cornerMode != 1) {
      const QRect outer = QRect(5, 5, w - 10, h - 10).adjusted(1, 1, -1, -1);
      const QRect inner = outer.adjusted(1, 1, -1, -1);
      if (options_.cornerMode == 0) {
        OutlineRect(p, outer, 0xCC606060);
        OutlineRect(p, inner, 0x66FFFFFF);
      } else {
        OutlineRoundedRect(p, outer, 7, 0xCC606060);
        OutlineRoundedRect(p, inner, 6, 0x66FFFFFF);
      }
      if (IsLayered()) {
        // Soft shadow in the margin around the frame.
        static const Argb shadow[] = {0x30000000, 0x16000000, 0x08000000};
        for (int i = 0; i < 3; ++i) {
          const int g = i + 1;
          OutlineRoundedRect(p, outer.adjusted(-g, -g, g, g), 7 + 3 * g, shadow[i]);
        }
      }
    }
  }
  dirty_ = true;
  ApplyShape();
}

QRegion SkinHost::Region() const {
  if (IsLayered() || options_.cornerMode == 1) return QRegion(0, 0, size_.width(), size_.height());
  return WindowRegion(size_, maximized_);
}

QRect SkinHost::ControlsArea() const {
  return QRect(7, 7, size_.width() - 14, size_.height() - 14);
}

QRegion SkinHost::ControlsClip() const {
  return RoundRectRegion(7, 7, size_.width() - 6, size_.height() - 6, 3, 3);
}

QSize SkinHost::MinimumTrackSize() const {
  return skin::MinimumTrackSize(flags_);
}

void SkinHost::ApplyShape() {
  if (!window_) return;
  if (!IsLayered()) {
    if (options_.cornerMode == 1) window_->clearMask();
    else window_->setMask(WindowRegion(size_, maximized_));
  } else if (translucent_) {
    window_->clearMask();
  } else {
    // No compositor: per-pixel alpha would show black, so cut the shape.
    window_->setMask(AlphaRegion(background_, 0x40));
  }
}

void SkinHost::Compose() {
  buffer_ = background_.copy();
  QPainter p(&buffer_);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (options_.cornerMode != 1) p.setClipRegion(ControlsClip());
  const std::vector<SkinControl*> controls = controls_;
  for (SkinControl* c : controls) {
    if (!c->IsVisible() || c->Rect().isEmpty()) continue;
    p.save();
    p.translate(c->Rect().topLeft());
    p.setClipRect(QRect(QPoint(0, 0), c->Rect().size()), options_.cornerMode != 1 ? Qt::IntersectClip : Qt::ReplaceClip);
    c->Paint(p);
    if (c->HasRoutine(kEventPaint)) c->SendEvent(kEventPaint, reinterpret_cast<qintptr>(&p), 0);
    p.restore();
  }
  dirty_ = false;
}

QImage SkinHost::Buffer() {
  // A hidden window gets its resize event only when shown.
  if (window_ && window_->size() != size_) HandleResize(window_->size());
  if (dirty_ || buffer_.isNull()) Compose();
  return buffer_;
}

void SkinHost::Repaint() {
  dirty_ = true;
  Present();
}

void SkinHost::Present() {
  if (window_) window_->update();
}

void SkinHost::PaintWindow() {
  QPainter p(window_);
  const QImage picture = frame_ ? *frame_ : Buffer();
  if (translucent_) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
  } else {
    // Without per-pixel alpha the picture is laid over an opaque ground.
    const QColor ground = IsLayered() || options_.cornerMode == 1 ? QColor(Qt::white) : ColorrefToQColor(averageColour_);
    p.fillRect(window_->rect(), ground);
  }
  p.drawImage(0, 0, picture);
}

void SkinHost::SetFocusedControl(SkinControl* control) {
  focused_ = control;
  Repaint();
}

void SkinHost::SetFocusWithEvents(SkinControl* control) {
  SkinControl* old = focused_;
  if (old == control) return;
  focused_ = control;
  QPointer<SkinHost> self(this);
  if (old) {
    old->SendEvent(kEventFocusOut);
    if (self && focusLost_) focusLost_(window_, old, 0, 0, old->Type());
  }
  if (self && control) {
    control->SendEvent(kEventFocusIn);
    if (self && focusGained_) focusGained_(window_, control, 0, 0, control->Type());
  }
  if (self) Repaint();
}

bool SkinHost::Focus(SkinControl* control) {
  if (!control || control->Host() != this) return false;
  if (!control->IsVisible() || !control->IsEnabled() || !control->IsFocusable()) return false;
  SetFocusWithEvents(control);
  return true;
}

void SkinHost::MoveFocus(bool forward) {
  const int n = int(controls_.size());
  if (n == 0) return;
  auto it = std::find(controls_.begin(), controls_.end(), focused_);
  int start = it == controls_.end() ? (forward ? -1 : n) : int(it - controls_.begin());
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (forward ? step : -step)) % n + n) % n;
    SkinControl* c = controls_[size_t(i)];
    if (c->IsVisible() && c->IsEnabled() && c->IsFocusable()) {
      SetFocusWithEvents(c);
      return;
    }
  }
}

void SkinHost::ClickControl(SkinControl* control) {
  if (!control) return;
  QPointer<SkinControl> guard(control);
  QPointer<SkinHost> self(this);
  const int type = control->Type();
  const int id = control->Id();
  control->SendEvent(kEventClick);
  if (!self) return;
  if (click_) click_(window_, guard, 0, 0, type);
  if (!self) return;
  if (guard) emit controlClicked(guard);
  if (self && type == kTypeCaptionButton) emit captionButtonClicked(id);
}

void SkinHost::PostControlEvent(SkinControl* control, int event, qintptr wParam, qintptr lParam) {
  QPointer<SkinControl> guard(control);
  QMetaObject::invokeMethod(
      this, [guard, event, wParam, lParam] {
        if (guard) guard->SendEvent(event, wParam, lParam);
      },
      Qt::QueuedConnection);
}

bool SkinHost::HandleMnemonic(QChar ch) {
  if (ch.isNull()) return false;
  const QChar wanted = ch.toUpper();
  for (SkinControl* c : controls_) {
    if (c->IsVisible() && c->IsEnabled() && !c->Mnemonic().isNull() && c->Mnemonic() == wanted) {
      ClickControl(c);
      return true;
    }
  }
  return false;
}

SkinControl* SkinHost::ControlAt(QPoint pos) const {
  for (SkinControl* c : controls_) {
    if (c->IsVisible() && c->IsEnabled() && c->Rect().contains(pos)) return c;
  }
  return nullptr;
}

Qt::Edges SkinHost::EdgesAt(QPoint pos) const {
  Qt::Edges edges;
  if (!resizable_ || maximized_) return edges;
  const int c = 6;
  if (pos.x() < c + kEdgeZone) edges |= Qt::LeftEdge;
  if (pos.x() >= size_.width() - c - kEdgeZone) edges |= Qt::RightEdge;
  if (pos.y() < c + kEdgeZone) edges |= Qt::TopEdge;
  if (pos.y() >= size_.height() - c - kEdgeZone) edges |= Qt::BottomEdge;
  return edges;
}

void SkinHost::UpdateCursor(QPoint pos) {
  if (!window_ || drag_ != Drag::None) return;
  QCursor cursor(Qt::ArrowCursor);
  if (hovered_) {
    cursor = hovered_->Cursor();
  } else {
    const Qt::Edges e = EdgesAt(pos);
    const bool horizontal = e & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = e & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
      const bool mainDiagonal = bool(e & Qt::LeftEdge) == bool(e & Qt::TopEdge);
      cursor = QCursor(mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
      cursor = QCursor(Qt::SizeHorCursor);
    } else if (vertical) {
      cursor = QCursor(Qt::SizeVerCursor);
    }
  }
  if (window_->cursor().shape() != cursor.shape()) window_->setCursor(cursor);
}

void SkinHost::DeliverMouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (!window_) return;
  const QPoint global = window_->mapToGlobal(pos);
  Qt::MouseButtons held = QGuiApplication::mouseButtons();
  switch (type) {
    case QEvent::MouseButtonPress:
      HandleMouse(button == Qt::RightButton ? kMsgRButtonDown : kMsgLButtonDown, pos,
                  MouseFlags(held | button, modifiers), global);
      break;
    case QEvent::MouseButtonDblClick:
      if (button == Qt::LeftButton) HandleMouse(kMsgLButtonDown, pos, kDoubleClickMark, global);
      else HandleMouse(kMsgRButtonDown, pos, MouseFlags(held | button, modifiers), global);
      break;
    case QEvent::MouseButtonRelease:
      HandleMouse(button == Qt::RightButton ? kMsgRButtonUp : kMsgLButtonUp, pos, MouseFlags(held, modifiers), global);
      break;
    case QEvent::MouseMove:
      HandleMouse(kMsgMouseMove, pos, MouseFlags(held, modifiers), global);
      break;
    default:
      break;
  }
}

void SkinHost::DeliverMouseLeave() {
  if (pressed_ || drag_ != Drag::None) return;
  SkinControl* old = hovered_;
  hovered_ = nullptr;
  if (old) {
    QPointer<SkinHost> self(this);
    old->SendEvent(kEventMouseLeave);
    if (self && mouseLeave_) mouseLeave_(window_, old, 0, 0, old->Type());
    if (self) Repaint();
  }
}

void SkinHost::HandleMouse(int message, QPoint pos, qintptr wParam, QPoint global) {
  QPointer<SkinHost> self(this);
  const qintptr lParam = PackPoint(pos);
  if (pressed_) {
    SkinControl* p = pressed_;
    p->SendEvent(message, wParam, lParam);
    if (!self) return;
    if (message == kMsgLButtonUp && pressed_ == p) {
      if (mouseUp_) mouseUp_(window_, p, wParam, lParam, p->Type());
      if (!self) return;
      SkinControl* under = ControlAt(pos);
      pressed_ = nullptr;
      hovered_ = under;
      if (under == p) {
        ClickControl(p);
      } else {
        p->SendEvent(kEventMouseLeave);
        if (self && under) under->SendEvent(kEventMouseEnter);
      }
      if (self) Repaint();
    }
    return;
  }
  if (drag_ != Drag::None) {
    if (message == kMsgMouseMove) {
      const QPoint delta = global - dragStart_;
      if (drag_ == Drag::Move) {
        window_->move(dragGeometry_.topLeft() + delta);
      } else {
        QRect g = dragGeometry_;
        const QSize min = window_->minimumSize();
        if (dragEdges_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + delta.x(), g.right() - min.width() + 1));
        if (dragEdges_ & Qt::RightEdge) g.setRight(std::max(g.right() + delta.x(), g.left() + min.width() - 1));
        if (dragEdges_ & Qt::TopEdge) g.setTop(std::min(g.top() + delta.y(), g.bottom() - min.height() + 1));
        if (dragEdges_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + delta.y(), g.top() + min.height() - 1));
        window_->setGeometry(g);
      }
    } else if (message == kMsgLButtonUp) {
      drag_ = Drag::None;
    }
    return;
  }

  SkinControl* under = ControlAt(pos);
  if (under != hovered_ && hovered_) {
    SkinControl* old = hovered_;
    hovered_ = nullptr;
    old->SendEvent(kEventMouseLeave);
    if (!self) return;
    if (mouseLeave_) mouseLeave_(window_, old, wParam, lParam, old->Type());
    if (!self) return;
  }
  switch (message) {
    case kMsgLButtonDown: {
      const bool doubleClick = wParam == kDoubleClickMark;
      window_->setFocus(Qt::MouseFocusReason);
      bool pressed = false;
      if (under && under->TakesPresses()) {
        if (mouseDown_) mouseDown_(window_, under, wParam, lParam, under->Type());
        if (!self) return;
        pressed_ = under;
        pressed = true;
        if (under->IsFocusable() && focused_ != under) SetFocusWithEvents(under);
        if (!self) return;
        if (doubleClick && doubleClick_) doubleClick_(window_, under, wParam, lParam, under->Type());
        if (!self) return;
      }
      bool toggled = false;
      if (doubleClick && (flags_ & kStyleMaximize) && (pos.y() < 30 || (under && under == captionText_))) {
        ToggleMaximized();
        toggled = true;
      }
      if (!pressed && !toggled) {
        const Qt::Edges edges = EdgesAt(pos);
        QWindow* handle = window_->windowHandle();
        if (edges) {
          if (!handle || !handle->startSystemResize(edges)) {
            drag_ = Drag::Resize;
            dragEdges_ = edges;
          }
        } else if (options_.draggable && !maximized_) {
          if (!handle || !handle->startSystemMove()) drag_ = Drag::Move;
        }
        if (drag_ != Drag::None) {
          dragStart_ = global;
          dragGeometry_ = window_->geometry();
        }
      }
      break;
    }
    case kMsgRButtonDown:
      if (rightDown_) rightDown_(window_, under, wParam, lParam, under ? under->Type() : 0);
      break;
    case kMsgRButtonUp:
      if (rightUp_) rightUp_(window_, under, wParam, lParam, under ? under->Type() : 0);
      break;
    case kMsgMouseMove:
      if (under && under != hovered_) {
        hovered_ = under;
        under->SendEvent(kEventMouseEnter);
        if (!self) return;
        if (mouseEnter_) mouseEnter_(window_, under, wParam, lParam, under->Type());
        if (!self) return;
      }
      break;
    default:
      break;
  }
  if (!self) return;
  // A handler may have removed the control meanwhile.
  const bool alive = under && std::find(controls_.begin(), controls_.end(), under) != controls_.end();
  if (alive) {
    under->SendEvent(message, wParam, lParam);
    if (!self) return;
  }
  hovered_ = alive && std::find(controls_.begin(), controls_.end(), under) != controls_.end() ? under : nullptr;
  UpdateCursor(pos);
  Repaint();
}

bool SkinHost::HandleKey(QKeyEvent* event) {
  QPointer<SkinHost> self(this);
  const int key = event->key();
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (focused_ && focused_->SendEvent(alt ? kMsgSysKeyDown : kMsgKeyDown, key, qintptr(event->modifiers()))) {
    return true;
  }
  if (!self) return true;
  if (alt) {
    QChar ch;
    if (key >= Qt::Key_0 && key <= Qt::Key_Z) ch = QChar(key);
    else if (!event->text().isEmpty()) ch = event->text().at(0);
    return HandleMnemonic(ch);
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
      if (focused_ && focused_->IsVisible() && focused_->IsEnabled()) ClickControl(focused_);
      return true;
    default:
      break;
  }
  if (focused_ && !event->text().isEmpty()) focused_->SendEvent(kMsgChar, event->text().at(0).unicode(), 0);
  return false;
}

void SkinHost::HandleResize(QSize size) {
  if (!window_ || window_->isMinimized() || size == size_) return;
  size_ = size;
  QPointer<SkinHost> self(this);
  if (sizeHandler_) sizeHandler_(window_, size.width(), size.height());
  if (!self || !window_) return;
  LayoutCaptionButtons();
  DrawBackground();
  dirty_ = true;
  QTimer::singleShot(50, this, [this] { Present(); });
}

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
  if (SkinControl* b = CaptionButton(kStyleMaximize)) b->SetToolTip(maximized_ ? QStringLiteral("还原") : QStringLiteral("最大化"));
  // The region depends on the state even when the size stays.
  ApplyShape();
  Repaint();
}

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
      if (part.isEmpty() || step.alpha <= 0) part = QRegion(0, 0, 1, 1);
      window_->setMask(part);
      if (compositor_) window_->setWindowOpacity(std::max(step.alpha, 1) / 255.0);
    }
    window_->repaint();
    AnimationPause(step.pauseMs);
  }
  if (!self || !window_) return;
  frame_.reset();
  if (!translucent_ && compositor_) window_->setWindowOpacity(1.0);
  ApplyShape();
  window_->repaint();
}

bool SkinHost::Show(int type, int durationMs) {
  return ShowSteps(OpeningSteps(type, size_, durationMs));
}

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

void SkinHost::HandleClose() {
  if (!window_ || closing_) return;
  closing_ = true;
  QPointer<SkinHost> self(this);
  if (window_->isVisible() && closeAnimation_ != 0) PlaySteps(ClosingSteps(closeAnimation_, size_));
  if (!self) return;
  closing_ = false;
  if (window_) window_->hide();
}

bool SkinHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || !window_) return QObject::eventFilter(watched, event);
  QPointer<SkinHost> self(this);
  if (messageHook_) {
    const int result = messageHook_(window_, event);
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
      pressed_ = nullptr;
      drag_ = Drag::None;
      Repaint();
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      const Qt::MouseButton button = me->button();
      if (event->type() != QEvent::MouseMove && button != Qt::LeftButton && button != Qt::RightButton) return false;
      const QPoint pos = me->position().toPoint();
      const QPoint global = me->globalPosition().toPoint();
      const qintptr flags = MouseFlags(me->buttons(), me->modifiers());
      switch (event->type()) {
        case QEvent::MouseButtonPress:
          HandleMouse(button == Qt::RightButton ? kMsgRButtonDown : kMsgLButtonDown, pos, flags, global);
          break;
        case QEvent::MouseButtonDblClick:
          HandleMouse(button == Qt::RightButton ? kMsgRButtonDown : kMsgLButtonDown, pos,
                      button == Qt::LeftButton ? kDoubleClickMark : flags, global);
          break;
        case QEvent::MouseButtonRelease:
          HandleMouse(button == Qt::RightButton ? kMsgRButtonUp : kMsgLButtonUp, pos, flags, global);
          break;
        default:
          HandleMouse(kMsgMouseMove, pos, flags, global);
          break;
      }
      return true;
    }
    case QEvent::Leave:
      DeliverMouseLeave();
      return false;
    case QEvent::Wheel:
      if (focused_) {
        auto* we = static_cast<QWheelEvent*>(event);
        focused_->SendEvent(kMsgMouseWheel, we->angleDelta().y(), PackPoint(we->position().toPoint()));
      }
      return true;
    case QEvent::KeyPress:
      return HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(event);
      if (focused_) {
        focused_->SendEvent(ke->modifiers() & Qt::AltModifier ? kMsgSysKeyUp : kMsgKeyUp, ke->key(),
                            qintptr(ke->modifiers()));
      }
      return false;
    }
    case QEvent::ToolTip: {
      auto* he = static_cast<QHelpEvent*>(event);
      SkinControl* c = ControlAt(he->pos());
      if (c && !c->ToolTip().isEmpty()) QToolTip::showText(he->globalPos(), c->ToolTip(), window_, c->Rect());
      else QToolTip::hideText();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace marvolt::skin
