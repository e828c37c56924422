#pragma once

namespace marvolt::platform {

// Hands freed heap pages back to the system.
void TrimWorkingSet();

}  // namespace marvolt::platform
