/*
 * Tests VerifyArchiveSignature, which checks a signature string against an archive file and a
 * public key file. The fixture writes a fresh key pair's public half to the program folder's
 * PublicKeyPath and a 300003-byte archive. Signatures by that key, or by openssl's Ed25519 tool
 * over the raw file, give Good. Altered, foreign, truncated or non-signature text gives Bad, as
 * does an archive changed after signing, and an empty string gives NoSignature. A missing key file
 * gives NoKey, an unreadable or non-Ed25519 key gives BadKey, and a missing archive gives
 * NoArchive.
 */
#include <gtest/gtest.h>

#include "update_signing.h"
#include "updater/signature_check.h"
#include "updater_test_files.h"

namespace marvolt::updater {
namespace {

namespace fs = std::filesystem;
using testing::RunIn;
using testing::TempFolder;
using testing::UpdateSigningKey;
using testing::WriteFile;

class Signature : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs without a usable key and key
    // file.
    ASSERT_TRUE(key_.ok());
    fs::create_directories(program_.path() / "Files");
    ASSERT_TRUE(key_.WritePublicKey(PublicKeyPath(program_.path())));
    WriteFile(archive_, std::string(300000, 'z') + "end");
  }
  SignatureVerdict Verify(const std::string& signature) const {
    return VerifyArchiveSignature(archive_, signature, PublicKeyPath(program_.path()));
  }

  UpdateSigningKey key_;
  TempFolder program_;
  fs::path archive_ = program_.path() / "kvupdate.temp";
};

TEST_F(Signature, TheMakersSignatureOpensTheWay) { EXPECT_EQ(Verify(key_.Sign(archive_)), SignatureVerdict::Good); }

TEST_F(Signature, ASignatureOfTheOpensslToolIsTheSame) {
  // How the maker signs a release: openssl's own tool, a key of its own.
  ASSERT_EQ(RunIn(program_.path(), "openssl genpkey -algorithm ed25519 -out key.pem"), 0);
  // This overwrites the fixture's key, so the Good verdict below also shows that PublicKeyPath
  // names Files/update.pub in the program folder.
  ASSERT_EQ(RunIn(program_.path(), "openssl pkey -in key.pem -pubout -out Files/update.pub"), 0);
  ASSERT_EQ(RunIn(program_.path(), "openssl pkeyutl -sign -rawin -inkey key.pem -in kvupdate.temp -out a.sig"), 0);
  EXPECT_EQ(Verify(testing::ReadFile(program_.path() / "a.sig")), SignatureVerdict::Good);
}

TEST_F(Signature, AnythingElseKeepsTheArchiveShut) {
  const std::string good = key_.Sign(archive_);
  std::string flipped = good;
  // Flips the lowest bit of byte 10, the smallest change a signature can take.
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  UpdateSigningKey stranger;
  EXPECT_EQ(Verify(flipped), SignatureVerdict::Bad);
  EXPECT_EQ(Verify(stranger.Sign(archive_)), SignatureVerdict::Bad);
  // 63 bytes is one short of an Ed25519 signature's 64, so a truncated download is rejected rather
  // than treated as missing.
  EXPECT_EQ(Verify(good.substr(0, 63)), SignatureVerdict::Bad);
  EXPECT_EQ(Verify("<html>404 Not Found</html>"), SignatureVerdict::Bad);
  EXPECT_EQ(Verify(""), SignatureVerdict::NoSignature);

  // The archive changed after signing (one byte more).
  WriteFile(archive_, std::string(300000, 'z') + "end!");
  EXPECT_EQ(Verify(good), SignatureVerdict::Bad);
}

TEST_F(Signature, WithoutTheKeyNothingIsTrusted) {
  const std::string good = key_.Sign(archive_);
  fs::remove(PublicKeyPath(program_.path()));
  EXPECT_EQ(Verify(good), SignatureVerdict::NoKey);
  WriteFile(PublicKeyPath(program_.path()), "not a key");
  EXPECT_EQ(Verify(good), SignatureVerdict::BadKey);
  // A key of another kind is no update key.
  ASSERT_EQ(RunIn(program_.path(),
                  "openssl genpkey -algorithm ec -pkeyopt ec_paramgen_curve:P-256 -out ec.pem && "
                  "openssl pkey -in ec.pem -pubout -out Files/update.pub"),
            0);
  EXPECT_EQ(Verify(good), SignatureVerdict::BadKey);
}

TEST_F(Signature, AMissingArchiveIsNoArchive) {
  const std::string good = key_.Sign(archive_);
  fs::remove(archive_);
  EXPECT_EQ(Verify(good), SignatureVerdict::NoArchive);
}

}  // namespace
}  // namespace marvolt::updater
