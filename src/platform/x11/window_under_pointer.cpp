/*
 * Finds the application window at a point of the X screen and reads the properties that identify
 * it, over XCB. The constructor interns the seven atoms it needs once. At walks down from the root
 * through xcb_translate_coordinates to collect the chain of mapped windows holding the point, then
 * picks the client window from that chain. Describe then reads that window's class, title, pid and
 * window type. Property requests for a whole batch are sent before any reply is awaited. Titles in
 * COMPOUND_TEXT are decoded through Xlib, which needs the display given to the constructor.
 */
#include "platform/x11/window_under_pointer.h"

#include <QList>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace marvolt::platform::x11 {
namespace {

// XCB hands out replies allocated with malloc that the caller must free; Reply owns one and frees
// it on every return path.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

// Deep enough for any real window tree; ends a walk over a broken one.
constexpr int kMaxDepth = 64;
// Property reads are in 32-bit units: 16 KiB of title is plenty.
constexpr uint32_t kMaxPropertyUnits = 4096;

// Reads from offset 0, of any type, without deleting the property; the cookie is redeemed later
// through PropertyReply, so several requests can be in flight at once.
xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                      uint32_t units = kMaxPropertyUnits) {
  return xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, units);
}

Reply<xcb_get_property_reply_t> PropertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  auto reply = Own(xcb_get_property_reply(c, cookie, nullptr));
  // A missing property comes back as a reply of type NONE rather than an error; dropping it lets
  // callers test presence with a plain null check.
  if (reply && reply->type == XCB_NONE) reply.reset();
  return reply;
}

QByteArray Bytes(const xcb_get_property_reply_t& reply) {
  const int length = xcb_get_property_value_length(&reply);
  const auto* data = static_cast<const char*>(xcb_get_property_value(&reply));
  return QByteArray(data, length);
}

}  // namespace

// root_ is the root of the connection's first screen.
WindowUnderPointer::WindowUnderPointer(xcb_connection_t* connection, _XDisplay* display)
    : c_(connection), display_(display), root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {
  struct Wanted {
    std::string_view name;
    xcb_atom_t* atom;
  };
  const Wanted wanted[] = {
      {"WM_STATE", &atoms_.wmState},
      {"_NET_WM_NAME", &atoms_.netWmName},
      {"_NET_WM_PID", &atoms_.netWmPid},
      {"_NET_WM_WINDOW_TYPE", &atoms_.netWmWindowType},
      {"_NET_WM_WINDOW_TYPE_DESKTOP", &atoms_.netWmWindowTypeDesktop},
      {"UTF8_STRING", &atoms_.utf8String},
      {"COMPOUND_TEXT", &atoms_.compoundText},
  };
  // Every intern request goes out before the first reply is read. An atom whose reply fails stays
  // XCB_NONE.
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const Wanted& w : wanted) {
    cookies.push_back(xcb_intern_atom(c_, 0, static_cast<uint16_t>(w.name.size()), w.name.data()));
  }
  for (size_t i = 0; i < cookies.size(); ++i) {
    if (auto reply = Own(xcb_intern_atom_reply(c_, cookies[i], nullptr))) *wanted[i].atom = reply->atom;
  }
}

std::optional<ClientWindow> WindowUnderPointer::At(const QPoint& rootPos) const {
  const auto x = static_cast<int16_t>(rootPos.x());
  const auto y = static_cast<int16_t>(rootPos.y());
  // Each step asks for the mapped child of the last window that holds the
  // point, in stacking order.
  std::vector<xcb_window_t> path;
  xcb_window_t current = root_;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    auto reply = Own(xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, root_, current, x, y), nullptr));
    // No child means current is the deepest window holding the point; a failed request, such as
    // for a window just destroyed, also ends the walk. The root itself is never in path.
    if (!reply || reply->child == XCB_NONE) break;
    current = reply->child;
    path.push_back(current);
  }
  if (path.empty()) return std::nullopt;

  // A window manager marks the client windows it manages with WM_STATE;
  // without one, the deepest window holding a WM_CLASS is the client.
  std::vector<xcb_get_property_cookie_t> states;
  std::vector<xcb_get_property_cookie_t> classes;
  for (xcb_window_t w : path) {
    // A length of 0 fetches only the type, which is enough to learn whether the property exists.
    states.push_back(AskProperty(c_, w, atoms_.wmState, 0));
    classes.push_back(AskProperty(c_, w, XCB_ATOM_WM_CLASS, 0));
  }
  std::optional<xcb_window_t> managed;
  std::optional<xcb_window_t> classed;
  for (size_t i = 0; i < path.size(); ++i) {
    const bool hasState = PropertyReply(c_, states[i]) != nullptr;
    const bool hasClass = PropertyReply(c_, classes[i]) != nullptr;
    // The outermost window with WM_STATE is kept, but the last, deepest window with WM_CLASS.
    if (hasState && !managed) managed = path[i];
    if (hasClass) classed = path[i];
  }
  // The managed window, else the deepest classed one, else the root's direct child, which may be a
  // bare frame with neither property.
  return Describe(managed.value_or(classed.value_or(path.front())));
}

ClientWindow WindowUnderPointer::Describe(xcb_window_t window) const {
  // Pid asks for one 32-bit unit; the window type asks for up to 64 atoms.
  const auto wmClass = AskProperty(c_, window, XCB_ATOM_WM_CLASS);
  const auto netName = AskProperty(c_, window, atoms_.netWmName);
  const auto wmName = AskProperty(c_, window, XCB_ATOM_WM_NAME);
  const auto pid = AskProperty(c_, window, atoms_.netWmPid, 1);
  const auto type = AskProperty(c_, window, atoms_.netWmWindowType, 64);

  ClientWindow client;
  client.id = window;
  if (auto reply = PropertyReply(c_, wmClass)) {
    // WM_CLASS holds two NUL-terminated strings. For example, "xterm\0XTerm\0" splits into
    // "xterm", "XTerm" and "", and value() gives an empty array for a missing part.
    const QList<QByteArray> parts = Bytes(*reply).split('\0');
    client.instanceName = parts.value(0);
    client.className = parts.value(1);
  }
  auto netNameReply = PropertyReply(c_, netName);
  auto wmNameReply = PropertyReply(c_, wmName);
  if (netNameReply && netNameReply->format == 8) {
    client.title = QString::fromUtf8(Bytes(*netNameReply));
  } else if (wmNameReply && wmNameReply->format == 8) {
    client.title = DecodeText(wmNameReply->type, Bytes(*wmNameReply));
  }
  if (auto reply = PropertyReply(c_, pid);
      reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
    client.pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  }
  if (auto reply = PropertyReply(c_, type); reply && reply->format == 32) {
    const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by 4 gives the number of atoms. One desktop type
    // among them is enough.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) client.desktop = client.desktop || types[i] == atoms_.netWmWindowTypeDesktop;
  }
  return client;
}

QString WindowUnderPointer::DecodeText(xcb_atom_t type, const QByteArray& bytes) const {
  if (type == atoms_.utf8String) return QString::fromUtf8(bytes);
  if (type == atoms_.compoundText && display_ && !bytes.isEmpty()) {
    // ISO 2022 escapes between character sets: Xlib knows them all.
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    property.encoding = type;
    property.format = 8;
    property.nitems = static_cast<unsigned long>(bytes.size());
    char** list = nullptr;
    int count = 0;
    // Xlib returns Success, or a positive count of characters it could not convert, so partial
    // conversions are accepted too. A negative status falls through to Latin-1.
    if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && list) {
      QString text;
      // The converted segments are joined with no separator.
      for (int i = 0; i < count; ++i) text += QString::fromUtf8(list[i]);
      XFreeStringList(list);
      return text;
    }
  }
  // STRING is Latin-1; anything else is read the same way rather than lost.
  return QString::fromLatin1(bytes);
}

}  // namespace marvolt::platform::x11
