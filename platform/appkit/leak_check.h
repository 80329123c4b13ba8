#pragma once

// Leak-check suppressions for the font libraries under the text: fontconfig keeps its font tables
// with pointers packed as offsets, which the address sanitizer's leak check takes for leaks. An
// executable that draws text defines the sanitizer's hook with them (a hook in a shared library is
// not seen); every test executable does (tests/support/leak_check_hook.cpp), and so does the host:
//
//   extern "C" const char* __lsan_default_suppressions() { return appkit::kLeakCheckSuppressions; }
//   extern "C" const char* __lsan_default_options() { return appkit::kLeakCheckOptions; }
//
// The leak check does not print the table of the suppressions it used: a process that ends before
// its font tables are in place (a room stopped while it starts) would write it on standard error,
// which for the host is the terminal of whoever started it.

namespace appkit {

inline constexpr char kLeakCheckSuppressions[] = "leak:libfontconfig.so\n";
inline constexpr char kLeakCheckOptions[] = "print_suppressions=0";

}  // namespace appkit
