// Always-on-top is switched on the live window: it stays mapped, keeps its
// native window and the X property follows.
#include <QWidget>
#include <QtTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/window_control.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  // only_if_exists is 0, so the atom is created when missing; a failed reply gives 0.
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data());
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                   &std::free);
  return r ? r->atom : xcb_atom_t{0};
}

// The atoms of a window's _NET_WM_STATE, read over a connection of our own.
QList<xcb_atom_t> NetWmState(WId window) {
  // A connection of its own, so the property is read straight from the server and not through Qt.
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  auto cookie = xcb_get_property(c.get(), 0, static_cast<xcb_window_t>(window), Atom(c.get(), "_NET_WM_STATE"),
                                 XCB_ATOM_ATOM, 0, 64);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c.get(), cookie, nullptr), &std::free);
  QList<xcb_atom_t> atoms;
  if (!reply) return atoms;
  const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The value length counts bytes for format 32, so dividing by 4 gives the number of atoms, at
  // most 64.
  for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) atoms << data[i];
  return atoms;
}

xcb_atom_t AboveAtom() {
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  // Atom ids are the same for all connections to a server, so the id from this short-lived
  // connection matches the one stored in the property.
  return Atom(c.get(), "_NET_WM_STATE_ABOVE");
}

}  // namespace

class WindowControlTest : public QObject {
  Q_OBJECT

 private slots:
  void alwaysOnTopSwitchesWithoutRecreatingTheWindow() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server");
    const auto control = marvolt::platform::CreateWindowControl();
    QWidget window;
    window.resize(200, 100);
    // Switched on before show, so the first check covers the state given to a window that is not
    // yet mapped.
    control->SetAlwaysOnTop(window, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const WId id = window.winId();
    QTRY_VERIFY(NetWmState(id).contains(AboveAtom()));
    // Each switch must update the property, IsAlwaysOnTop and visibility while keeping the same
    // native window id.
    for (bool onTop : {false, true, false}) {
      control->SetAlwaysOnTop(window, onTop);
      // Polled because the window manager updates _NET_WM_STATE some time after the request.
      QTRY_COMPARE(NetWmState(id).contains(AboveAtom()), onTop);
      QCOMPARE(control->IsAlwaysOnTop(window), onTop);
      QVERIFY(window.isVisible());
      QCOMPARE(window.winId(), id);
    }
  }
};

QTEST_MAIN(WindowControlTest)
#include "test_window_control.moc"
