#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::sim {

// The web service's AES-256 cipher, as paired controllers implement it too: AES-256-CBC with PKCS#7
// padding, the 256-bit key is SHA-256 of the key text, the 128-bit initialisation vector is the
// first 16 bytes of SHA-256 of the vector text. Input and output are byte strings of any content.
// No value when the cipher fails (a decryption whose padding does not check out included).
std::optional<std::string> aes256CbcEncrypt(std::string_view plain, std::string_view keyText, std::string_view ivText);
std::optional<std::string> aes256CbcDecrypt(std::string_view cipher, std::string_view keyText, std::string_view ivText);

}  // namespace engine::sim
