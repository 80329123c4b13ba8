#pragma once

// Problems the foundation finds in what the outside gave it (a settings file it could not read or
// write) and handles by itself, told to whoever keeps the process's log. The logging library installs
// its reporter when it is loaded, so every program that logs gets these lines in its log, named after
// the code that came upon the problem (the caller of a settings write, not the reporter); without a
// reporter they go to standard error.
//
//   platform::reportProblem("settings file " + path + " could not be read; ...");

#include <functional>
#include <source_location>
#include <string>

namespace platform {

using ProblemReporter = std::function<void(const std::string& text, const std::source_location& where)>;

// Replaces the reporter (an empty one restores standard error).
void setProblemReporter(ProblemReporter reporter);
// Tells the reporter; `where` is the code the line is to name.
void reportProblem(const std::string& text, std::source_location where = std::source_location::current());

}  // namespace platform
