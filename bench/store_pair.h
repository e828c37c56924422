#pragma once
// The same rows in an encrypted store and in a plain one, made in a temporary
// folder of their own and removed with it: what the encrypted / plain
// figures of the benchmarks compare.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "store/link_store.h"

namespace marvolt::bench {

class StorePair {
 public:
  // fill(path, password) writes a new store file; false ends the run.
  using Fill = std::function<bool(const std::string& path, const std::string& password)>;

  StorePair(const std::string& password, const Fill& fill) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    encrypted_ = Make("encrypted.dit", password, fill);
    plain_ = Make("plain.dit", "", fill);
  }
  ~StorePair() {
    encrypted_.reset();
    plain_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  StorePair(const StorePair&) = delete;
  StorePair& operator=(const StorePair&) = delete;

  store::LinkStore& For(bool encrypted) { return encrypted ? *encrypted_ : *plain_; }

 private:
  std::unique_ptr<store::LinkStore> Make(const char* name, const std::string& password, const Fill& fill) {
    const std::string path = (dir_ / name).string();
    if (!fill(path, password)) std::abort();
    auto store = std::make_unique<store::LinkStore>();
    if (!store->Connect(path, password) || !store->AttachRecordSet()) std::abort();
    return store;
  }

  std::filesystem::path dir_;
  std::unique_ptr<store::LinkStore> encrypted_;
  std::unique_ptr<store::LinkStore> plain_;
};

}  // namespace marvolt::bench
