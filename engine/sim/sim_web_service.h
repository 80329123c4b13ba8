#pragma once

#include "engine/api/web_service_api.h"

namespace engine::sim {

// The web-service API of the simulated engine: the AES-256 cipher of engine/sim/aes_cipher.h.
class SimWebService : public IMXWebServiceAPI, public IDovaCryptoUtil {
 public:
  IDovaCryptoUtil* GetCryptoUtil() override { return this; }
  bool AES256Encrypt(const std::string& input, const Kit::CSensitiveString& key, const Kit::CSensitiveString& iv,
                     std::string& output, int32_t reserved) override;
  bool AES256Decrypt(const std::string& input, const Kit::CSensitiveString& key, const Kit::CSensitiveString& iv,
                     std::string& output, int32_t reserved) override;
};

}  // namespace engine::sim
