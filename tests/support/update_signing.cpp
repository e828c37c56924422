/*
 * Holds one Ed25519 key made with OpenSSL, writing its public half as PEM and signing whole files.
 * SignBeside builds on Sign, and every method reports failure through its return value, including
 * when key generation left no key.
 */
#include "update_signing.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace marvolt::testing {

namespace {
struct CtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

void UpdateSigningKey::Free::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

// EVP_PKEY_Q_keygen gives null on failure; ok() then reports false and the other methods fail.
UpdateSigningKey::UpdateSigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

UpdateSigningKey::~UpdateSigningKey() = default;

bool UpdateSigningKey::WritePublicKey(const std::filesystem::path& file) const {
  std::unique_ptr<std::FILE, FileClose> out(std::fopen(file.c_str(), "wb"));
  if (!out || !key_ || PEM_write_PUBKEY(out.get(), key_.get()) != 1) return false;
  // release hands the file to an explicit fclose so that a failed final write or close is
  // reported; on earlier failures the unique_ptr closes it.
  return std::fclose(out.release()) == 0;
}

std::string UpdateSigningKey::Sign(const std::filesystem::path& file) const {
  std::ifstream in(file, std::ios::binary);
  if (!in || !key_) return {};
  const std::string message(std::istreambuf_iterator<char>(in), {});
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  // An Ed25519 signature is 64 bytes; with no digest named, EVP_DigestSign signs the raw message
  // in one call.
  std::string signature(64, '\0');
  std::size_t size = signature.size();
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
    return {};
  }
  signature.resize(size);
  return signature;
}

bool UpdateSigningKey::SignBeside(const std::filesystem::path& file) const {
  const std::string signature = Sign(file);
  if (signature.empty()) return false;
  std::ofstream out(file.string() + ".sig", std::ios::binary);
  out << signature;
  return static_cast<bool>(out.flush());
}

}  // namespace marvolt::testing
