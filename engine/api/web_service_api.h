#pragma once

// The engine's web-service API, published as "voduzo.class.IMXWebServiceAPI" by the module
// "com.Dovuvi.module.WebService". The room looks it up afresh at every use.

#include <cstdint>
#include <string>

#include "platform/commonkit/cstring.h"
#include "platform/commonkit/sensitive_string.h"

namespace MX_webservice {
class IDovaDataSync;
}

// The web service's cipher: AES-256-CBC with PKCS#7 padding. The 256-bit key is the SHA-256 of the
// key text; the 128-bit initialisation vector is the first 16 bytes of the SHA-256 of the vector
// text. Paired controllers use the same rule (docs/protocols.md).
class IDovaCryptoUtil {
 public:
  virtual ~IDovaCryptoUtil() = default;
  // Input and output are byte strings of any content; true on success.
  virtual bool AES256Encrypt(const std::string& input, const Kit::CSensitiveString& key,
                             const Kit::CSensitiveString& iv, std::string& output, int32_t reserved) = 0;
  virtual bool AES256Decrypt(const std::string& input, const Kit::CSensitiveString& key,
                             const Kit::CSensitiveString& iv, std::string& output, int32_t reserved) = 0;
};

class IMXWebServiceAPI {
 public:
  virtual ~IMXWebServiceAPI() = default;
  virtual IDovaCryptoUtil* GetCryptoUtil() = 0;
  // The data sync (web_data_sync_api.h); null when the service has none.
  virtual MX_webservice::IDovaDataSync* GetDataSync() { return nullptr; }
};
