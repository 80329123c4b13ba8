#pragma once

#include <string>

namespace Kit {

// The common framework's 8-bit text: UTF-8 in a standard string.
template <typename T>
using CStringT = std::basic_string<T>;
using CString = CStringT<char>;

}  // namespace Kit
