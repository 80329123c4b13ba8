#pragma once

// Problems the foundation finds in what the outside gave it (a settings file it could not read) and
// handles by itself, told to whoever keeps the process's log. The logging library installs its
// reporter when it is loaded, so every program that logs gets these lines in its log; without one
// they go to standard error.
//
//   platform::reportProblem("settings file " + path + " could not be read; ...");

#include <functional>
#include <string>

namespace platform {

using ProblemReporter = std::function<void(const std::string& text)>;

// Replaces the reporter (an empty one restores standard error).
void setProblemReporter(ProblemReporter reporter);
void reportProblem(const std::string& text);

}  // namespace platform
