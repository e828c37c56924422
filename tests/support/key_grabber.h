#pragma once
// Another X client that holds a key combination on the root window, as a
// desktop's own shortcut would: its own connection, its own grab. It also
// counts the combination's presses that reached it.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace marvolt::testing {

class KeyGrabber {
 public:
  KeyGrabber() : c_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
    if (xcb_connection_has_error(c_.get())) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data->root;
  }

  // The key that carries `keysym` (a lower-case Latin letter's code) in its
  // first column, 0 if none.
  xcb_keycode_t KeycodeOf(xcb_keysym_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(c_.get());
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(
            c_.get(), xcb_get_keyboard_mapping(c_.get(), setup->min_keycode, static_cast<uint8_t>(count)), nullptr),
        &std::free);
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int i = 0; i < count; ++i) {
      if (syms[i * map->keysyms_per_keycode] == keysym) return static_cast<xcb_keycode_t>(setup->min_keycode + i);
    }
    return 0;
  }

  // Grabs exactly these modifiers on the key of `keysym`; true when the
  // server granted it (no other client holds it).
  bool Grab(uint16_t modifiers, xcb_keysym_t keysym) {
    keycode_ = KeycodeOf(keysym);
    if (!keycode_) return false;
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(c_.get(), 0, root_, modifiers, keycode_,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(c_.get(), cookie), &std::free);
    return !error;
  }

  // How many presses of the grabbed key have arrived here so far.
  int Presses() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_.get())) {
      if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
          reinterpret_cast<xcb_key_press_event_t*>(event)->detail == keycode_) {
        ++presses_;
      }
      std::free(event);
    }
    return presses_;
  }

 private:
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_keycode_t keycode_ = 0;
  int presses_ = 0;
};

}  // namespace marvolt::testing
