// Linked into every test executable: tests draw text, directly or through a room whose screens do.
#include "platform/appkit/leak_check.h"
#include "platform/foundation/sanitizer_defaults.h"

extern "C" const char* __lsan_default_suppressions() { return appkit::kLeakCheckSuppressions; }
extern "C" const char* __lsan_default_options() { return appkit::kLeakCheckOptions; }

// Tests load the room module and the programs' libraries as the host does: see
// platform/foundation/sanitizer_defaults.h.
extern "C" const char* __asan_default_options() { return platform::kSanitizerDefaultOptions; }
