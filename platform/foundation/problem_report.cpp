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
  static ReporterSlot s;
  return s;
}

}  // namespace

void setProblemReporter(ProblemReporter reporter) {
  std::lock_guard lock(slot().mutex);
  slot().reporter = std::move(reporter);
}

void reportProblem(const std::string& text) {
  ProblemReporter reporter;
  {
    std::lock_guard lock(slot().mutex);
    reporter = slot().reporter;
  }
  if (reporter) {
    reporter(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace platform
