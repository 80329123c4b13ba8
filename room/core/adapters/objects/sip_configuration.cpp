/*
 * Compares, copies, resets and logs the SIP account, its registration status and its cloud line.
 * The change tests are layered: isSIPPhoneConfigChanged compares the account fields,
 * isRegConfigChanged adds the presence and type of the cloud line, and isSIPConfigChanged and
 * isPBXConfigChanged each widen that by one more check. A null configuration is caught in the
 * innermost test, whose true answer stops the outer ones before they dereference it. The inherited
 * registration status takes no part in these change tests.
 */
#include "room/core/adapters/objects/sip_configuration.h"

#include <cstdio>

#include "room/core/log_helper.h"

namespace {

// A text as the log shows it, "(null)" when absent.
std::string shown(const std::optional<std::string>& text) { return text ? *text : std::string("(null)"); }

// Shared by the cloud line's log line: "  label: this => other\n".
void appendPair(std::string& line, const char* label, const std::string& mine, const std::string& theirs) {
  // The label brings its own colon and padding; the text grows in the caller's string so that the
  // whole comparison becomes a single log entry.
  line += label;
  line += mine;
  line += " => ";
  line += theirs;
  line += "\n";
}

}  // namespace

bool JRPBXNumber::isEqual(const JRPBXNumber* other) const {
  if (!other) return false;
  if (other == this) return true;
  return name == other->name && number == other->number;
}

bool JRCloudPbxInfo::isEqual(const JRCloudPbxInfo* other) const {
  if (!other) return false;
  // Written before anything is compared, so equal lines are logged too. A difference in the links,
  // the country name or the cloud type returns false without being visible in this entry.
  std::string line = "-[JRCloudPbxInfo isEqual:] [jr_register] cloud pbx info:\n";
  appendPair(line, "maincompany num: ", shown(mainCompanyNumber), shown(other->mainCompanyNumber));
  appendPair(line, "  extension num: ", shown(extension), shown(other->extension));
  appendPair(line, "   country code: ", shown(countryCode), shown(other->countryCode));
  appendPair(line, "      area code: ", shown(areaCode), shown(other->areaCode));
  appendPair(line, "directnum count: ", std::to_string(directNumber.size()),
             std::to_string(other->directNumber.size()));
  appendPair(line, " callerid count: ", std::to_string(callerId.size()), std::to_string(other->callerId.size()));
  JPLogHelperImp::infoLog(line.c_str());

  // These are optional texts, so an absent value differs from an empty one: no extension against
  // "" makes the lines unequal.
  if (hvSettingsLink != other->hvSettingsLink || voiceMailLink != other->voiceMailLink ||
      mainCompanyNumber != other->mainCompanyNumber || extension != other->extension ||
      countryCode != other->countryCode || countryName != other->countryName || areaCode != other->areaCode) {
    return false;
  }
  if (cloudType != other->cloudType) return false;
  // Order counts: the same direct numbers listed in another sequence are unequal.
  if (directNumber != other->directNumber) return false;
  // The sizes must match before the loop, which indexes the other list by this list's range.
  if (callerId.size() != other->callerId.size()) return false;
  for (size_t i = 0; i < callerId.size(); ++i) {
    const JRPBXNumber* mine = callerId[i].get();
    const JRPBXNumber* theirs = other->callerId[i].get();
    // The entries are shared pointers, so content decides, not identity. This shortcut also covers
    // two null entries; after it, a null on this side is caught below and a null on the other side
    // by JRPBXNumber::isEqual.
    if (mine == theirs) continue;
    if (!mine || !mine->isEqual(theirs)) return false;
  }
  return true;
}

// The constructor relies on this too. Called on a JRSIPConfiguration, it clears only the status
// part and leaves the account as it was.
void JRSIPRegStatus::reset() {
  status = 0;
  respCode = -1;
  respDescription.clear();
}

// Given a whole JRSIPConfiguration, this still takes only its three status values, so a status can
// be carried over without touching the account.
void JRSIPRegStatus::assign(const JRSIPRegStatus* other) {
  if (!other) return;
  status = other->status;
  respCode = other->respCode;
  respDescription = other->respDescription;
}

bool JRSIPRegStatus::isEqual(const JRSIPRegStatus* other) const {
  return other && status == other->status && respCode == other->respCode && respDescription == other->respDescription;
}

bool JRSIPConfiguration::isSIPCallEnabled() const {
  constexpr const char* kMethod = "-[JRSIPConfiguration isSIPCallEnabled]";
  // The rows are checked in this order and the first empty one ends the check, so later fields are
  // then not logged. The values are held by reference, which avoids copying the members.
  const struct {
    const char* name;
    const std::string& value;
    const char* invalid;
  } fields[] = {
      {"self.regServerAddress", regServerAddress, "%s regServerAddress is invalid"},
      {"self.userName", userName, "%s userName is invalid"},
      {"self.authName", authName, "%s authName is invalid"},
  };
  char line[256];
  for (const auto& field : fields) {
    if (field.value.empty()) {
      // The row's text is itself the format, so each row needs exactly one %s for the method name.
      std::snprintf(line, sizeof line, field.invalid, kMethod);
      JPLogHelperImp::infoLog(line);
      return false;
    }
    // Only the method and field names go into the fixed buffer; the value is handed over
    // separately, so its length does not matter here.
    std::snprintf(line, sizeof line, "%s, %s=", kMethod, field.name);
    JPLogHelperImp::infoLogWithString(line, field.value);
  }
  return true;
}

// Looser than isSIPCallEnabled: a proxy alone is enough here, while that method would answer
// false.
bool JRSIPConfiguration::isCloudPbxActive() const {
  return !userName.empty() || !authName.empty() || !proxy.empty() || !regServerAddress.empty();
}

bool JRSIPConfiguration::isSIPPhoneConfigChanged(const JRSIPConfiguration* other) const {
  // The wider tests depend on this answer for null. The touch-tone type and the cloud line are
  // left to them.
  if (!other) return true;
  return regServerAddress != other->regServerAddress || userName != other->userName ||
         userPassword.view() != other->userPassword.view() || authName != other->authName ||
         userDisplayName != other->userDisplayName || domain != other->domain || proxy != other->proxy ||
         protocol != other->protocol || registrationExpiry != other->registrationExpiry;
}

bool JRSIPConfiguration::isRegConfigChanged(const JRSIPConfiguration* other) const {
  // Has to stay first: once it has returned false, other is known to be non-null and can be
  // dereferenced below.
  if (isSIPPhoneConfigChanged(other)) return true;
  const bool mine = cloudPbxInfo != nullptr;
  const bool theirs = other->cloudPbxInfo != nullptr;
  if (mine != theirs) return true;
  if (!mine) return false;
  // Both lines exist at this point. Only the type is compared, so a new extension on the same type
  // of line is no change here but is one in isPBXConfigChanged.
  return cloudPbxInfo->cloudType != other->cloudPbxInfo->cloudType;
}

bool JRSIPConfiguration::isSIPConfigChanged(const JRSIPConfiguration* other) const {
  return isRegConfigChanged(other) || isDtmfTypeChanged(other);
}

bool JRSIPConfiguration::isPBXConfigChanged(const JRSIPConfiguration* other) const {
  if (isRegConfigChanged(other)) return true;
  // Reached when both sides have a line of the same type or neither has one. With neither, the
  // result is true, so two identical accounts without a cloud line still report a change.
  return !(cloudPbxInfo && cloudPbxInfo->isEqual(other->cloudPbxInfo.get()));
}

bool JRSIPConfiguration::isDtmfTypeChanged(const JRSIPConfiguration* other) const {
  return !other || dtmfPayloadType != other->dtmfPayloadType;
}

void JRSIPConfiguration::printSipInfo() const {
  // Collected into one string for a single log call. The registration expiry, touch-tone type,
  // status and cloud line are not included.
  std::string line = "-[JRSIPConfiguration printSipInfo] [jr_register] sip info:\n";
  line += "userName: " + userName + "\n";
  line += "authName: " + authName + "\n";
  line += "serverAddress: " + regServerAddress + "\n";
  line += "userDisplayName: " + userDisplayName + "\n";
  line += "protocol: " + std::to_string(protocol) + "\n";
  line += "proxy: " + proxy + "\n";
  line += "domain: " + domain + "\n";
  JPLogHelperImp::infoLog(line.c_str());
}
