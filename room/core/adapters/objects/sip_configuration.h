#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"

// One number of the cloud telephone system, with the name shown for it.
class JRPBXNumber {
 public:
  std::optional<std::string> name;
  std::optional<std::string> number;
};

// The account's cloud telephone system as the web portal configured it.
class JRCloudPbxInfo {
 public:
  std::optional<std::string> hvSettingsLink;
  std::optional<std::string> voiceMailLink;
  std::optional<std::string> mainCompanyNumber;
  std::optional<std::string> extension;
  std::optional<std::string> countryCode;
  std::optional<std::string> countryName;
  std::optional<std::string> areaCode;
  int32_t cloudType = 0;
  std::vector<std::string> directNumber;
  std::vector<std::shared_ptr<JRPBXNumber>> callerId;
};

// The room phone's registration state: what the telephony subsystem reports to the web portal.
class JRSIPRegStatus {
 public:
  virtual ~JRSIPRegStatus() = default;
  int32_t status = 0;
  int32_t respCode = 0;
  std::optional<std::string> respDescription;
};

// The room phone's SIP account (from the web portal) and its registration state. The telephony
// subsystem owns the object; the engine bridge fills it from the user profile and reports it.
class JRSIPConfiguration : public JRSIPRegStatus {
 public:
  std::optional<std::string> userName;
  std::optional<std::string> domain;
  std::optional<Kit::CSensitiveString> userPassword;
  std::optional<std::string> authName;
  std::optional<std::string> regServerAddress;
  std::optional<std::string> proxy;
  int32_t protocol = 0;
  int32_t registrationExpiry = 0;
  int32_t dtmfPayloadType = 0;
  std::optional<std::string> userDisplayName;
  std::shared_ptr<JRCloudPbxInfo> cloudPbxInfo;
};
