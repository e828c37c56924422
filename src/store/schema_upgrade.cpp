#include "store/schema_upgrade.h"

#include "store/catalogue.h"
#include "store/link_store.h"

namespace marvolt::store {

void UpgradeSchema(LinkStore& store, const std::function<void()>& letMessagesRun) {
  const auto steps = sql::UpgradeSteps();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    store.Execute(steps[i]);  // a step that fails changes nothing; go on
    if (i < 3 && letMessagesRun) letMessagesRun();
  }
}

}  // namespace marvolt::store
