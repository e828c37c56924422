#pragma once
// The GoogleTest side of the store fixture: a fresh encrypted store,
// connected, its record set attached, with every engine message a failed
// Open reports collected; and a connection straight to the engine for
// building files the library never makes. Any engine failure fails the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/link_store.h"
#include "store_fixture.h"

struct sqlite3;

namespace marvolt::testing {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("kv.dit");
    ASSERT_TRUE(store::CreateStore(path_, kStorePassword));
    ASSERT_TRUE(store_.Connect(path_, kStorePassword));
    ASSERT_TRUE(store_.AttachRecordSet());
    store_.SetErrorReporter([this](const std::string& message) { reports_.push_back(message); });
  }

  // Executes a statement the test needs to succeed.
  void Run(const store::Statement& statement) {
    ASSERT_TRUE(store_.Execute(statement)) << statement.sql << ": " << store_.LastError();
  }

  // The named column of every row of a query, in the order returned.
  std::vector<std::string> Column(const store::Statement& query, const std::string& column) {
    std::vector<std::string> values;
    EXPECT_TRUE(store_.Open(query)) << query.sql;
    for (store_.MoveFirst(); !store_.AtEnd(); store_.MoveNext()) {
      values.push_back(store_.ReadText(column));
    }
    store_.Close();
    return values;
  }

  TempDir dir_;
  std::string path_;
  store::LinkStore store_;
  std::vector<std::string> reports_;
};

// Rows as text: "NULL", "i:<digits>" or "t:<text>" per value.
using Rows = std::vector<std::vector<std::string>>;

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

}  // namespace marvolt::testing
