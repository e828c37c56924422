#pragma once
// Shared helpers of the store tests: a temporary folder, whole-file reads
// and direct SQLCipher access for building fixtures the library never makes.
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace marvolt::store::test {

inline const std::string kPassword = "640372958";

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Rows as text: "NULL", "i:<digits>" or "t:<text>" per value.
using Rows = std::vector<std::vector<std::string>>;

// A connection straight to the engine. Any failure fails the test.
class RawDatabase {
 public:
  // Creates the file when missing; an empty password means a plain file.
  RawDatabase(const std::string& path, const std::string& password);
  ~RawDatabase();
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  void Exec(const std::string& sql);
  Rows Query(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;  // owned; closed by the destructor
};

}  // namespace marvolt::store::test
