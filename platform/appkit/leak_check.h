#pragma once

// Leak-check suppressions for the font libraries under the text: fontconfig keeps its font tables
// with pointers packed as offsets, which the address sanitizer's leak check takes for leaks. An
// executable that draws text defines the sanitizer's hook with them (a hook in a shared library is
// not seen); every test executable does (tests/support/leak_check_hook.cpp), and so does the host:
//
//   extern "C" const char* __lsan_default_suppressions() { return appkit::kLeakCheckSuppressions; }

namespace appkit {

inline constexpr char kLeakCheckSuppressions[] = "leak:libfontconfig.so\n";

}  // namespace appkit
