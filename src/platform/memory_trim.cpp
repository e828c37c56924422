/*
 * Returns free heap memory to the system with glibc's malloc_trim, keeping no padding.
 */
#include "platform/memory_trim.h"

#include <malloc.h>

namespace marvolt::platform {

void TrimWorkingSet() { malloc_trim(0); }

}  // namespace marvolt::platform
