#include "platform/appkit/leak_check.h"

// The AddressSanitizer settings every fuzz target starts with; ASAN_OPTIONS given at run time
// override them. Both keep a target's memory flat however long a run goes on.
//
// malloc_context_size=5: the sanitizer records the call stack of every allocation and free and keeps
// each distinct stack for the rest of the run. Its fast unwinder follows frame pointers, which the
// system's protobuf and C++ runtime libraries do not keep, so a deeper walk reads whatever those
// libraries left in the frame register: nearly every input then produced stacks never seen before,
// and the envelope targets grew by about 90 bytes a run (1.7 GB after 22 million runs) although
// every input frees all it allocates. Five frames keep the set of stacks to a few thousand at most.
// To see full allocation stacks for a crash, replay its input with
// ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0.
//
// quarantine_size_mb=64: freed blocks wait in a quarantine so that a use after free is caught; an
// input allocates tens of kilobytes, so 64 MB still holds the frees of thousands of inputs, while the
// default 256 MB, spread over block sizes whose mix shifts as the corpus grows, kept the envelope
// targets' heap growing slowly long after the quarantine was full.
extern "C" const char* __asan_default_options() { return "malloc_context_size=5:quarantine_size_mb=64"; }

// The targets that run the room in process draw its screens' texts; the font library's tables look
// like leaks to the leak check (see platform/appkit/leak_check.h).
extern "C" const char* __lsan_default_suppressions() { return appkit::kLeakCheckSuppressions; }
