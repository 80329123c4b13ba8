#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 character that starts at text[i] (1 to 4 bytes; 1 for ASCII),
// with its code point in *codePoint when given; 0 when the bytes there are not one (a stray
// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, or a character cut off
// by the end of the text). Texts from peers are checked with it before they are logged or cut.
size_t utf8CharacterAt(std::string_view text, size_t i, uint32_t* codePoint = nullptr);

// How many characters the text holds as a person sees them typed: each well-formed UTF-8 character
// counts once, each byte that starts none counts once by itself.
size_t utf8CharacterCount(std::string_view text);

}  // namespace platform
