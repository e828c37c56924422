/*
 * Builds and runs the windows of a popup menu tree. Each MenuPopup owns a frameless Qt::Popup
 * window with its own SkinHost, holds one MenuEntry per item, and sits in a process-wide list of
 * levels. The root and each submenu run a nested event loop until their window is destroyed. The
 * root's hook routes mouse input to the tree window under the pointer, capturing it during a
 * press, while a press outside the tree closes it and passes on below. Choosing a command closes
 * the tree, then runs the entry's routine or the owner host's command handler.
 */
#include "skin/menu_popup.h"

#include <QCursor>
#include <QEventLoop>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "skin/menu_entry.h"
#include "skin/skin_animation.h"
#include "skin/skin_geometry.h"
#include "skin/skin_host.h"
#include "skin/skin_paint.h"

namespace marvolt::skin {

namespace {
// Names of the dynamic properties on menu windows. Their values are the flag 1, the root window,
// the open submenu window, the active submenu entry and the control that opened the menu.
constexpr const char* kFlagsProperty = "Ex_Wnd_Flags";
constexpr const char* kRootProperty = "Ex_DirectUI_Host";
constexpr const char* kSubProperty = "Ex_DirectUI_Sub";
constexpr const char* kActProperty = "Ex_DirectUI_Act";
constexpr const char* kEventProperty = "Ex_DirectUI_Event";

// Every live MenuPopup of every tree, in order of construction.
std::vector<MenuPopup*>& Levels() {
  static std::vector<MenuPopup*> levels;
  return levels;
}

QVariant ObjectValue(QObject* object) {
  return QVariant::fromValue<QObject*>(object);
}

// Separators get no text extent; the others are measured by their text.
std::vector<MenuEntryMetrics> MetricsOf(const std::vector<SkinMenuItem>& items) {
  std::vector<MenuEntryMetrics> metrics;
  metrics.reserve(items.size());
  for (const auto& item : items) {
    MenuEntryMetrics m;
    m.separator = item.kind == kItemSeparator;
    m.submenu = item.kind == kItemSubmenu;
    if (!m.separator) m.textExtent = MenuTextExtent(item.text);
    metrics.push_back(m);
  }
  return metrics;
}

// The available area of the screen at p, falling back to the primary screen; an empty rect when
// there is no screen.
QRect WorkAreaAt(QPoint p) {
  QScreen* screen = QGuiApplication::screenAt(p);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Source mode clears the whole image to transparent rather than blending over it. The body is a
// rounded rect inset 6 pixels, and a 24-pixel column is filled at its left.
void PaintMenuBackground(QPainter& p, int w, int h) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(0, 0, w, h), ToQColor(0x00FFFFFF));
  p.restore();
  QRect r(6, 6, w - 12, h - 12);
  FillRoundedRect(p, r, 4, 0xEAFFFFFF);
  OutlineRoundedRect(p, r, 4, 0x7D000000);
  static const struct {
    double d;
    Argb colour;
  } rings[] = {{7, 0x23000000}, {10, 0x0F000000}, {13, 0x05000000}};
  for (const auto& ring : rings) {
    // Each ring is one pixel further out and fainter; the first is (5, 5, w - 10, h - 10) with
    // radius 7.
    r.adjust(-1, -1, 1, 1);
    OutlineRoundedRect(p, r, ring.d, ring.colour);
  }
  const QRect column(8, 8, 24, h - 16);
  FillRoundedRect(p, column, 3, 0xFED1E4EC);
  OutlineRoundedRect(p, column, 3, 0xFED1E4EC);
}
}  // namespace

MenuPopup::MenuPopup(std::vector<SkinMenuItem> items, int minimumWidth, QWidget* owner, MenuPopup* parent)
    : items_(std::move(items)), minimumWidth_(minimumWidth), owner_(owner), parent_(parent) {
  Levels().push_back(this);
}

// Leaves the level list and destroys the host while the window still exists; the window itself is
// only deleted later.
MenuPopup::~MenuPopup() {
  auto& levels = Levels();
  levels.erase(std::remove(levels.begin(), levels.end(), this), levels.end());
  host_.reset();
  if (window_) window_->deleteLater();
}

MenuPopup* MenuPopup::Root() {
  MenuPopup* level = this;
  while (level->parent_) level = level->parent_;
  return level;
}

// Linear search of all levels; gives null for null or for any window that is not a menu.
MenuPopup* MenuPopup::ForWindow(const QWidget* window) {
  if (!window) return nullptr;
  for (MenuPopup* level : Levels()) {
    if (level->window_ == window) return level;
  }
  return nullptr;
}

QList<QWidget*> MenuPopup::OpenWindows() {
  QList<QWidget*> out;
  for (MenuPopup* level : Levels()) {
    if (level->window_ && level->window_->isVisible()) out << level->window_;
  }
  return out;
}

// The levels sharing this tree's root, reversed from construction order, so later-built levels
// such as submenus are tested first.
std::vector<MenuPopup*> MenuPopup::TreeLevels() {
  MenuPopup* root = Root();
  std::vector<MenuPopup*> out;
  for (MenuPopup* level : Levels()) {
    if (level->Root() == root) out.push_back(level);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

QWidget* MenuPopup::TreeWindowAt(QPoint global) {
  for (MenuPopup* level : TreeLevels()) {
    QWidget* w = level->window_;
    if (!w || !w->isVisible() || !w->geometry().contains(global)) continue;
    // The shadow margin's fully transparent pixels belong to what is below.
    if (level->host_ && level->host_->IsClearAt(w->mapFromGlobal(global))) continue;
    return w;
  }
  return nullptr;
}

// The window below is the owner's window if it is visible and contains the point, else the
// top-level window at the point. Menu windows and empty spots get nothing. A skinned window gets
// the event through its host; any other gets a copy with local coordinates, sent to the child
// under the point. The window returned later receives the moves and the release.
QWidget* MenuPopup::PassOutside(const QMouseEvent& event, QPoint global) {
  QWidget* below = owner_ && owner_->window()->isVisible() && owner_->window()->geometry().contains(global)
                       ? owner_->window()
                       : QApplication::widgetAt(global);
  if (below) below = below->window();
  if (!below || ForWindow(below)) return nullptr;
  SkinHost* host = SkinHost::Of(below);
  const QPoint local = below->mapFromGlobal(global);
  if (host) {
    // A second click on the control that opened the menu only closes it.
    QObject* opener = window_ ? window_->property(kEventProperty).value<QObject*>() : nullptr;
    if (opener && host->ControlAt(local) == opener) return nullptr;
    host->DeliverMouse(event, local);
    return below;
  }
  QWidget* child = below->childAt(local);
  QWidget* receiver = child ? child : below;
  QMouseEvent passed(event.type(), receiver->mapFromGlobal(global), event.globalPosition(), event.button(),
                     event.buttons(), event.modifiers());
  QApplication::sendEvent(receiver, &passed);
  return below;
}

// Queued, so the current event finishes first; with WA_DeleteOnClose the close deletes the window,
// which ends its Loop.
void MenuPopup::PostClose(QWidget* window) {
  if (window) QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

// Returns false if the host fails to attach; window_ is already set by then.
bool MenuPopup::Build(QWidget* parentWidget, QPoint topLeft, QSize size, bool submenu, bool toLeft) {
  // A popup: the pointer and the keyboard come to the open menu, so a click
  // anywhere else is seen and closes the tree.
  auto* window = new QWidget(parentWidget, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::NoDropShadowWindowHint);
  window->setObjectName(QStringLiteral("Ex_DirectUI"));
  window->setWindowTitle(QStringLiteral("Ex_DirectUI_Menu"));
  // Closing a menu never quits the application, and the close deletes the window, which Loop waits
  // for.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->setFocusPolicy(Qt::StrongFocus);
  window->setGeometry(QRect(topLeft, size));
  window->setProperty(kFlagsProperty, 1);
  window_ = window;

  host_ = std::make_unique<SkinHost>();
  // The menu draws its own background in place of a skin image, and every window event goes
  // through Hook first.
  host_->SetBackgroundPainter([](QWidget*, QPainter& p, int w, int h) { PaintMenuBackground(p, w, h); });
  host_->SetMessageHook([this](QWidget* w, QEvent* e) { return Hook(w, e); });
  HostOptions options;
  // Full per-pixel alpha, no region or frame, and no drag or resize.
  options.layeredAlpha = 255;
  options.cornerMode = kCornerPlain;
  options.draggable = false;
  options.resizable = false;
  if (!host_->Attach(window, options)) return false;
  // A submenu collapses toward its parent.
  if (submenu) host_->SetCloseAnimation(toLeft ? kCloseCollapseRight : kCloseCollapseLeft);

  const auto rects = MenuEntryRects(MetricsOf(items_), size.width());
  // One entry per item, at the rect computed for the same index.
  for (size_t i = 0; i < items_.size(); ++i) new MenuEntry(host_.get(), this, rects[i], items_[i]);
  return true;
}

// Blocks in a nested event loop until the window is destroyed; returns at once without a window.
void MenuPopup::Loop() {
  if (!window_) return;
  QEventLoop loop;
  connect(window_, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
}

void MenuPopup::RunRoot(int x, int y) {
  const auto metrics = MetricsOf(items_);
  const QSize size(MenuWidth(metrics, minimumWidth_), MenuHeight(metrics));
  // (0, 0) means at the cursor, moved to fit the work area; any other point is used as given.
  const bool atCursor = x == 0 && y == 0;
  const QPoint cursor = QCursor::pos();
  const QPoint at = atCursor ? PlaceRootMenu(cursor, size, WorkAreaAt(cursor)) : QPoint(x, y);
  if (!Build(owner_, at, size, false, false)) return;
  // The root property of the root window refers to itself, and each submenu copies it from its
  // parent.
  window_->setProperty(kRootProperty, ObjectValue(window_));
  // The owner's control under the cursor (the menu button) is its focused
  // control while the menu is open, and only then.
  SkinControl* under = nullptr;
  QPointer<SkinHost> ownerHost = owner_ ? SkinHost::Of(owner_) : nullptr;
  QPointer<SkinControl> focusedBefore;
  if (ownerHost) {
    // The owner's control under the cursor becomes focused without events and is recorded as the
    // opener.
    under = ownerHost->ControlAt(owner_->mapFromGlobal(cursor));
    focusedBefore = ownerHost->Focused();
    ownerHost->SetFocusedControl(under);
  }
  QPointer<SkinControl> opener(under);
  window_->setProperty(kEventProperty, ObjectValue(under));
  host_->Show(kOpenAtOnce);
  window_->setFocus(Qt::PopupFocusReason);
  Loop();
  // Focus is restored only if the opener still holds it; if the earlier focus was the opener
  // itself, focus is cleared.
  if (ownerHost && ownerHost->Focused() == opener.data()) {
    SkinControl* back = focusedBefore.data();
    ownerHost->SetFocusedControl(back == opener.data() ? nullptr : back);
  }
}

void MenuPopup::RunSubmenu() {
  if (!parent_ || !parent_->window_ || !parent_->host_) return;
  // A submenu opens beside its parent's focused entry, the one SubmenuCheck marked.
  SkinControl* entry = parent_->host_->Focused();
  if (!entry) return;
  const auto metrics = MetricsOf(items_);
  const QSize size(MenuWidth(metrics, 0), MenuHeight(metrics));
  const QRect parentRect = parent_->window_->geometry();
  const SubmenuPlace place = PlaceSubmenu(parentRect, entry->Rect(), size, WorkAreaAt(parentRect.center()));
  if (!Build(parent_->window_, place.topLeft, size, true, place.toLeft)) return;
  window_->setProperty(kRootProperty, parent_->window_->property(kRootProperty));
  parent_->window_->setProperty(kSubProperty, ObjectValue(window_));
  parent_->sub_ = window_;
  host_->ShowSteps(SubmenuWipeIn(size, place.toLeft));
  if (window_) window_->setFocus(Qt::PopupFocusReason);
  Loop();
}

void MenuPopup::OnEntryEnter(MenuEntry* entry) {
  // Clears the mark on the open submenu's entry, so only the hovered entry looks hot. The hover
  // timer then decides whether a submenu opens.
  if (SkinControl* focused = host_->Focused()) {
    host_->SetFocusedControl(nullptr);
    focused->Repaint();
  }
  entry->Repaint();
  entry->StartTimer(SkinMenu::Timings().hoverMs);
}

void MenuPopup::OnEntryTimer(MenuEntry* entry) {
  // The timer runs once per hover.
  entry->StopTimer();
  SubmenuCheck(entry, false);
}

void MenuPopup::OnEntryClick(MenuEntry* entry) {
  if (entry->Item().kind == kItemSubmenu) {
    // Marking the entry hovered lets SubmenuCheck's hover test pass for a click given by keyboard
    // or mnemonic.
    host_->SetHoveredControl(entry);
    SubmenuCheck(entry, true);
  } else if (entry->Item().kind == kItemCommand) {
    RunCommand(entry);
  }
}

// With a submenu open: pointer over it keeps it open and marks the active entry again; pointer off
// the active entry closes it, then a forced check reopens for this entry at once and an unforced
// one retries after the recheck delay. Pointer still on the active entry changes nothing. With no
// submenu open, one opens only for a hovered submenu entry.
void MenuPopup::SubmenuCheck(MenuEntry* entry, bool forcing) {
  if (!window_ || !host_) return;
  if (sub_) {
    const QPoint cursor = QCursor::pos();
    if (TreeWindowAt(cursor) == sub_) {
      if (act_) {
        host_->SetFocusedControl(act_);
        act_->Repaint();
      }
      return;
    }
    SkinControl* found = host_->ControlAt(window_->mapFromGlobal(cursor));
    if (found != act_) {
      QWidget* open = sub_;
      sub_ = nullptr;
      window_->setProperty(kSubProperty, QVariant());
      PostClose(open);
      if (forcing) SubmenuCheck(entry, true);
      else entry->StartTimer(SkinMenu::Timings().recheckMs);
    }
    return;
  }
  if (host_->Hovered() != entry || entry->Item().kind != kItemSubmenu) return;
  host_->SetFocusedControl(entry);
  entry->Repaint();
  act_ = entry;
  window_->setProperty(kActProperty, ObjectValue(entry));
  if (SkinMenu* submenu = SkinMenu::FromHandle(entry->Item().action.Value())) submenu->PopupAsSubmenu(window_);
}

void MenuPopup::RunCommand(MenuEntry* entry) {
  // The entry and its window may be gone once the action has run.
  const SkinMenuItem item = entry->Item();
  // Hides this level, activates the owner's window and queues the root's close, then runs the
  // action. Command mode 0 calls the entry's routine; any other mode calls the owner host's
  // command handler with the action value and the opening control, which is null if that control
  // is gone.
  if (window_) window_->hide();
  MenuPopup* root = Root();
  QPointer<QWidget> owner = root->owner_;
  QPointer<SkinControl> source =
      root->window_ ? qobject_cast<SkinControl*>(root->window_->property(kEventProperty).value<QObject*>()) : nullptr;
  if (owner) owner->window()->activateWindow();
  PostClose(root->window_);
  if (item.commandMode == 0) {
    if (item.action.Routine()) item.action.Routine()();
  } else if (owner) {
    SkinHost* ownerHost = SkinHost::Of(owner);
    if (ownerHost && ownerHost->Handlers().command) ownerHost->Handlers().command(ownerHost->Window(), item.action.Value(), source);
  }
}

// Returns 1 when the event is handled here and -1 to let the window handle it. A press or double
// click captures the target, and a release clears the capture after the target is chosen. So a
// press in a submenu followed by a release over the root still sends the release to the submenu.
// The last window under the pointer gets a leave when the target changes.
int MenuPopup::ForwardMouse(QWidget* window, QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  const QPoint global = me->globalPosition().toPoint();
  MenuPopup* root = Root();
  const QEvent::Type type = event->type();
  QWidget* target = root->captureWindow_ ? root->captureWindow_.data() : TreeWindowAt(global);
  if (type == QEvent::MouseButtonRelease) root->captureWindow_ = nullptr;
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && target) {
    root->captureWindow_ = target;
  }
  if (root->lastPointerWindow_ && root->lastPointerWindow_ != target) {
    if (SkinHost* left = SkinHost::Of(root->lastPointerWindow_)) left->DeliverMouseLeave();
  }
  root->lastPointerWindow_ = target;
  if (!target) {
    // A press outside every menu of the tree: the user went elsewhere, and
    // the press goes there too.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      PostClose(root->window_);
      // Remembered so the following moves and the release go to the same window until that
      // release.
      root->passedTo_ = root->PassOutside(*me, global);
    } else if (root->passedTo_) {
      if (SkinHost* host = SkinHost::Of(root->passedTo_)) host->DeliverMouse(*me, root->passedTo_->mapFromGlobal(global));
      if (type == QEvent::MouseButtonRelease) root->passedTo_ = nullptr;
    }
    return 1;
  }
  if (target == window) return -1;
  if (SkinHost* host = SkinHost::Of(target)) {
    host->DeliverMouse(*me, target->mapFromGlobal(global));
  }
  return 1;
}

// Escape closes only this level, queued. A plain digit or letter is tried as a mnemonic, and the
// key counts as handled if that hid or destroyed the window; otherwise it goes on to the host's
// own routing.
int MenuPopup::Hook(QWidget* window, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return ForwardMouse(window, event);
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      if (ke->key() == Qt::Key_Escape) {
        PostClose(window);
        return 1;
      }
      // Every key is also tried as a mnemonic, Alt or not.
      if (!(ke->modifiers() & Qt::AltModifier) && ke->key() >= Qt::Key_0 && ke->key() <= Qt::Key_Z) {
        QPointer<QWidget> alive(window);
        host_->HandleMnemonic(QChar(ke->key()));
        if (!alive || !window->isVisible()) return 1;
      }
      return -1;
    }
    default:
      return -1;
  }
}

}  // namespace marvolt::skin
