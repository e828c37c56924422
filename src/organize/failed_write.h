#pragma once
// One way for every command to handle a write the store refused.
#include "organize/command_context.h"

namespace marvolt {

// Shows the engine's message once and rebuilds the views from the store, so
// the screen never shows what was not stored.
void ReportFailedWrite(const CommandContext& context);

}  // namespace marvolt
