#pragma once

namespace room::test {

// A path of the checkout or of the build that a test needs (a program to start, the tools folder).
// The values are compiled into one small generated file per test program (room_test_paths() in
// cmake/RoomTargets.cmake), not into every file's compile flags, so that a second checkout of the
// same sources still finds the test code in the compiler cache. `name` is the macro's own name;
// an unknown name stops the test program with a message.
const char* builtPath(const char* name);

}  // namespace room::test
