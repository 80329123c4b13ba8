// Linked into every test executable: tests draw text, directly or through a room whose screens do.
#include "platform/appkit/leak_check.h"

extern "C" const char* __lsan_default_suppressions() { return appkit::kLeakCheckSuppressions; }
