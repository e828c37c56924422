#pragma once
// The pointer image the X server shows now, read through the XFixes
// extension (GetCursorImage) on a connection of its own. The requests are
// built by hand so the tests need no XFixes development files.
#include <QImage>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/uio.h>

namespace marvolt::testing {

// A null image when the server has no XFixes or the reply fails.
inline QImage CurrentCursorImage() {
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(c.get())) return {};
  static xcb_extension_t xfixes{"XFIXES", 0};
  auto request = [&](uint8_t minor, void* body, size_t size) -> std::unique_ptr<uint8_t, decltype(&std::free)> {
    const xcb_protocol_request_t protocol{2, &xfixes, minor, 0};
    iovec parts[4];
    parts[2].iov_base = body;
    parts[2].iov_len = size;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = -size & 3;
    const unsigned int sequence = xcb_send_request(c.get(), XCB_REQUEST_CHECKED, parts + 2, &protocol);
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(c.get(), sequence, &error);
    std::free(error);
    return {static_cast<uint8_t*>(reply), &std::free};
  };
  const xcb_query_extension_reply_t* present = xcb_get_extension_data(c.get(), &xfixes);
  if (!present || !present->present) return {};
  // The server answers nothing else before the client has said its version.
  struct {
    uint8_t major, minor;
    uint16_t length;
    uint32_t clientMajor, clientMinor;
  } version{0, 0, 0, 4, 0};
  if (!request(0, &version, sizeof version)) return {};
  struct {
    uint8_t major, minor;
    uint16_t length;
  } get{0, 0, 0};
  const auto reply = request(4, &get, sizeof get);
  if (!reply) return {};
  // Reply: 8 header bytes, x, y, width, height, xhot, yhot (16 bits each),
  // the cursor's serial, 8 bytes of padding, then premultiplied ARGB pixels.
  auto u16 = [&](int offset) {
    uint16_t v;
    std::memcpy(&v, reply.get() + offset, sizeof v);
    return v;
  };
  const int width = u16(12);
  const int height = u16(14);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.scanLine(y), reply.get() + 32 + static_cast<ptrdiff_t>(y) * width * 4,
                static_cast<size_t>(width) * 4);
  }
  return image;
}

}  // namespace marvolt::testing
