#pragma once
// Downloaded code is installed only with the maker's signature: an Ed25519
// signature of the whole archive (64 bytes, as `openssl pkeyutl -sign
// -rawin` writes it) checked against the public key shipped beside the
// program in Files/update.pub (PEM).
#include <filesystem>
#include <string_view>

namespace marvolt::updater {

enum class SignatureVerdict {
  Good,
  NoKey,        // the key file is missing or unreadable
  BadKey,       // the key file holds no Ed25519 public key
  NoSignature,  // no signature came with the archive
  Bad,          // the signature does not belong to this archive and key
  NoArchive,    // the archive cannot be read
};

// programDir + "/Files/update.pub".
std::filesystem::path PublicKeyPath(const std::filesystem::path& programDir);

SignatureVerdict VerifyArchiveSignature(const std::filesystem::path& archive, std::string_view signature,
                                        const std::filesystem::path& publicKeyFile);

}  // namespace marvolt::updater
