/*
 * Lets the app keep a window above others and set its WM_CLASS on X11; without an X11 connection
 * it only records the above-others flag as a Qt property. CreateWindowControl picks the X11
 * implementation only when Qt's X11 native interface yields a connection. That implementation
 * first records the flag through its base class, so IsAlwaysOnTop answers from the property and
 * not from the server. Each X11 change is buffered by xcb and sent by an explicit flush.
 */
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/window_control.h"

namespace marvolt::platform {
namespace {

constexpr const char* kOnTopProperty = "marvoltAlwaysOnTop";

xcb_connection_t* X11Connection() {
  // Null when there is no application object or Qt is not running on X11, which makes
  // CreateWindowControl fall back to the recording control.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  // Passing 0 for only_if_exists makes the server create the atom if needed; a failed reply yields
  // XCB_ATOM_NONE.
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data());
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                       &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t RootOf(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Takes the first screen's root window.
  return xcb_setup_roots_iterator(setup).data->root;
}

class RecordingWindowControl : public WindowControl {
 public:
  void SetAlwaysOnTop(QWidget& window, bool onTop) override { window.setProperty(kOnTopProperty, onTop); }
  bool IsAlwaysOnTop(const QWidget& window) const override { return window.property(kOnTopProperty).toBool(); }
  void SetWindowClass(QWidget&, const QByteArray&) override {}
};

class X11WindowControl : public RecordingWindowControl {
 public:
  explicit X11WindowControl(xcb_connection_t* c) : c_(c) {}

  void SetAlwaysOnTop(QWidget& window, bool onTop) override {
    RecordingWindowControl::SetAlwaysOnTop(window, onTop);
    // winId() gives the native X11 window, creating one if the widget has none yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = Atom(c_, "_NET_WM_STATE");
    const xcb_atom_t above = Atom(c_, "_NET_WM_STATE_ABOVE");
    if (window.isVisible()) {
      // A mapped window asks the window manager, which owns the state then.
      xcb_client_message_event_t ev{};
      ev.response_type = XCB_CLIENT_MESSAGE;
      ev.format = 32;
      ev.window = id;
      ev.type = state;
      ev.data.data32[0] = onTop ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
      ev.data.data32[1] = above;
      ev.data.data32[3] = 1;  // normal application
      // By the EWMH convention the request goes to the root window with the substructure masks, so
      // the window manager receives it.
      xcb_send_event(c_, 0, RootOf(c_),
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&ev));
    }
    // Also keep the property itself, so it holds without a window manager
    // and when the window is mapped later.
    if (onTop) {
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 1, &above);
    } else {
      // Zero elements replace the state with an empty list, which clears ABOVE.
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 0, nullptr);
    }
    xcb_flush(c_);
  }

  void SetWindowClass(QWidget& window, const QByteArray& name) override {
    // WM_CLASS holds instance then class, each ending in NUL; both are the same name here, so
    // "app" becomes the 8 bytes "app\0app\0".
    QByteArray value = name + '\0' + name + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.constData());
    xcb_flush(c_);
  }

 private:
  xcb_connection_t* c_;
};

}  // namespace

std::unique_ptr<WindowControl> CreateWindowControl() {
  if (xcb_connection_t* c = X11Connection()) return std::make_unique<X11WindowControl>(c);
  return std::make_unique<RecordingWindowControl>();
}

}  // namespace marvolt::platform
