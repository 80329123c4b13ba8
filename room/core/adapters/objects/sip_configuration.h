#pragma once

// The room phone's SIP account, its registration status and, for a cloud telephone line, the line's
// numbers: four value classes with construction, copying, comparison and one log dump. The telephony
// subsystem's registrars own the configuration in force and decide from the comparisons whether to
// register again; the web-settings adapter builds new configurations from web data and reports the
// status to the web portal.
//
//   auto fresh = JPPTAppInterfaceAdapter::sharedUserProfileInstance()->getWebSIPConfiguration();
//   if (fresh->isRegConfigChanged(current.get())) { ... register again ... }
//
// The password travels in a sensitive string and is never written to a log: printSipInfo leaves it
// out. Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"

// One caller id of a cloud telephone line.
class JRPBXNumber {
 public:
  std::optional<std::string> name;
  std::optional<std::string> number;

  // Same name and same number (two absent names or numbers count as equal).
  bool isEqual(const JRPBXNumber* other) const;
};

// The cloud telephone line of the room's user, as the web portal configured it.
class JRCloudPbxInfo {
 public:
  std::optional<std::string> hvSettingsLink;
  std::optional<std::string> voiceMailLink;
  std::optional<std::string> mainCompanyNumber;
  std::optional<std::string> extension;
  std::optional<std::string> countryCode;
  std::optional<std::string> countryName;
  std::optional<std::string> areaCode;
  int64_t cloudType = -1;
  std::vector<std::string> directNumber;
  std::vector<std::shared_ptr<JRPBXNumber>> callerId;
  // The numbers formatted for display; they take no part in comparisons.
  std::optional<std::string> mainCompanyNumberFormat;
  std::vector<std::string> directNumberFormat;

  // Logs both lines' main numbers, extensions, country and area codes and list counts, then compares
  // links, numbers, codes, names, the cloud type, the direct numbers and the caller ids, in that
  // order. NO for null.
  bool isEqual(const JRCloudPbxInfo* other) const;
};

// The status of one registration, in the SIP service status values: 0 idle, 4 registering,
// 5 registration failed, 6 registered, 10 ringing, 20 calling out, 50 in a call.
class JRSIPRegStatus {
 public:
  JRSIPRegStatus() { reset(); }
  virtual ~JRSIPRegStatus() = default;
  JRSIPRegStatus(const JRSIPRegStatus&) = default;
  JRSIPRegStatus& operator=(const JRSIPRegStatus&) = default;

  int32_t status = 0;
  int32_t respCode = -1;
  std::string respDescription;

  // Status 0, response code -1, empty response text.
  void reset();
  // Copies the three values from other; null changes nothing.
  void assign(const JRSIPRegStatus* other);
  // Same status, response code and response text (a configuration compares only these too).
  bool isEqual(const JRSIPRegStatus* other) const;
};

// One SIP account and, through its base, its current status. Texts start empty, never absent.
class JRSIPConfiguration : public JRSIPRegStatus {
 public:
  std::string regServerAddress;
  std::string userName;
  Kit::CSensitiveString userPassword;
  std::string authName;
  std::string userDisplayName;
  std::string domain;
  std::string proxy;
  int32_t protocol = 0;
  int32_t registrationExpiry = 60;
  int32_t dtmfPayloadType = 101;
  // Present only for a cloud telephone line.
  std::shared_ptr<JRCloudPbxInfo> cloudPbxInfo;

  // Server address, user name and authentication name are all set (each value logged as it is
  // accepted; the first empty one logged as invalid).
  bool isSIPCallEnabled() const;
  bool isSIPPhoneActive() const { return isSIPCallEnabled(); }
  // Any one of user name, authentication name, proxy or server address is set.
  bool isCloudPbxActive() const;

  // Each comparison answers YES ("changed") when other is null.
  // The account itself: server, user, password, authentication name, display name, domain, proxy,
  // protocol or registration expiry.
  bool isSIPPhoneConfigChanged(const JRSIPConfiguration* other) const;
  // The account, or whether and which kind of cloud telephone line it has.
  bool isRegConfigChanged(const JRSIPConfiguration* other) const;
  // The account or the touch-tone payload type.
  bool isSIPConfigChanged(const JRSIPConfiguration* other) const;
  // The account, or any of the cloud line's data (no data of its own counts as changed).
  bool isPBXConfigChanged(const JRSIPConfiguration* other) const;
  bool isDtmfTypeChanged(const JRSIPConfiguration* other) const;

  // One line with the account, the password left out.
  void printSipInfo() const;
};
