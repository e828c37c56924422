#pragma once
#include <functional>

namespace marvolt::store {

class LinkStore;

// Brings a store made by an older release up to date. Every step's result is
// ignored; letMessagesRun is called after each of the first three steps.
void UpgradeSchema(LinkStore& store, const std::function<void()>& letMessagesRun = {});

}  // namespace marvolt::store
