// The deprecated SHA1_* calls are the cheap way to copy a hashed pad.
#define OPENSSL_API_COMPAT 0x10100000L
#include "store/key_derivation.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>
#include <fstream>

namespace marvolt::store {

// Computes HMAC-SHA1 with the two pads absorbed once into the inner and outer contexts, so each
// HMAC below copies a context instead of hashing a 64-byte pad again. The output is built from
// 20-byte blocks until outputSize bytes are there.
std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int rounds, std::size_t outputSize) {
  std::array<unsigned char, SHA_CBLOCK> key{};
  // A password longer than one SHA-1 block is replaced by its digest; any key shorter than the
  // block keeps the zero bytes key started with.
  if (password.size() > key.size()) {
    SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key.data());
  } else {
    std::memcpy(key.data(), password.data(), password.size());
  }
  std::array<unsigned char, SHA_CBLOCK> innerPad;
  std::array<unsigned char, SHA_CBLOCK> outerPad;
  for (std::size_t i = 0; i < key.size(); ++i) {
    innerPad[i] = key[i] ^ 0x36;
    outerPad[i] = key[i] ^ 0x5c;
  }
  SHA_CTX inner;
  SHA_CTX outer;
  SHA1_Init(&inner);
  SHA1_Update(&inner, innerPad.data(), innerPad.size());
  SHA1_Init(&outer);
  SHA1_Update(&outer, outerPad.data(), outerPad.size());

  std::string output;
  output.reserve(outputSize);
  for (std::uint32_t block = 1; output.size() < outputSize; ++block) {
    unsigned char u[SHA_DIGEST_LENGTH];
    unsigned char t[SHA_DIGEST_LENGTH];
    // The block number goes big-endian after the salt, so each block starts from a different first
    // value.
    const unsigned char index[4] = {static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
                                    static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
    SHA_CTX c = inner;
    SHA1_Update(&c, salt.data(), salt.size());
    SHA1_Update(&c, index, sizeof index);
    SHA1_Final(u, &c);
    c = outer;
    SHA1_Update(&c, u, sizeof u);
    SHA1_Final(u, &c);
    std::memcpy(t, u, sizeof t);
    // With rounds of 1 or less, t stays the first value; each further round feeds the previous
    // value through HMAC again and XORs it into t.
    for (int round = 1; round < rounds; ++round) {
      c = inner;
      SHA1_Update(&c, u, sizeof u);
      SHA1_Final(u, &c);
      c = outer;
      SHA1_Update(&c, u, sizeof u);
      SHA1_Final(u, &c);
      for (std::size_t j = 0; j < sizeof t; ++j) t[j] ^= u[j];
    }
    // The last block is cut to what is still needed: for 32 bytes, block 1 gives 20 and block 2
    // gives 12.
    output.append(reinterpret_cast<const char*>(t), std::min(sizeof t, outputSize - output.size()));
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
  }
  OPENSSL_cleanse(key.data(), key.size());
  OPENSSL_cleanse(innerPad.data(), innerPad.size());
  OPENSSL_cleanse(outerPad.data(), outerPad.size());
  OPENSSL_cleanse(&inner, sizeof inner);
  OPENSSL_cleanse(&outer, sizeof outer);
  return output;
}

std::optional<std::string> RawKeyFor(const std::string& path, std::string_view password) {
  std::ifstream file(path, std::ios::binary);
  std::string salt(kSaltSize, '\0');
  // The salt is the file's first kSaltSize bytes; a shorter file fails the read and gives no key.
  if (!file.read(salt.data(), static_cast<std::streamsize>(salt.size()))) return std::nullopt;
  std::string key = Pbkdf2HmacSha1(password, salt, kKeyDerivationRounds, kKeySize);
  static const char kHex[] = "0123456789ABCDEF";
  // A 32-byte key becomes 64 uppercase hex digits inside x'…', 67 characters in all.
  std::string raw = "x'";
  for (unsigned char c : key) {
    raw += kHex[c >> 4];
    raw += kHex[c & 15];
  }
  raw += '\'';
  OPENSSL_cleanse(key.data(), key.size());
  return raw;
}

}  // namespace marvolt::store
