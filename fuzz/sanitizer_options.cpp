#include "platform/appkit/leak_check.h"

// The AddressSanitizer settings every fuzz target starts with; ASAN_OPTIONS given at run time
// override them. Both keep a target's memory flat however long a run goes on.
//
// malloc_context_size=0: the sanitizer would record the call stack of every allocation and free and
// keep each distinct stack for the rest of the run. Its fast unwinder follows frame pointers, which
// the system's protobuf, JSON and C++ runtime libraries do not keep, so a walk reads whatever those
// libraries left in the frame register: nearly every input then produced stacks never seen before,
// and a target's memory grew without end. Cutting the walk to five frames was not enough: garbage
// frames come within the first few, and outside_json still grew to 456 MB after 0.9 million inputs
// and 895 MB after 2.3 million. Two settings hold it flat (about 71 MB over the same run): no
// allocation stacks at all, or the slow unwinder (fast_unwind_on_malloc=0), which reads the libraries'
// unwind tables and so never invents a frame, but walks them on every allocation and free and slows
// each input several times over. A fuzz run is for finding inputs, not for explaining them: it keeps
// no allocation stacks (a report still shows where the fault happened), and a crash's input is
// replayed for the full story with ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0.
// Seen over a 10-minute run of outside_json (6.0 million inputs, `scripts/fuzz fuzz_outside_json 600`):
// 180 MB after the first 130,000 inputs as the quarantine filled, 242 MB once the inputs had grown to
// their longest (2.8 million; the allocator keeps blocks of each size it has handed out), and no
// growth at all over the 3.2 million inputs after that.
//
// quarantine_size_mb=64: freed blocks wait in a quarantine so that a use after free is caught; an
// input allocates tens of kilobytes, so 64 MB still holds the frees of thousands of inputs, while the
// default 256 MB, spread over block sizes whose mix shifts as the corpus grows, kept the envelope
// targets' heap growing slowly long after the quarantine was full.
extern "C" const char* __asan_default_options() { return "malloc_context_size=0:quarantine_size_mb=64"; }

// The targets that run the room in process draw its screens' texts; the font library's tables look
// like leaks to the leak check (see platform/appkit/leak_check.h).
extern "C" const char* __lsan_default_suppressions() { return appkit::kLeakCheckSuppressions; }
