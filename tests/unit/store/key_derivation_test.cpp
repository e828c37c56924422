// Our key derivation must give the engine's key exactly, or no store opens.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "store/key_derivation.h"
#include "store_fixture.h"

namespace marvolt::store {
namespace {

// Password and salt are byte strings and may hold zero bytes. Rounds and size are passed through
// to both derivations.
struct KeyCase {
  std::string password;
  std::string salt;
  int rounds;
  std::size_t size;
};

class KeyDerivationTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDerivationTest, MatchesTheReferenceDerivation) {
  const KeyCase& c = GetParam();
  std::string expected(c.size, '\0');
  // OpenSSL's PKCS5_PBKDF2_HMAC_SHA1 returns 1 on success and writes size bytes into expected,
  // which serves as the reference.
  ASSERT_EQ(1, PKCS5_PBKDF2_HMAC_SHA1(c.password.data(), static_cast<int>(c.password.size()),
                                      reinterpret_cast<const unsigned char*>(c.salt.data()),
                                      static_cast<int>(c.salt.size()), c.rounds, static_cast<int>(c.size),
                                      reinterpret_cast<unsigned char*>(expected.data())));
  EXPECT_EQ(Pbkdf2HmacSha1(c.password, c.salt, c.rounds, c.size), expected);
}

// The explicit length 16 keeps the zero byte inside the first salt literal. The other cases cover
// one round, output longer than one SHA-1 block, long passwords, an empty password and UTF-8 text.
INSTANTIATE_TEST_SUITE_P(
    Passwords, KeyDerivationTest,
    ::testing::Values(KeyCase{testing::kStorePassword, std::string("\x01\x02\x03\0\xff salt 16 b", 16),
                              kKeyDerivationRounds, 32},
                      KeyCase{"password", "salt", 1, 20},           // RFC 6070 vector 1
                      KeyCase{"password", "salt", 4096, 25},        // two blocks, cut
                      KeyCase{std::string(100, 'k'), "long", 3, 32},  // password longer than a block
                      KeyCase{"", std::string(16, '\0'), 2, 32},
                      KeyCase{"密码", "盐", 10, 40}));

TEST(RawKeyTest, IsTheHexOfTheKeyForTheFilesSalt) {
  const std::string path = ::testing::TempDir() + "/raw_key_store";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The first 16 written bytes are the salt RawKeyFor must take from the file head. The rest
    // stands for the remaining file.
    std::fwrite("0123456789abcdefREST OF FILE", 1, 28, f);
    std::fclose(f);
  }
  const auto raw = RawKeyFor(path, testing::kStorePassword);
  ASSERT_TRUE(raw);
  const std::string key = Pbkdf2HmacSha1(testing::kStorePassword, "0123456789abcdef", kKeyDerivationRounds, kKeySize);
  std::string hex;
  for (unsigned char c : key) {
    static const char kHex[] = "0123456789ABCDEF";
    // Each key byte becomes two uppercase hex digits, high nibble first, so 0xA7 gives "A7". The
    // whole is then wrapped as x'…'.
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  EXPECT_EQ(*raw, "x'" + hex + "'");
  // A missing file yields an empty result instead of a key.
  EXPECT_FALSE(RawKeyFor(path + ".missing", testing::kStorePassword));
}

}  // namespace
}  // namespace marvolt::store
