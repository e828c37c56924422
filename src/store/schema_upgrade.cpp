#include "store/schema_upgrade.h"

#include "store/catalogue.h"
#include "store/link_store.h"

namespace marvolt::store {

void UpgradeSchema(LinkStore& store, const std::function<void()>& letMessagesRun) {
  const auto steps = sql::UpgradeSteps();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // A step that fails (already done, or a table lacks it) changes nothing;
    // the next one runs all the same.
    [[maybe_unused]] const bool applied = store.Execute(steps[i]);
    if (i < 3 && letMessagesRun) letMessagesRun();
  }
}

}  // namespace marvolt::store
