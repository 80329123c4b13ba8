/*
 * Receives the engine's callbacks in one process-wide object and passes them on, either to an
 * event wrapper for that family or straight to host_. The constructor creates the wrappers, and
 * the app-event and remote-management ones are also handed host_ with each call, which may be null
 * at that point. Forwarding checks its target first, so a callback with no target is dropped,
 * leaving at most its log line. A few callbacks reshape their data on the way: recording paths are
 * split, decoded and filtered, some empty strings become nullopt, and a missing template list
 * becomes an empty one. The country code comes from the environment, not from the engine.
 */
#include "room/core/pt_app_sink_wrapper.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>

#include <filesystem>

#include "platform/commonkit/logging.h"
#include "room/core/adapters/url_decoding.h"
#include "room/core/pt_app_sink_wrapper_host.h"
#include "room/core/wrappers/app_event_wrapper.h"
#include "room/core/wrappers/aux_event_wrapper.h"
#include "room/core/wrappers/favorite_event_wrapper.h"
#include "room/core/wrappers/im_event_wrapper.h"
#include "room/core/wrappers/ipc_event_wrapper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/core/wrappers/remote_management_sink_wrapper.h"
#include "room/core/wrappers/schedule_event_wrapper.h"
#include "room/notifications/room_app_notifications.h"

namespace {

// The one refresh failure code that NotifyJAKRefreshFailed turns into a sign-out notification.
constexpr int32_t kJAKRefreshSignOut = 1001;

}  // namespace

// Initialisation of a local static is thread-safe, so concurrent first callers get the same
// object. The constructor, and the wrapper constructors it runs, must not call back into
// getInstance(): re-entering the initialisation of the same static is undefined behaviour.
JPPTAppSinkWrapper* JPPTAppSinkWrapper::getInstance() {
  // Created once, while the engine sink is constructed during module start-up, and never released.
  static auto* instance = new JPPTAppSinkWrapper();
  return instance;
}

JPPTAppSinkWrapper::JPPTAppSinkWrapper()
    : appEventWrapper_(std::make_unique<JPPTSinkAppEventWrapper>()),
      imEventWrapper_(std::make_unique<JPPTSinkIMEventWrapper>()),
      ipcEventWrapper_(std::make_unique<JPPTSinkIPCEventWrapper>()),
      scheduleEventWrapper_(std::make_unique<JPPTSinkScheduleEventWrapper>()) {
  auxEventWrapper_ = std::make_unique<JPPTAuxEventWrapper>();
  favoriteEventWrapper_ = std::make_unique<JMPTSinkFavoriteEventWrapper>();
  remoteManagementWrapper_ = std::make_unique<JRPTRemoteManagementSinkWrapper>();
}

// Releases the wrappers in a fixed order, app events first and remote management last, whatever
// order the members are declared in. The object handed out by getInstance() is never deleted, so
// this does not run for it.
JPPTAppSinkWrapper::~JPPTAppSinkWrapper() {
  appEventWrapper_.reset();
  imEventWrapper_.reset();
  ipcEventWrapper_.reset();
  scheduleEventWrapper_.reset();
  auxEventWrapper_.reset();
  favoriteEventWrapper_.reset();
  remoteManagementWrapper_.reset();
}

void JPPTAppSinkWrapper::initPTLoader() {
  LOG_INFO_LINE << "JPPTSinkAppEventWrapper::initPTLoader()";
  if (host_) host_->initPTLoader();
}

void JPPTAppSinkWrapper::initModule() {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::initModule()";
  if (host_) host_->initModule();
}

void JPPTAppSinkWrapper::destroyUI() {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::destroyUI()";
  if (host_) host_->destroyUI();
}

void JPPTAppSinkWrapper::showUI(int32_t showFlag, int32_t uiType) {
  if (host_) host_->showPTUI(showFlag, uiType);
}

// Takes the territory part out of the POSIX locale setting, or returns an empty string if there is
// none. The letters keep the case they have in the variable, so callers that compare must
// normalise them, as getLocale() does.
std::string JPPTAppSinkWrapper::currentCountryCode() {
  const char* locale = nullptr;
  // The order is the POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. A
  // variable that is set but empty counts as unset and the next one is tried.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  if (!locale) return {};
  std::string text(locale);
  // language[_TERRITORY][.codeset][@modifier]
  auto underscore = text.find('_');
  // The first non-empty variable decides alone. With LC_ALL=C and LANG=en_US.UTF-8 the result is
  // empty, because "C" has no underscore and LANG is not consulted.
  if (underscore == std::string::npos) return {};
  // The territory ends at a codeset or modifier, whichever comes first. In "en_US.UTF-8" the
  // underscore is at 2 and the dot at 5, so two characters from position 3 give "US"; "de_DE" has
  // neither mark and the rest of the string is taken.
  auto end = text.find_first_of(".@", underscore + 1);
  return text.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

// Yields 1 for mainland China and 0 for everything else, including an unknown country.
// "zh_CN.UTF-8" gives "CN" and so 1, while "zh_TW.UTF-8" gives 0.
int JPPTAppSinkWrapper::getLocale() {
  std::string country = currentCountryCode();
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(country.begin(), country.end(), country.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return country == "CN" || country == "CHN" ? 1 : 0;
}

// --- Event families ---

void JPPTAppSinkWrapper::DispatchPTAppEvent(PT_EVENT event, int32_t result) {
  // The app-event wrapper has no host of its own from the constructor, so the current host_ goes
  // along with each event. It is not checked here and can be null.
  if (appEventWrapper_) appEventWrapper_->DispatchPTAppEvent(event, result, host_);
}

void JPPTAppSinkWrapper::DispatchIMEvent(PT_IM_EVENT event, int32_t result, void* content) {
  if (imEventWrapper_) imEventWrapper_->DispatchIMEvent(event, result, content);
}

void JPPTAppSinkWrapper::DispatchIPCEvent(PT_IPC_EVENT event, int32_t result, void* content) {
  if (ipcEventWrapper_) ipcEventWrapper_->DispatchIPCEvent(event, result, content);
}

void JPPTAppSinkWrapper::DispatchScheduleEvent(PT_MEETING_EVENT event, int32_t result, void* content) {
  if (scheduleEventWrapper_) scheduleEventWrapper_->DispatchScheduleEvent(event, result, content);
}

// --- Favourites and room directory ---

void JPPTAppSinkWrapper::sinkFavoriteEvent(PT_FAVORITE_EVENT event, int32_t result, void* content) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::sinkFavoriteEvent()";
  if (favoriteEventWrapper_) favoriteEventWrapper_->sinkFavoriteEvent(event, result, content);
}

// The third argument is passed on unchanged in spite of its name.
void JPPTAppSinkWrapper::sinkSearchDomainUser(const Kit::CString& requestId, uint32_t result, uint32_t unused,
                                              const std::vector<dova_data::DovaContact_s>& contacts) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::sinkSearchDomainUser()";
  if (favoriteEventWrapper_) favoriteEventWrapper_->sinkSearchDomainUser(requestId, result, unused, contacts);
}

void JPPTAppSinkWrapper::sinkFavAvatarReady(const Kit::CString& userId) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::sinkFavAvatarReady()";
  if (favoriteEventWrapper_) favoriteEventWrapper_->sinkFavAvatarReady(userId);
}

// The log line leaves out both the address and the token; keep it so when adding detail.
void JPPTAppSinkWrapper::sinkOnUpdateJPAddress(uint32_t result, const Kit::CString& address,
                                               const Kit::CSensitiveString& token) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::sinkOnUpdateJPAddress()";
  if (favoriteEventWrapper_) favoriteEventWrapper_->sinkOnUpdateJPAddress(result, address, token);
}

void JPPTAppSinkWrapper::viroDizazare_OnGetRoomList(const std::vector<MX_webservice::IMXUserProfile::RoomInfo>* rooms) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::viroDizazare_OnGetRoomList()";
  if (favoriteEventWrapper_) favoriteEventWrapper_->viroDizazare_OnGetRoomList(rooms);
}

void JPPTAppSinkWrapper::ViroDizazare_OnBGPictureUpdated(const Kit::CString& path) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::ViroDizazare_OnBGPictureUpdated()";
  if (favoriteEventWrapper_) favoriteEventWrapper_->ViroDizazare_OnBGPictureUpdated(path);
}

void JPPTAppSinkWrapper::DovaPrensece_OnUserOptionUpated() {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::DovaPrensece_OnUserOptionUpated()";
  if (favoriteEventWrapper_) favoriteEventWrapper_->DovaPrensece_OnUserOptionUpated();
}

// --- Auxiliary ---

void JPPTAppSinkWrapper::NotifyReleaseNoteForLatestVersion(const Kit::CString& version, const Kit::CString& releaseNote,
                                                           const Kit::CString& packageURL) {
  if (auxEventWrapper_) auxEventWrapper_->NotifyReleaseNoteForLatestVersion(version, releaseNote, packageURL);
}

// Returns the wrapper's answer, or 0 when there is no wrapper to ask.
int32_t JPPTAppSinkWrapper::PromptToInputUserNamePasswordForProxyServer(const Kit::CString& host, uint32_t port,
                                                                        const Kit::CString& description) {
  return auxEventWrapper_ ? auxEventWrapper_->PromptToInputUserNamePasswordForProxyServer(host, port, description) : 0;
}

// --- Web portal and remote management ---

void JPPTAppSinkWrapper::viroDizazare_OnUpdateInfo(uint32_t result) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::viroDizazare_OnUpdateInfo()";
  if (remoteManagementWrapper_) remoteManagementWrapper_->viroDizazare_OnUpdateInfo(result, host_);
}

// The overloads of this callback differ only in their payload types, and the payload also selects
// the matching overload in the wrapper. The text of the log line tells which one ran.
void JPPTAppSinkWrapper::viroDizazare_NotifyEvent(const Kit::CString& name,
                                                  const MX_webservice::SipPhoneIntegration_s& integration,
                                                  const MX_webservice::CloudPBX& pbx) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::viroDizazare_NotifyEvent OnActivateDovaVoice()";
  if (remoteManagementWrapper_) remoteManagementWrapper_->viroDizazare_NotifyEvent(name, integration, pbx, host_);
}

void JPPTAppSinkWrapper::viroDizazare_NotifyEvent(const Kit::CString& name,
                                                  const MX_webservice::ProfileAmendment_s& amendment) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::viroDizazare_NotifyEvent ProfileAmendment()";
  if (remoteManagementWrapper_) remoteManagementWrapper_->viroDizazare_NotifyEvent(name, amendment, host_);
}

void JPPTAppSinkWrapper::viroDizazare_NotifyEvent(const Kit::CString& name,
                                                  const MX_webservice::RemoteControlRequest_s& request) {
  // Must stay a named local ahead of the log line: it then lives until the function returns and
  // spans both that line and the forwarded call. An unnamed temporary would be gone before either.
  // Without a host it is given a null share.
  const logging::ChargeScope charge(host_ ? host_->portalRequestLogShare() : nullptr);
  LOG_INFO_LINE << "JPPTAppSinkWrapper::viroDizazare_NotifyEvent RemoteControlRequest()";
  if (remoteManagementWrapper_) remoteManagementWrapper_->viroDizazare_NotifyEvent(name, request, host_);
}

void JPPTAppSinkWrapper::ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate(
    const std::vector<MX_webservice::RoomProfileTemplate>* templates, const Kit::CString& requestedKeys,
    int32_t result) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate requestJRSettingKeys = "
                << requestedKeys << "; result = " << result;
  // No list from the engine is an empty one.
  static const std::vector<MX_webservice::RoomProfileTemplate> kNone;
  // The result code is only logged. The wrapper gets the list alone, so a failed request and an
  // empty answer look alike to it. kNone is static, so the reference passed for a null list stays
  // valid after the call.
  if (remoteManagementWrapper_) remoteManagementWrapper_->onRoomProfileUpdate(templates ? *templates : kNone, host_);
}

void JPPTAppSinkWrapper::ViroDizazare_OnGetWebJRSettings(const Kit::CString& key, const Kit::CString&,
                                                         const Kit::CString& requestedKeys, int32_t result) {
  // The value is masked like everywhere else: web settings carry passcodes and keys.
  LOG_INFO_LINE << "JPPTAppSinkWrapper::ViroDizazare_OnGetWebJRSettings paraKey = " << key
                << "; paraValue = " << logging::kMaskedSecret << "; requestJRSettingKeys = " << requestedKeys
                << "; result = " << result;
}

// --- Room objects ---

int32_t JPPTAppSinkWrapper::OnDeviceStatusChanged(DEVICE_CMD cmd, int32_t param, int64_t handle) {
  if (host_) host_->onDeviceStatusChanged(cmd, param, handle);
  return 1;
}

// A kind other than 0 marks a microphone level and 0 a speaker level: level 40 with kind 1 reaches
// onMicLevelChanged(40). The second argument is ignored.
int32_t JPPTAppSinkWrapper::ShowMyAudioLevel(int32_t level, int32_t, int32_t kind) {
  if (host_) {
    if (kind != 0) {
      host_->onMicLevelChanged(level);
    } else {
      host_->onSpeakerLevelChanged(level);
    }
  }
  return 1;
}

// Splits the list at semicolons, decodes each piece and keeps the usable paths in their original
// order; duplicates are kept too. The split comes before the decoding, so a semicolon written as
// %3B inside a file name does not cut the path in two.
std::vector<std::string> JPPTAppSinkWrapper::existingRecordingPaths(const Kit::CString& paths) {
  std::vector<std::string> kept;
  size_t start = 0;
  // The bound includes size() so that a list ending in a semicolon yields a last, empty piece: for
  // "a;b;" start reaches 4, which equals the size and is still a valid position for substr. That
  // piece is logged and skipped. The break below ends the loop once no semicolon is left.
  while (start <= paths.size()) {
    size_t semicolon = paths.find(';', start);
    const std::string piece =
        paths.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
    const std::string decoded = room::adapters::percentDecode(piece);
    if (decoded.empty()) {
      LOG_INFO_LINE << "JPPTAppSinkWrapper::startRecordConverter, encoded path is nil";
    } else {
      LOG_INFO_LINE << "JPPTAppSinkWrapper::startRecordConverter, path=" << decoded;
      // A relative path names a file below the recordings folder, where the transcoder's launcher
      // looks for it (and refuses what lies outside); here it would be looked for in the working folder.
      std::error_code ec;
      // front() needs the empty check above. The error_code overload of exists() does not throw;
      // if the file's status cannot be read it returns false, and the absolute path is dropped
      // like a missing one.
      if (decoded.front() != '/' || std::filesystem::exists(decoded, ec)) kept.push_back(decoded);
    }
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  return kept;
}

// An empty string ends here and the host hears nothing, whereas a non-empty one whose pieces are
// all dropped still reaches the host with fileID.
void JPPTAppSinkWrapper::sinkStartRecConverter(const Kit::CString& paths, int64_t fileID) {
  if (paths.empty()) {
    LOG_INFO_LINE << "JPPTAppSinkWrapper::startRecordConverter, record path is nil";
    return;
  }
  // The transcoder is asked also when no path names a file: it then has an empty list.
  const std::vector<std::string> kept = existingRecordingPaths(paths);
  if (host_) host_->launchTranscodeApp(kept, fileID, false);
}

void JPPTAppSinkWrapper::ViroDizazare_OnPhoneIntegrationUpdated() {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::ViroDizazare_OnPhoneIntegrationUpdated()";
  if (host_) host_->onPhoneIntegrationUpdated();
}

// This overload carries an authorisation code, the other one the tokens. An empty code is turned
// into nullopt, so the host can tell a missing code from a real one and look at errorCode and
// errorText. The code itself is not logged.
void JPPTAppSinkWrapper::OnGoogleAuthReturn(const Kit::CString& code, int32_t errorCode,
                                            const Kit::CString& errorText) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::OnGoogleAuthReturn()errorCode=" << errorCode;
  if (!host_) return;
  host_->sinkLoginGoogle(code.empty() ? std::nullopt : std::optional<std::string>(code), errorCode, errorText);
}

void JPPTAppSinkWrapper::OnGoogleAuthReturn(const Kit::CSensitiveString& accessToken,
                                            const Kit::CSensitiveString& refreshToken, int32_t errorCode,
                                            const Kit::CString& errorText) {
  // The lengths only: the tokens never reach a log.
  LOG_INFO_LINE << "JPPTAppSinkWrapper::OnGoogleAuthReturn(), accessToken length:" << accessToken.size()
                << ", refreshToken length:" << refreshToken.size() << ", errorCode = " << errorCode
                << ", error = " << errorText;
  // Empty tokens are passed as they are here, without the nullopt conversion used for the code.
  if (host_) host_->sinkLoginGoogle(accessToken, refreshToken, errorCode, errorText);
}

void JPPTAppSinkWrapper::NotifyJAKRefreshFailed(int32_t code) {
  // Other codes are dropped without a log line.
  if (code != kJAKRefreshSignOut) return;
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
}

namespace {

// Turns the engine's empty string into nullopt, so that the host receives "no value" explicitly.
// Used for addresses, the pairing code and the report's request ID.
std::optional<std::string> present(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

void JPPTAppSinkWrapper::NotifyLocalAddressChanged(const Kit::CString& oldAddress, const Kit::CString& newAddress) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::NotifyLocalAddressChanged(), old_ip = " << oldAddress
                << ", new_ip = " << newAddress;
  if (host_) host_->onLocalAddressChanged(present(oldAddress), present(newAddress));
}

int32_t JPPTAppSinkWrapper::ViroDizazare_OnQueryPairingCode(
    uint32_t result, const MX_webservice::JRSetup_QueryParingCodeRequest& request) {
  if (host_) {
    host_->onGetPairingCode(result, present(request.pairingCode),
                            request.token.empty() ? std::nullopt : std::optional<Kit::CSensitiveString>(request.token),
                            request.secondsToLive);
  }
  return 0;
}

void JPPTAppSinkWrapper::viroDizazare_OnSentProblemReport(const Kit::CString& requestID, int32_t result) {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::viroDizazare_OnSentProblemReport(), result = " << result;
  if (host_) host_->onSentProblemReport(present(requestID), result);
}

// The event's details are not passed on: the host only learns that a certificate failed
// verification. The return value is 0 with or without a host.
int32_t JPPTAppSinkWrapper::VTLS_NotifyCertItemVerifyFailed(const MX_webservice::VerifyCertEvent&) {
  if (host_) host_->reportWarningUntrustedCertificate();
  return 0;
}

int32_t JPPTAppSinkWrapper::OnDownloadDigitalSignage(const Kit::CString& requestID, const Kit::CString& url,
                                                     const Kit::CString&, uint32_t result) {
  // The host takes the URL before the request ID, the reverse of this callback's own order. Both
  // are strings, so swapping them would still compile. The cast keeps the bits of the result:
  // 4294967295 arrives as -1.
  if (host_) host_->onDownloadDigitalSignage(url, requestID, static_cast<int32_t>(result));
  return 1;
}
