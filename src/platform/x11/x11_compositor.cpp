/*
 * Tells whether a compositing manager runs on Qt's X connection: a compositor owns the selection
 * _NET_WM_CM_S0 for screen 0, so any owner other than none means one is running. No application, a
 * non-X11 platform, a failed atom or a failed reply all answer false.
 */
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "platform/compositor.h"

namespace marvolt::platform {

bool CompositorRunning() {
  auto* app = qGuiApp;
  if (!app) return false;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* connection = x11->connection();
  if (!connection) return false;
  static const char kName[] = "_NET_WM_CM_S0";
  const xcb_intern_atom_cookie_t atomCookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(kName)), kName);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
  if (!atom) return false;
  const xcb_get_selection_owner_cookie_t ownerCookie = xcb_get_selection_owner(connection, atom->atom);
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
  return owner && owner->owner != XCB_NONE;
}

}  // namespace marvolt::platform
