// The hotkey as passive key grabs on the root window (XCB). Each
// combination is grabbed four times, with and without NumLock and CapsLock,
// so the hotkey works whichever of them is on. Presses reach the program
// through a native event filter on Qt's own X connection.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/global_hotkey.h"

namespace marvolt::platform {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;  // XK_Num_Lock

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The stored bits as X modifiers: Ctrl, Shift and Alt (Mod1).
uint16_t ModifierMask(int modifiers) {
  uint16_t mask = 0;
  if (modifiers & kHotkeyControl) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & kHotkeyShift) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & kHotkeyAlt) mask |= XCB_MOD_MASK_1;
  return mask;
}

// What a registration holds: one combination on every key that carries it.
struct Grab {
  uint16_t modifiers = 0;
  std::vector<xcb_keycode_t> keycodes;
  std::vector<uint16_t> lockVariants;
  uint16_t numLock = 0;
};

struct FreeKeySymbols {
  void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

// Calls the window manager's activation once the window is on screen: a
// request for a window it has not mapped yet would be dropped.
class ActivateWhenExposed : public QObject {
 public:
  ActivateWhenExposed(QWindow* window, std::function<void()> activate)
      : QObject(window), activate_(std::move(activate)) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    auto* window = static_cast<QWindow*>(parent());
    if (event->type() == QEvent::Expose && window->isExposed()) {
      window->removeEventFilter(this);
      activate_();
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> activate_;
};

class UnavailableHotkey : public GlobalHotkey {
 public:
  bool Register(int, int, int) override { return false; }
  void Unregister(int) override {}
  void SetPressHandler(std::function<void(int)>) override {}
  void Activate(QWidget& window) override { window.activateWindow(); }
};

class X11GlobalHotkey : public GlobalHotkey, public QAbstractNativeEventFilter {
 public:
  explicit X11GlobalHotkey(xcb_connection_t* c)
      : c_(c), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root), symbols_(xcb_key_symbols_alloc(c)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  ~X11GlobalHotkey() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const auto& [id, grab] : grabs_) Ungrab(grab);
    xcb_flush(c_);
  }

  X11GlobalHotkey(const X11GlobalHotkey&) = delete;
  X11GlobalHotkey& operator=(const X11GlobalHotkey&) = delete;

  bool Register(int id, int modifiers, int key) override {
    Unregister(id);
    Grab grab;
    grab.modifiers = ModifierMask(modifiers);
    grab.keycodes = KeycodesOf(key);
    if (grab.keycodes.empty()) return false;
    grab.numLock = NumLockMask();
    grab.lockVariants = {0, XCB_MOD_MASK_LOCK};
    if (grab.numLock) {
      grab.lockVariants.insert(grab.lockVariants.end(), {grab.numLock, uint16_t(grab.numLock | XCB_MOD_MASK_LOCK)});
    }

    // Only a checked grab reports BadAccess: another client holds it.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t keycode : grab.keycodes) {
      for (uint16_t variant : grab.lockVariants) {
        // Not owner_events: the press is reported on the root window even
        // when one of the organizer's own windows has the keyboard.
        cookies.push_back(xcb_grab_key_checked(c_, 0, root_, grab.modifiers | variant, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
      }
    }
    bool held = true;
    for (const xcb_void_cookie_t& cookie : cookies) {
      Reply<xcb_generic_error_t> error(xcb_request_check(c_, cookie), &std::free);
      if (error) held = false;
    }
    if (!held) {
      // Releases only this client's grabs: the other program keeps its own.
      Ungrab(grab);
      xcb_flush(c_);
      return false;
    }
    grabs_[id] = std::move(grab);
    return true;
  }

  void Unregister(int id) override {
    const auto found = grabs_.find(id);
    if (found == grabs_.end()) return;
    Ungrab(found->second);
    grabs_.erase(found);
    xcb_flush(c_);
  }

  void SetPressHandler(std::function<void(int)> handler) override { handler_ = std::move(handler); }

  void Activate(QWidget& window) override {
    QWindow* handle = window.windowHandle();
    if (!handle) {
      window.activateWindow();
      return;
    }
    QPointer<QWindow> target(handle);
    auto activate = [this, target] {
      if (target) ActivateNow(static_cast<xcb_window_t>(target->winId()));
    };
    if (handle->isExposed()) {
      activate();
    } else {
      new ActivateWhenExposed(handle, activate);
    }
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_MAPPING_NOTIFY) {
      // Keep the keysym table current; Qt also sees the event.
      if (symbols_) xcb_refresh_keyboard_mapping(symbols_.get(), reinterpret_cast<xcb_mapping_notify_event_t*>(event));
      return false;
    }
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->event != root_) return false;
    const int id = Match(key->detail, key->state);
    if (id == 0) return false;
    // Ours: no Qt window should take it for typing.
    if (kind == XCB_KEY_PRESS) {
      pressTime_ = key->time;
      QMetaObject::invokeMethod(
          &context_, [this, id] { if (handler_) handler_(id); }, Qt::QueuedConnection);
    }
    return true;
  }

 private:
  std::vector<xcb_keycode_t> KeycodesOf(int key) const {
    std::vector<xcb_keycode_t> out;
    // Keysym 0 is NoSymbol: it would match every unused key.
    if (key <= 0 || !symbols_) return out;
    auto collect = [&](xcb_keysym_t keysym) {
      std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(xcb_key_symbols_get_keycode(symbols_.get(), keysym),
                                                                 &std::free);
      for (const xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) out.push_back(*code);
    };
    collect(static_cast<xcb_keysym_t>(key));
    // A keymap may list a letter only in its lower case.
    if (out.empty() && key >= 'A' && key <= 'Z') collect(static_cast<xcb_keysym_t>(key + ('a' - 'A')));
    return out;
  }

  // The modifier bit NumLock sets on this keyboard (often Mod2), 0 if none.
  uint16_t NumLockMask() const {
    if (!symbols_) return 0;
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> numLock(xcb_key_symbols_get_keycode(symbols_.get(), kNumLockKeysym),
                                                                 &std::free);
    if (!numLock) return 0;
    Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr), &std::free);
    if (!map) return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
      for (int i = 0; i < perModifier; ++i) {
        const xcb_keycode_t code = codes[modifier * perModifier + i];
        if (code == XCB_NO_SYMBOL) continue;
        for (const xcb_keycode_t* n = numLock.get(); *n != XCB_NO_SYMBOL; ++n) {
          if (*n == code) return static_cast<uint16_t>(1u << modifier);
        }
      }
    }
    return 0;
  }

  int Match(xcb_keycode_t keycode, uint16_t state) const {
    for (const auto& [id, grab] : grabs_) {
      // The lock keys do not count; the pointer's buttons (high bits) neither.
      const uint16_t pressed = state & 0xff & ~(XCB_MOD_MASK_LOCK | grab.numLock);
      if (pressed != grab.modifiers) continue;
      for (xcb_keycode_t code : grab.keycodes) {
        if (code == keycode) return id;
      }
    }
    return 0;
  }

  void Ungrab(const Grab& grab) const {
    for (xcb_keycode_t keycode : grab.keycodes) {
      for (uint16_t variant : grab.lockVariants) xcb_ungrab_key(c_, keycode, root_, grab.modifiers | variant);
    }
  }

  bool WindowManagerActivates() const {
    const xcb_atom_t supported = Atom(c_, "_NET_SUPPORTED");
    const xcb_atom_t active = Atom(c_, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t check = Atom(c_, "_NET_SUPPORTING_WM_CHECK");
    // A window manager that has gone leaves its _NET_SUPPORTED behind; its
    // check window goes with it.
    Reply<xcb_get_property_reply_t> checkReply(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr), &std::free);
    if (!checkReply || xcb_get_property_value_length(checkReply.get()) < 4) return false;
    const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(checkReply.get()));
    Reply<xcb_get_window_attributes_reply_t> alive(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, wm), nullptr), &std::free);
    if (!alive) return false;
    Reply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!list) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    for (int i = 0; i < count; ++i) {
      if (atoms[i] == active) return true;
    }
    return false;
  }

  void ActivateNow(xcb_window_t window) {
    if (WindowManagerActivates()) {
      xcb_client_message_event_t ev{};
      ev.response_type = XCB_CLIENT_MESSAGE;
      ev.format = 32;
      ev.window = window;
      ev.type = Atom(c_, "_NET_ACTIVE_WINDOW");
      ev.data.data32[0] = 2;  // source: a user's action (a pager's request)
      ev.data.data32[1] = pressTime_;
      ev.data.data32[2] = XCB_WINDOW_NONE;
      xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&ev));
    } else {
      xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    }
    xcb_flush(c_);
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
  std::unique_ptr<xcb_key_symbols_t, FreeKeySymbols> symbols_;
  std::map<int, Grab> grabs_;
  std::function<void(int)> handler_;
  xcb_timestamp_t pressTime_ = XCB_CURRENT_TIME;
  // Queued press calls die with the object.
  QObject context_;
};

}  // namespace

std::unique_ptr<GlobalHotkey> CreateGlobalHotkey() {
  if (xcb_connection_t* c = X11Connection()) return std::make_unique<X11GlobalHotkey>(c);
  return std::make_unique<UnavailableHotkey>();
}

}  // namespace marvolt::platform
