#pragma once
// Taking over a store left by the Windows program (a Jet 4 file) at start:
// it is converted into a new keyed store with the same three tables and
// every value, written beside it and moved into place only when complete;
// the original stays as kv.dit.jet.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "store/jet_reader.h"

namespace marvolt::store {

// Rows converted so far and rows in all; called on the converting thread.
using JetProgress = std::function<void(std::int64_t done, std::int64_t total)>;

struct JetConversion {
  bool ok = false;
  std::string cause;      // why it failed, for the user
  std::int64_t rows = 0;  // rows written, all three tables
};

// Converts the Jet 4 file at jetPath into a new store file at storePath,
// keyed with password: 分类表, 栏目表 and 项目表 with the columns the file
// has (an old one without 项目备注 and 位置标识 stays so until the schema
// upgrade) and every row in the file's order, written in one transaction.
// storePath must not exist; on any failure nothing is left there.
[[nodiscard]] JetConversion ConvertJetFile(const std::string& jetPath, const std::string& storePath,
                                           const std::string& password, const JetProgress& progress = {});

// What the start has to convert, if anything.
struct JetImportPlan {
  enum class Source {
    kNone,      // kv.dit is no Jet file, or it is missing and kv.bak is none
    kStore,     // kv.dit is a Jet file
    kTemplate,  // kv.dit is missing and the template kv.bak is a Jet file
  };
  Source source = Source::kNone;
  JetFormat format = JetFormat::kNone;
  std::string jetPath;    // the file to convert
  std::string storePath;  // kv.dit
};

// Looks at FILES_DIR/kv.dit and, when it is missing, FILES_DIR/kv.bak.
JetImportPlan PlanJetImport(const std::string& filesDir);

struct JetImportResult {
  bool ok = false;
  std::string cause;      // why it failed, for the line under "数据库连接失败!"
  std::string keptAs;     // where the original kv.dit is kept (empty for the template)
  std::int64_t rows = 0;  // rows converted
};

// A plan carried out in a child process: libmdb crashes on some damaged
// files, and such a file must end in a message, not end the program. The
// child converts into a temporary file beside kv.dit; Finish then keeps the
// original kv.dit as kv.dit.jet (or kv.dit.jet.1, .2, …, never over an
// existing file; the template kv.bak stays as it is) and moves the new store
// to kv.dit. On failure nothing in the folder has changed.
class JetImportProcess {
 public:
  // Forks the child for a plan whose source is not kNone. Call it from a
  // thread that holds no library's lock (the UI thread between events): the
  // child has only this thread.
  explicit JetImportProcess(JetImportPlan plan, const std::string& password);
  ~JetImportProcess();  // ends and reaps a child still running
  JetImportProcess(const JetImportProcess&) = delete;
  JetImportProcess& operator=(const JetImportProcess&) = delete;

  // Waits for the child, passing its progress on (on the calling thread),
  // then puts the new store in place. A child silent for longer than
  // stallLimit is ended.
  [[nodiscard]] JetImportResult Finish(const JetProgress& progress = {},
                                       std::chrono::milliseconds stallLimit = std::chrono::seconds(60));

 private:
  JetImportPlan plan_;
  std::string temporary_;
  int pid_ = -1;
  int fd_ = -1;  // the read end of the child's pipe
  std::string startFailure_;
};

// Start and Finish in one.
[[nodiscard]] JetImportResult ImportJetStore(const JetImportPlan& plan, const std::string& password,
                                             const JetProgress& progress = {});

// The name the original kv.dit is kept under: storePath + ".jet", or with
// the first number that no file has yet.
std::string KeptOriginalPath(const std::string& storePath);

}  // namespace marvolt::store
