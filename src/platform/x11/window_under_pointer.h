#pragma once
// The application window at a point of the X screen: down from the root,
// past a window manager's frame, to the window that carries the
// application's own properties.
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

struct _XDisplay;

namespace marvolt::platform::x11 {

struct ClientWindow {
  xcb_window_t id = XCB_NONE;
  QByteArray instanceName;  // WM_CLASS, first string
  QByteArray className;     // WM_CLASS, second string
  QString title;            // _NET_WM_NAME, else WM_NAME
  std::optional<uint32_t> pid;  // _NET_WM_PID
  bool desktop = false;         // _NET_WM_WINDOW_TYPE_DESKTOP: an icon view
};

class WindowUnderPointer {
 public:
  // The display decodes WM_NAME in COMPOUND_TEXT; without it such a title
  // reads as Latin-1.
  WindowUnderPointer(xcb_connection_t* connection, _XDisplay* display);

  // Nothing when the point lies on the bare root window. rootPos is in the
  // root window's pixels.
  std::optional<ClientWindow> At(const QPoint& rootPos) const;

 private:
  struct Atoms {
    xcb_atom_t wmState = XCB_NONE;
    xcb_atom_t netWmName = XCB_NONE;
    xcb_atom_t netWmPid = XCB_NONE;
    xcb_atom_t netWmWindowType = XCB_NONE;
    xcb_atom_t netWmWindowTypeDesktop = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t compoundText = XCB_NONE;
  };

  ClientWindow Describe(xcb_window_t window) const;
  QString DecodeText(xcb_atom_t type, const QByteArray& bytes) const;

  xcb_connection_t* c_;
  _XDisplay* display_;
  xcb_window_t root_;
  Atoms atoms_;
};

}  // namespace marvolt::platform::x11
