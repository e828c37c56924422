/*
 * Cuts host text at its first zero byte (all of it without one) and reads numbers after converting
 * it to UTF-8.
 */
#include "online/server_text.h"

#include "text/codepage.h"
#include "text/number.h"

namespace marvolt::online {

std::string ServerText(std::string_view body) {
  return std::string(body.substr(0, body.find('\0')));
}

std::int32_t ServerNumber(std::string_view text) {
  return text::TextToInt(text::GbkToUtf8(text));
}

}  // namespace marvolt::online
