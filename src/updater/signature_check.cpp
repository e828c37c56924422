/*
 * Checks an update archive's Ed25519 signature with OpenSSL against a PEM public key. The key is
 * loaded and checked first, then the signature's presence and length, then the archive. So a
 * missing key is reported even when the signature is missing too. The archive is mapped into
 * memory rather than read, and unique_ptr deleters release each OpenSSL and stdio object on every
 * return.
 */
#include "updater/signature_check.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "text/unique_fd.h"

namespace marvolt::updater {

namespace {

constexpr std::size_t kSignatureSize = 64;

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole archive mapped read-only: Ed25519 signs the message itself, not
// a digest, so the check needs all of it at once without a copy.
class Mapping {
 public:
  Mapping(int fd, std::size_t size) : size_(size) {
    // mmap refuses a zero length, so an empty file is left unmapped and ok() still accepts it.
    if (size_ == 0) return;
    void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at != MAP_FAILED) data_ = static_cast<const unsigned char*>(at);
  }
  ~Mapping() {
    if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  bool ok() const { return size_ == 0 || data_ != nullptr; }
  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_;
};

}  // namespace

std::filesystem::path PublicKeyPath(const std::filesystem::path& programDir) {
  return programDir / "Files" / "update.pub";
}

SignatureVerdict VerifyArchiveSignature(const std::filesystem::path& archive, std::string_view signature,
                                        const std::filesystem::path& publicKeyFile) {
  const std::unique_ptr<std::FILE, FileClose> keyFile(std::fopen(publicKeyFile.c_str(), "rb"));
  if (!keyFile) return SignatureVerdict::NoKey;
  const std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_PUBKEY(keyFile.get(), nullptr, nullptr, nullptr));
  // PEM_read_PUBKEY accepts any public key type, so the type is checked here.
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return SignatureVerdict::BadKey;
  if (signature.empty()) return SignatureVerdict::NoSignature;
  // A signature of any length other than 64 bytes is Bad without the archive being opened.
  if (signature.size() != kSignatureSize) return SignatureVerdict::Bad;

  const UniqueFd fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // Only a regular file passes; a folder, a device or a missing path counts as NoArchive.
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return SignatureVerdict::NoArchive;
  const Mapping bytes(fd.get(), static_cast<std::size_t>(info.st_size));
  if (!bytes.ok()) return SignatureVerdict::NoArchive;

  const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // Ed25519 takes no separate digest, so the message digest argument is null.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return SignatureVerdict::Bad;
  static constexpr unsigned char kNothing = 0;
  // For an empty archive, a pointer to kNothing is passed with length 0. Only a return of exactly
  // 1 is Good, so 0 and negative error returns both read as Bad.
  const int verified = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                        signature.size(), bytes.size() ? bytes.data() : &kNothing, bytes.size());
  return verified == 1 ? SignatureVerdict::Good : SignatureVerdict::Bad;
}

}  // namespace marvolt::updater
