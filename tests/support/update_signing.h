#pragma once
// A signing key of the tests' own for update archives: Ed25519, the public
// half written where the updater looks for it, signatures as 64 raw bytes
// (what `openssl pkeyutl -sign -rawin` writes).
#include <filesystem>
#include <memory>
#include <string>

struct evp_pkey_st;

namespace marvolt::testing {

class UpdateSigningKey {
 public:
  UpdateSigningKey();  // a fresh key pair
  ~UpdateSigningKey();
  UpdateSigningKey(const UpdateSigningKey&) = delete;
  UpdateSigningKey& operator=(const UpdateSigningKey&) = delete;

  bool ok() const { return key_ != nullptr; }
  // The public key as PEM into file (its folder must exist).
  bool WritePublicKey(const std::filesystem::path& file) const;
  // The signature of the file's bytes; "" on failure.
  std::string Sign(const std::filesystem::path& file) const;
  // Signs file into file + ".sig".
  bool SignBeside(const std::filesystem::path& file) const;

 private:
  struct Free {
    void operator()(evp_pkey_st* key) const;
  };
  std::unique_ptr<evp_pkey_st, Free> key_;
};

}  // namespace marvolt::testing
