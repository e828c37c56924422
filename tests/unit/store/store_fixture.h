#pragma once
// A fresh encrypted store, connected, its record set attached, with every
// engine message a failed Open reports collected.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/link_store.h"
#include "store_test_support.h"

namespace marvolt::store::test {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("kv.dit");
    ASSERT_TRUE(CreateStore(path_, kPassword));
    ASSERT_TRUE(store_.Connect(path_, kPassword));
    ASSERT_TRUE(store_.AttachRecordSet());
    store_.SetErrorReporter([this](const std::string& message) { reports_.push_back(message); });
  }

  // Executes a statement the test needs to succeed.
  void Run(const Statement& statement) {
    ASSERT_TRUE(store_.Execute(statement)) << statement.sql << ": " << store_.LastError();
  }

  // The named column of every row of a query, in the order returned.
  std::vector<std::string> Column(const Statement& query, const std::string& column) {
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
  LinkStore store_;
  std::vector<std::string> reports_;
};

}  // namespace marvolt::store::test
