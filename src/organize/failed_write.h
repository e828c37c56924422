#pragma once
// One way for every command to handle a write the store refused.
#include <QString>

#include "organize/command_context.h"

namespace marvolt {

// Shows the engine's message once (after the command's own text, when it
// has one) and rebuilds the views from the store, so the screen never shows
// what was not stored.
void ReportFailedWrite(const CommandContext& context, const QString& whatFailed = {});

}  // namespace marvolt
