/*
 * Adapts the AES-256-CBC helpers to the web-service crypto interface, turning their optional-style
 * result into a bool and an output string; the trailing int32_t is ignored.
 */
#include "engine/sim/sim_web_service.h"

#include "engine/sim/aes_cipher.h"

namespace engine::sim {

bool SimWebService::AES256Encrypt(const std::string& input, const Kit::CSensitiveString& key,
                                  const Kit::CSensitiveString& iv, std::string& output, int32_t) {
  auto result = aes256CbcEncrypt(input, key.view(), iv.view());
  // Returns before output is touched, so a failed call leaves the caller's string as it was.
  if (!result) return false;
  output = std::move(*result);
  return true;
}

bool SimWebService::AES256Decrypt(const std::string& input, const Kit::CSensitiveString& key,
                                  const Kit::CSensitiveString& iv, std::string& output, int32_t) {
  auto result = aes256CbcDecrypt(input, key.view(), iv.view());
  if (!result) return false;
  output = std::move(*result);
  return true;
}

}  // namespace engine::sim
