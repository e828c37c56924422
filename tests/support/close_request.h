#pragma once
// Asks a window to close as a window manager's close button does. The
// request is checked, which waits until the server has handled it: a client
// that disconnects right after sending can lose it on a busy server (the
// server drops what it had not yet read from a connection that closed).
#include <QString>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace marvolt::testing {

inline bool SendDeleteWindow(const QString& window) {
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  auto atom = [&](const char* name) {
    auto cookie = xcb_intern_atom(c.get(), 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(xcb_intern_atom_reply(c.get(), cookie, nullptr),
                                                                     &std::free);
    return r ? r->atom : xcb_atom_t{0};
  };
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window.toUInt();
  ev.type = atom("WM_PROTOCOLS");
  ev.data.data32[0] = atom("WM_DELETE_WINDOW");
  ev.data.data32[1] = XCB_CURRENT_TIME;
  const xcb_void_cookie_t sent =
      xcb_send_event_checked(c.get(), 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(c.get(), sent), &std::free);
  return !error;
}

}  // namespace marvolt::testing
