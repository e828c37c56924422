#pragma once
// The store's key derivation (PBKDF2-HMAC-SHA1, as the engine does it for a
// passphrase), done here with the HMAC pads hashed once instead of per round:
// the same key in a third of the time, which shows directly in start-up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marvolt::store {

inline constexpr int kKeyDerivationRounds = 64000;  // the engine's default for these files
inline constexpr std::size_t kSaltSize = 16;
inline constexpr std::size_t kKeySize = 32;

// PBKDF2-HMAC-SHA1 of password and salt, outputSize bytes.
std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int rounds, std::size_t outputSize);

// The raw-key form ("x'…'" with the derived key in hex) of password for the
// store file at path, whose first bytes are its salt. Empty when the file is
// too short to hold one.
std::optional<std::string> RawKeyFor(const std::string& path, std::string_view password);

}  // namespace marvolt::store
