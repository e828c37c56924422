#include "store/transaction.h"

namespace marvolt::store {

namespace {

// A savepoint rather than BEGIN: outside a transaction it opens one, inside
// one it nests, and the innermost of equal names is the one addressed.
const Statement kBegin{"SAVEPOINT marvolt_transaction", {}};
const Statement kCommit{"RELEASE marvolt_transaction", {}};
const Statement kUndo{"ROLLBACK TO marvolt_transaction", {}};

}  // namespace

Transaction::Transaction(LinkStore& store) : store_(store), active_(store.Execute(kBegin)) {}

Transaction::~Transaction() {
  if (!active_) return;
  // Both fail only when the engine has already rolled everything back
  // itself (after an I/O error); nothing is left to undo then.
  [[maybe_unused]] const bool undone = store_.Execute(kUndo);
  [[maybe_unused]] const bool closed = store_.Execute(kCommit);
}

bool Transaction::Commit() {
  if (!active_ || !store_.Execute(kCommit)) return false;
  active_ = false;
  return true;
}

}  // namespace marvolt::store
