/*
 * Prints the failed condition, flushing it because abort() need not, then ends the process.
 */
#include "platform/foundation/check.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void checkFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Check failed: %s (%s:%d)\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
