#pragma once
// One transaction on the link store for as long as the object lives: begun
// by the constructor, undone by the destructor unless Commit succeeded.
// Commands that send several statements use it, so a failure or a crash
// between them never leaves half of a change (orphan rows) in the file.
// Transactions nest: an inner one commits into the outer one.
#include "store/link_store.h"

namespace marvolt::store {

class Transaction {
 public:
  explicit Transaction(LinkStore& store);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // False when the engine refused to begin (no connection): every statement
  // then runs on its own, and Commit fails.
  bool Active() const { return active_; }

  // Makes the statements run since the constructor part of the store (or of
  // the enclosing transaction). False when the engine refused; the
  // destructor then undoes them.
  [[nodiscard]] bool Commit();

 private:
  LinkStore& store_;
  bool active_ = false;
};

}  // namespace marvolt::store
