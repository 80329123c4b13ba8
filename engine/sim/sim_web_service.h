#pragma once

#include "engine/api/web_service_api.h"
#include "engine/sim/sim_data_sync.h"

namespace engine::sim {

// The web-service API of the simulated engine: the AES-256 cipher of engine/sim/aes_cipher.h and the
// web portal's data items (sim_data_sync.h).
class SimWebService : public IMXWebServiceAPI, public IDovaCryptoUtil {
 public:
  IDovaCryptoUtil* GetCryptoUtil() override { return this; }
  MX_webservice::IDovaDataSync* GetDataSync() override { return &dataSync_; }
  SimDataSync& dataSync() { return dataSync_; }
  bool AES256Encrypt(const std::string& input, const Kit::CSensitiveString& key, const Kit::CSensitiveString& iv,
                     std::string& output, int32_t reserved) override;
  bool AES256Decrypt(const std::string& input, const Kit::CSensitiveString& key, const Kit::CSensitiveString& iv,
                     std::string& output, int32_t reserved) override;

 private:
  SimDataSync dataSync_;
};

}  // namespace engine::sim
