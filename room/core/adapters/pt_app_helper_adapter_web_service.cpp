// The room-application facade: web-service reports, room information, downloads and the AES cipher.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/api/engine_records.h"
#include "engine/api/pt_app_api.h"
#include "engine/api/web_service_api.h"
#include "platform/commonkit/message_queue.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/objects/remote_meeting_request.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;
using room::adapters::toEngineList;

namespace {

// The first argument of the engine's device-information report.
constexpr int32_t kDeviceInfoKind = 1;
constexpr int32_t kAutomationControllerAppType = 3;
constexpr const char* kAutomationControllerName = "Automation Controller";
// The fuller list already contains the camera key, so one full request also covers what the short
// one asks for. The keys are joined by commas without spaces.
constexpr const char* kFullWebSettingKeys = "CameraConfigList,calendar_parse_json_template,room_template_info";
constexpr const char* kCameraWebSettingKeys = "CameraConfigList";
// The value type that sends an alert's third element to intValue; batchReportDovaAlerts() stores
// the value as text for any other type.
constexpr int32_t kAlertValueInteger = 1;

// Text is read as base 10 up to the first character that is not a digit: "42" gives 42, "12ab"
// gives 12 and "abc" gives 0. Text beyond the 64-bit range is clamped to the nearest limit.
int64_t integerValueOf(const platform::Value& value) {
  if (value.isString()) return std::strtoll(value.asString().c_str(), nullptr, 10);
  return value.asInt();
}

// Numbers pass through asInt(), so the text has no fraction part. Kinds not tested here, such as a
// list, give an empty string.
std::string textValueOf(const platform::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isBool()) return value.asBool() ? "1" : "0";
  if (value.isNumber()) return std::to_string(value.asInt());
  return {};
}

enum class Cipher { Encrypt, Decrypt };

// Both AES entry points end here, so their input checks and failure handling stay the same. No
// value means that an argument was refused, the crypto object could not be reached or the engine
// reported failure; callers should test the optional, not whether the text is empty.
std::optional<std::string> runCipher(Cipher direction, const void* bytes, int32_t length, const char* key,
                                     const char* iv) {
  // These tests must come before the conversions below: a length of -1 cast to size_t would become
  // a huge count, and strlen on a null key or IV is undefined.
  if (!bytes || length < 1 || !key || !iv) return std::nullopt;
  IMXWebServiceAPI* web = JPPTAppHelperAdapter::getWebServiceAPI();
  IDovaCryptoUtil* crypto = web ? web->GetCryptoUtil() : nullptr;
  if (!crypto) return std::nullopt;
  // The explicit length keeps zero bytes inside the input. The key and the IV are measured with
  // strlen instead, so they must be zero-terminated and end at their first zero byte.
  const std::string input(static_cast<const char*>(bytes), static_cast<size_t>(length));
  const Kit::CSensitiveString keyText(key, std::strlen(key));
  const Kit::CSensitiveString ivText(iv, std::strlen(iv));
  std::string output;
  const bool ok = direction == Cipher::Encrypt ? crypto->AES256Encrypt(input, keyText, ivText, output, 0)
                                               : crypto->AES256Decrypt(input, keyText, ivText, output, 0);
  // Whatever the engine left in output is dropped on failure, so a partial result never reaches
  // the caller.
  if (!ok) return std::nullopt;
  return output;
}

// The part of a remote-control response that every form shares, or nothing when there is no engine
// or no request id (logged).
std::optional<MX_webservice::RemoteControlResponse_s> remoteControlResponse(IMXPTAppAPI* api, const char* method,
                                                                            const std::string& requestID,
                                                                            int32_t resCode, const std::string& resMsg,
                                                                            int32_t errorCode) {
  if (!api) return std::nullopt;
  if (requestID.empty()) {
    JPLogHelperImp::infoLog((std::string(method) + " request id is empty").c_str());
    return std::nullopt;
  }
  JPLogHelperImp::infoLogWithString((std::string(method) + ", requestID=").c_str(), requestID);
  MX_webservice::RemoteControlResponse_s response;
  response.requestId = requestID;
  response.resultCode = resCode;
  // The error code is marked present even when it is 0, whereas the message is marked present just
  // when there is text for it.
  response.has_errorCode = true;
  response.errorCode = errorCode;
  if (!resMsg.empty()) {
    response.has_message = true;
    response.message = resMsg;
  }
  return response;
}

}  // namespace

// --- Room information ---

bool JPPTAppHelperAdapter::updateDovaRoomsDeviceInfos() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  // The room device object fills the device part of the record; when it cannot, nothing is sent.
  MX_webservice::JRInfos infos;
  // False here can mean a missing host or a host that could not fill the record; the engine is not
  // called in either case.
  if (!host_ || !host_->fillWebDeviceInfos(infos)) return false;
  return api->UpdateRoomInfos(infos);
}

// Sends a record in which this method sets nothing but the profile. An empty profile is still
// marked present, so it goes out as an empty value rather than as a missing one.
bool JPPTAppHelperAdapter::updateDovaRoomsProfileInfos(const std::string& profile) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  MX_webservice::JRInfos infos;
  infos.has_roomProfile = true;
  infos.roomProfile = toEngine(profile);
  return api->UpdateRoomInfos(infos);
}

// Reports one changed option as a single entry in the changedBits list. Field and bit are
// forwarded as given, without a range check, so the caller must supply the numbering the web
// service expects.
bool JPPTAppHelperAdapter::updateWebOptionWithField(int32_t field, int64_t changedBit, bool value) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  MX_webservice::JRInfos infos;
  MX_webservice::ChangedBits_s bits;
  bits.field = field;
  bits.bit = changedBit;
  bits.value = value;
  infos.changedBits.push_back(bits);
  return api->UpdateRoomInfos(infos);
}

// Adds one count entry for the given meeting. The count is forwarded unchanged, so 0 faces is
// reported as a result and not treated as missing.
bool JPPTAppHelperAdapter::notifyWebComputeFaceCountResults(const std::string& meetingID, int32_t faceCount) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  MX_webservice::JRInfos infos;
  MX_webservice::JRMeetingPeopleCount count;
  count.meetingId = toEngine(meetingID);
  count.count = faceCount;
  infos.peopleCounts.push_back(count);
  return api->UpdateRoomInfos(infos);
}

// Text settings are sent when they hold something, but the numeric ones are sent every time. A
// receiver can therefore tell an unset proxy from a given one, while a status of 0 still arrives
// as 0.
bool JPPTAppHelperAdapter::notifyWebSipStatus(const JRSIPConfiguration& configuration) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  MX_webservice::JRInfos infos;
  infos.has_sip = true;
  // This has to be a reference: the assignments below must land in infos, which is the record that
  // gets sent, and a copy would lose them.
  MX_webservice::SipPhoneIntegration_s& sip = infos.sip;
  // The field and its presence flag change together; empty text leaves both as they were.
  auto copyText = [](const std::string& text, bool& flag, Kit::CString& field) {
    if (!text.empty()) {
      field = text;
      flag = true;
    }
  };
  copyText(configuration.authName, sip.has_authName, sip.authName);
  copyText(configuration.userName, sip.has_userName, sip.userName);
  // The password is the room's secret: the status report says how the account fares, never how it
  // signs in.
  copyText(configuration.regServerAddress, sip.has_regServerAddress, sip.regServerAddress);
  copyText(configuration.proxy, sip.has_proxy, sip.proxy);
  copyText(configuration.domain, sip.has_domain, sip.domain);
  copyText(configuration.respDescription, sip.has_respDescription, sip.respDescription);
  // There is no "unset" value for these numbers, so each is flagged without a test.
  sip.protocol = configuration.protocol;
  sip.has_protocol = true;
  sip.registrationExpiry = configuration.registrationExpiry;
  sip.has_registrationExpiry = true;
  sip.dtmfPayloadType = configuration.dtmfPayloadType;
  sip.has_dtmfPayloadType = true;
  sip.status = configuration.status;
  sip.has_status = true;
  sip.respCode = configuration.respCode;
  sip.has_respCode = true;
  return api->UpdateRoomInfos(infos);
}

// --- Device information ---

bool JPPTAppHelperAdapter::sendJRDeviceInfo() const {
  JPLogHelperImp::infoLog("-[JPPTAppHelperAdapter sendJRDeviceInfo] ");
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  MX_webservice::JRDeviceInfo_s info;
  // Without a host the record still goes out with its default contents, unlike
  // updateDovaRoomsDeviceInfos(), which then sends nothing.
  if (host_) host_->fillDeviceInfo(info);
  api->SendDeviceInfo(kDeviceInfoKind, info);
  // True means that an engine was there to take the report; it says nothing about delivery.
  return true;
}

bool JPPTAppHelperAdapter::notifyWebPrivacyAccepted() const {
  IMXPTAppAPI* api = getptAppHelper();
  // The && keeps the call from running on a null engine pointer and turns that case into false.
  return api && api->NotifyWebPrivacyAccepted();
}

// Describes the controller rather than the room device, so the host is not asked to fill anything.
// The name and app type are fixed, deviceInfo travels in the appVersion field, and true means just
// that the report was handed to the engine.
bool JPPTAppHelperAdapter::notifyWebAutomationControllerDeviceInfo(const std::string& deviceInfo,
                                                                   const std::string& deviceOS) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  MX_webservice::JRDeviceInfo_s info;
  info.has_deviceName = true;
  info.deviceName = kAutomationControllerName;
  info.has_os = true;
  info.os = toEngine(deviceOS);
  info.has_appVersion = true;
  info.appVersion = toEngine(deviceInfo);
  info.has_appType = true;
  info.appType = kAutomationControllerAppType;
  api->SendDeviceInfo(kDeviceInfoKind, info);
  return true;
}

// --- Health alerts ---

void JPPTAppHelperAdapter::logDovaAlertStatusName(int32_t key, int32_t value, int32_t appType,
                                                  const std::string& deviceId) const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->LogAlertStatus(key, value, appType, toEngine(deviceId));
}

// An event has no app type or device of its own, so -1 and an empty id fill those two arguments of
// the call that logDovaAlertStatusName() also uses.
void JPPTAppHelperAdapter::logDovaAlertEventName(int32_t key, int32_t value) const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->LogAlertStatus(key, value, -1, "");
}

// Text values need a separate engine call; -1 and the empty id fill the same places as in
// logDovaAlertEventName().
void JPPTAppHelperAdapter::logDovaAlertStatusNameStringValue(int32_t key, const std::string& value) const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->LogAlertStatusText(key, toEngine(value), -1, "");
}

// Each alert is a list of key, value type and value. For example, [7, 1, "42"] becomes key 7 with
// intValue 42, while [7, 2, true] becomes key 7 with textValue "1". A malformed alert is logged
// and skipped without stopping the rest, and if none is left the engine still gets an empty batch.
void JPPTAppHelperAdapter::batchReportDovaAlerts(const platform::List& alerts) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return;
  std::vector<MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem> items;
  for (const auto& element : alerts) {
    // The list test must come first, since asList() is meant for lists; the exact size of three
    // makes the indexes 0 to 2 below valid.
    if (!element.isList() || element.asList().size() != 3) {
      JPLogHelperImp::infoLog("-[JPPTAppHelperAdapter batchReportDovaAlerts:] error, invalid dova alert item.");
      continue;
    }
    const platform::List& triple = element.asList();
    MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem item;
    // Going through integerValueOf() lets the key and the type arrive either as numbers or as
    // numerals in text.
    item.key = static_cast<int32_t>(integerValueOf(triple[0]));
    item.valueType = static_cast<int32_t>(integerValueOf(triple[1]));
    // The type decides which one of the two value fields is filled; the other keeps its default.
    if (item.valueType == kAlertValueInteger) {
      item.intValue = static_cast<int32_t>(integerValueOf(triple[2]));
    } else {
      item.textValue = textValueOf(triple[2]);
    }
    // The item is moved into the batch, so it must not be read after this line.
    items.push_back(std::move(item));
  }
  JPLogHelperImp::infoLogWithInt("-[JPPTAppHelperAdapter batchReportDovaAlerts:], vecAlerts.size()=",
                                 static_cast<int64_t>(items.size()));
  api->BatchReportAlerts(items);
}

// --- Reports and e-mail ---

bool JPPTAppHelperAdapter::sendDovaEmail(const std::string& email, const std::string& toName,
                                         const std::string& subject, const std::string& content,
                                         const std::vector<std::string>& attachments) const {
  JPLogHelperImp::infoLogWithString("[JPPTAppHelperAdapter sendDovaEmail], email = ", email);
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  // The engine call needs a string for its last argument; this method has no way to return it, so
  // the content is dropped. sendReport() does hand its request id back.
  Kit::CString unused;
  return api->SendEmail(toEngine(email), toEngine(toName), toEngine(subject), toEngine(content),
                        toEngineList(attachments), unused);
}

// requestID may be null when the caller does not need the id. Without an engine the method returns
// before touching *requestID, so an earlier value stays there; otherwise it is written whether the
// result is true or false.
bool JPPTAppHelperAdapter::sendReport(const std::string& email, const std::string& toName, const std::string& subject,
                                      const std::string& content, const std::string& caseID,
                                      const std::vector<std::string>& attachments,
                                      std::optional<std::string>* requestID) const {
  JPLogHelperImp::infoLogWithString("[JPPTAppHelperAdapter sendReport], email = ", email);
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  MX_webservice::IMXWebServiceLogAPI::IssueDetails_s details;
  details.caseId = toEngine(caseID);
  details.email = toEngine(email);
  details.name = toEngine(toName);
  details.subject = toEngine(subject);
  details.content = toEngine(content);
  details.attachments = toEngineList(attachments);
  Kit::CString request;
  // The call fills request, so the log line and the copy to the caller have to come after it.
  const bool result = api->SendReport(details, request);
  JPLogHelperImp::infoLog(("-[JPPTAppHelperAdapter sendReport:toName:subject:content:caseID:attachement:requestID:] "
                           "strReq is " +
                           request + ", result is " + std::to_string(result ? 1 : 0))
                              .c_str());
  if (requestID) *requestID = fromEngine(request);
  return result;
}

// --- Remote-control responses ---

void JPPTAppHelperAdapter::sendRemoteControlResponse(const std::string& requestID, const std::string& meetingNumber,
                                                     int32_t resCode, const std::string& resMsg,
                                                     int32_t errorCode) const {
  IMXPTAppAPI* api = getptAppHelper();
  auto response = remoteControlResponse(
      api, "-[JPPTAppHelperAdapter sendRemoteControlResponse:meetingNumber:resCode:resMsg:errorCode:]", requestID,
      resCode, resMsg, errorCode);
  // A response exists just when api was not null, so the send at the end needs no second engine
  // check.
  if (!response) return;
  // With an empty number the meeting part stays unmarked and the response carries just the result,
  // error code and message.
  if (!meetingNumber.empty()) {
    response->has_meeting = true;
    response->has_meetingNumber = true;
    response->meetingNumber = meetingNumber;
  }
  api->SendRemoteControlResponse(*response);
}

// Variant that describes a whole meeting. A null request is allowed and sends the shared part
// alone; with a request the meeting is marked present even if its texts are all empty.
void JPPTAppHelperAdapter::sendRemoteControlResponseRemoteMeetingRequest(const std::string& requestID,
                                                                         const JRRemoteMeetingRequest* request,
                                                                         int32_t resCode, const std::string& resMsg,
                                                                         int32_t errorCode) const {
  IMXPTAppAPI* api = getptAppHelper();
  auto response = remoteControlResponse(
      api, "-[JPPTAppHelperAdapter sendRemoteControlResponse:remoteMeetingRequest:resCode:resMsg:errorCode:]",
      requestID, resCode, resMsg, errorCode);
  if (!response) return;
  if (request) {
    response->has_meeting = true;
    // A missing optional and an empty string are treated alike: the flag stays clear and the field
    // is not written.
    auto copyText = [](const std::optional<std::string>& text, bool& flag, Kit::CString& field) {
      if (text && !text->empty()) {
        field = *text;
        flag = true;
      }
    };
    copyText(request->meetingName, response->has_meetingName, response->meetingName);
    copyText(request->meetingNumber, response->has_meetingNumber, response->meetingNumber);
    copyText(request->meetingPassword, response->has_meetingPassword, response->meetingPassword);
    // Start time, duration and options are marked present without a test, so a 0 in the request is
    // sent as 0.
    response->has_startTime = true;
    response->startTime = request->startTime;
    response->has_duration = true;
    response->duration = request->duration;
    response->has_options = true;
    response->options = request->options;
  }
  api->SendRemoteControlResponse(*response);
}

// --- Digital-signage downloads ---

std::string JPPTAppHelperAdapter::downloadDigitalSignage(const std::string& url, const std::string& localPath,
                                                         bool addSuffix, bool addJAK) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return {};
  MX_webservice::FS_DownloadFromFileServerParams_s params;
  params.url = toEngine(url);
  params.localPath = toEngine(localPath);
  // The engine record holds these switches as integers, hence the explicit 1 and 0.
  params.addSuffix = addSuffix ? 1 : 0;
  params.addJAK = addJAK ? 1 : 0;
  Kit::CString requestId;
  // The engine writes the id of the new download into requestId. The caller should keep the
  // returned text, since cancelDownloadDigitalSignage() needs it to name the download; an empty
  // result is also what a missing engine gives.
  api->DownloadFromFileServer(requestId, params);
  JPLogHelperImp::infoLog(
      ("-[JPPTAppHelperAdapter downloadDigitalSignage:localPath:addSuffix:addJAK:] localPath[" + localPath + "]")
          .c_str());
  return requestId;
}

// Expects the id that downloadDigitalSignage() returned. The id is not checked here, and the
// method gives no sign of whether a download was found.
void JPPTAppHelperAdapter::cancelDownloadDigitalSignage(const std::string& requestID) const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return;
  api->CancelDownloadFromFileServer(toEngine(requestID));
  JPLogHelperImp::infoLog(
      ("-[JPPTAppHelperAdapter cancelDownloadDigitalSignage:] cancel download:[" + requestID + "]").c_str());
}

// No value is returned when there is no engine; otherwise secretFromEngine() decides what the
// caller gets. The text stays in the sensitive string type instead of passing through a plain
// std::string.
std::optional<Kit::CSensitiveString> JPPTAppHelperAdapter::getDigitalSignageJak() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return std::nullopt;
  Kit::CSensitiveString jak;
  api->GetDigitalSignageJak(jak);
  // The local is moved from here and must not be used afterwards.
  return room::adapters::secretFromEngine(std::move(jak));
}

// --- Web settings and server ---

void JPPTAppHelperAdapter::getWebJRSettings(const std::string& keys) const {
  JPLogHelperImp::infoLog("-[JPPTAppHelperAdapter getWebJRSettings:] ");
  // This just issues the request: nothing is returned, and without an engine it is dropped
  // silently.
  if (IMXPTAppAPI* api = getptAppHelper()) api->GetWebJRSettings(toEngine(keys));
}

void JPPTAppHelperAdapter::getWebOpJRSettings(bool fullRequest) const {
  JPLogHelperImp::infoLog("-[JPPTAppHelperAdapter getWebOpJRSettings:] ");
  // Both key lists go through getWebJRSettings(), so either choice writes that method's log line
  // as well.
  getWebJRSettings(fullRequest ? kFullWebSettingKeys : kCameraWebSettingKeys);
}

void JPPTAppHelperAdapter::peekWebServerVersion() const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->PeekWebServerVersion();
}

// --- AES cipher and web-service API ---

std::optional<std::string> JPPTAppHelperAdapter::aes256Encode1(const void* bytes, int32_t length, const char* key,
                                                               const char* iv) const {
  return runCipher(Cipher::Encrypt, bytes, length, key, iv);
}

// Takes raw bytes with their length, and needs the same key and IV that were used for encoding.
// Bad arguments and engine failure both come back as no value.
std::optional<std::string> JPPTAppHelperAdapter::aes256Decode(const void* bytes, int32_t length, const char* key,
                                                              const char* iv) const {
  return runCipher(Cipher::Decrypt, bytes, length, key, iv);
}

// Finds the web-service module through the message queue, then asks its client for the interface
// by class name. Nothing is cached, so a call made before the module is available returns null and
// a later one can succeed. Callers must test the result, as runCipher() does.
IMXWebServiceAPI* JPPTAppHelperAdapter::getWebServiceAPI() {
  Kit::IKitMessageQueueService* service = KitMQ_GetService();
  if (!service) return nullptr;
  Kit::IKitMessageQueueClient* client = service->GetClient(kWebServiceModuleName);
  if (!client) return nullptr;
  // static_cast makes no run-time check, so kWebServiceClassName must name the interface that
  // matches IMXWebServiceAPI. A null result stays null.
  return static_cast<IMXWebServiceAPI*>(client->QueryInterface(kWebServiceClassName));
}
