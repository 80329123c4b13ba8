#include "platform/foundation/problem_report.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

struct ReporterSlot {
  std::mutex mutex;
  ProblemReporter reporter;
};

ReporterSlot& slot() {
  // Never destroyed: a store that goes at the process's exit may still have something to tell.
  static auto* s = new ReporterSlot();
  return *s;
}

}  // namespace

void setProblemReporter(ProblemReporter reporter) {
  std::lock_guard lock(slot().mutex);
  slot().reporter = std::move(reporter);
}

void reportProblem(const std::string& text, std::source_location where) {
  ProblemReporter reporter;
  {
    std::lock_guard lock(slot().mutex);
    reporter = slot().reporter;
  }
  if (reporter) {
    reporter(text, where);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace platform
