// The utility object itself and its settings side: the host's application-context and property
// stores, plain user defaults, the per-camera mirror setting, the product and partner domains and
// the partner sign-in addresses.
#include "room/core/util/pt_util_helper.h"

#include <sys/random.h>
#include <unicode/locid.h>

#include "engine/api/video_api.h"
#include "platform/appkit/controls.h"
#include "platform/commonkit/application_context.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/util/pt_util_helper_host.h"

namespace {

constexpr const char* kAppContextSection = "ZeduzadChat";
constexpr const char* kPropSection = "DovaChat";
constexpr const char* kMirrorSection = "com.jovoroom.device.mirror.settings";
constexpr const char* kLaunchActionKey = "com.dova.client.launchAction";
constexpr const char* kGeneralSettingsKey = "com.dova.pt.settings.general";
// Both bits live in the one integer stored under kGeneralSettingsKey, so a writer must read the
// integer, change its own bit and write the rest back.
constexpr int32_t kMuteOnEntryBit = 0x2000;
constexpr int32_t kSelfVideoNotMirroredBit = 0x200;

// The partner edition's meeting web service and the partner's API server.
constexpr const char* kBuiltInProductDomain = "https://meet.zeduzad.us";
constexpr const char* kBuiltInZeduzadAPIDomain = "https://api.zeduzad.us";

constexpr const char* kFirstClientId = "Hx7pLm2_RtuVq9Ke5dWcJb";
// Sent by getOstraForgotPasswordURL alone; the other sign-in addresses carry kFirstClientId.
constexpr const char* kSecondClientId = "Ua4kZr9EeBn3XwGh5PoLtm";

// A flag of the application-context section counts only when it holds exactly 1.
bool readContextFlag(const std::string& key) {
  Kit::CKitAppContext* context = Kit::GetAppContext();
  if (!context) return false;
  int32_t value = 0;
  // A missing store, a failed read and a stored 0 all come out as false. To tell "off" from "never
  // set", use existsSettingsItemValueForKey.
  return context->ReadBool(key, value, kAppContextSection) && value == 1;
}

// Returns 0 when there is no store or the key is empty, otherwise what WriteBool returned. Of the
// callers, setHideSelfVideoDuringSendingOut is the one that passes the outcome on.
int writeContextFlag(const std::string& key, bool value) {
  Kit::CKitAppContext* context = Kit::GetAppContext();
  if (!context || key.empty()) return 0;
  return context->WriteBool(key, value, kAppContextSection);
}

void logSetter(const char* name, bool value) {
  LOG_INFO_LINE << "[JPPTUtilHelper " << name << "], enable = " << (value ? 1 : 0);
}

// A stored, non-empty value replaces the built-in domain; a failed read or an empty stored text
// leaves the built-in one. No value comes back only when the application context is missing.
std::optional<std::string> domainFor(const char* key, const char* builtIn) {
  Kit::CKitAppContext* context = Kit::GetAppContext();
  if (!context) return std::nullopt;
  std::string value = builtIn;
  std::string stored;
  if (context->ReadString(key, stored, kAppContextSection) && !stored.empty()) value = stored;
  return value;
}

// Random characters from the alphabet, drawn from the kernel's random source. The OAuth state must
// not be guessable: it is what ties the redirect back to the request the room made.
std::string randomText(size_t length, const std::string& alphabet) {
  // The alphabet must hold 1 to 256 characters: an empty one would divide by zero below, and a
  // longer one would make the limit 0, so that no byte is ever accepted.
  std::string out;
  out.reserve(length);
  while (out.size() < length) {
    unsigned char buffer[64];
    ssize_t got = ::getrandom(buffer, sizeof buffer, 0);
    // A call that fails, for instance because a signal interrupted it, is repeated, so the text
    // returned is never shorter than asked for.
    if (got <= 0) continue;
    for (ssize_t i = 0; i < got && out.size() < length; ++i) {
      // Reject the top of the byte range so every character is equally likely.
      const unsigned limit = 256 - (256 % alphabet.size());
      // For ten digits the limit is 250: byte 249 gives 9, and 250 to 255 are dropped, since they
      // would give 0 to 5 one chance more than 6 to 9. For 36 characters the limit is 252.
      if (buffer[i] < limit) out += alphabet[buffer[i] % alphabet.size()];
    }
  }
  return out;
}

// The two shapes of state the partner's server has always received: digits, a point and digits;
// or digits and lower-case letters.
std::string newDottedState() {
  const std::string digits = "0123456789";
  // Always 17 characters: ten digits, the point and six digits.
  return randomText(10, digits) + "." + randomText(6, digits);
}

std::string newAlphanumericState() { return randomText(18, "0123456789abcdefghijklmnopqrstuvwxyz"); }

// An ICU locale name such as "en_US", with an underscore; it goes into the sign-in address as it
// is.
std::string currentLocaleIdentifier() { return icu::Locale::getDefault().getName(); }

// The selected camera of the room device object, which belongs to the controller link.
std::optional<std::string> selectedCameraID() {
  // Asks the host of the shared helper, whichever object the calling method belongs to. Without a
  // host there is no selected camera, and the mirror methods then have no key to read or write
  // under.
  JPPTUtilHelperHost* host = JPPTUtilHelper::sharedHelper()->host();
  return host ? host->selectedCameraID() : std::nullopt;
}

}  // namespace

const char* const kViroDizazareHelperApp = "/ZeduzadRoomsHelper.app";
const char* const kViroDizazareBundleIdentifier = "us.dova.ViroDizazare";

JPPTUtilHelper* JPPTUtilHelper::sharedHelper() {
  // Created on first use, which C++ makes safe against simultaneous first calls, and never
  // deleted, so the pointer stays valid while the process shuts down.
  static auto* instance = new JPPTUtilHelper();
  return instance;
}

// ---- Generic accessors ----

bool JPPTUtilHelper::getSettingsItemValueForKey(const std::string& key) { return readContextFlag(key); }

bool JPPTUtilHelper::existsSettingsItemValueForKey(const std::string& key) {
  Kit::CKitAppContext* context = Kit::GetAppContext();
  if (key.empty() || !context) return false;
  return context->IsKeyExist(key, kAppContextSection) == 1;
}

// The form without a value switches the flag on; switching off needs the two-argument form.
void JPPTUtilHelper::setSettingsItemBoolValueForKey(const std::string& key) { writeContextFlag(key, true); }

void JPPTUtilHelper::setSettingsItemBoolValueForKey(const std::string& key, bool value) {
  writeContextFlag(key, value);
}

// Despite its name this reads the application-context section, not platform::UserDefaults, which
// getSavedValueForKey uses. A stored empty text is reported as no value.
std::optional<std::string> JPPTUtilHelper::getUserDefaultsStringValueForKey(const std::string& key) {
  Kit::CKitAppContext* context = Kit::GetAppContext();
  if (key.empty() || !context) return std::nullopt;
  std::string text;
  if (!context->ReadString(key, text, kAppContextSection) || text.empty()) return std::nullopt;
  return text;
}

void JPPTUtilHelper::setUserDefaultsStringValue(const std::optional<std::string>& text, const std::string& key) {
  Kit::CKitAppContext* context = Kit::GetAppContext();
  if (key.empty() || !context) return;
  // No value is written as an empty text rather than by removing the key;
  // getUserDefaultsStringValueForKey reads both as absent.
  context->WriteString(key, text.value_or(""), kAppContextSection);
}

// ---- Named settings ----

void JPPTUtilHelper::setEnableJPAutoAnswer(bool enable) {
  logSetter("setEnableJPAutoAnswer", enable);
  // The setter and its getter are tied together only by this key text, as with the other named
  // settings, so a key must be changed in both places.
  writeContextFlag("JMSettingsAutoAnswerCall", enable);
}

bool JPPTUtilHelper::isJPAutoAnswerEnabled() { return readContextFlag("JMSettingsAutoAnswerCall"); }

void JPPTUtilHelper::setEnableDualMonitorMode(bool enable) {
  logSetter("setEnableDualMonitorMode", enable);
  writeContextFlag("JMEnableDualMonitor", enable);
}

void JPPTUtilHelper::setFitWindow4ViewingSharing(bool enable) {
  logSetter("setFitWindow4ViewingSharing", enable);
  writeContextFlag("AutoFitWindow4ViewingSharing", enable);
}

void JPPTUtilHelper::setAutoFullscreenWhenStartingConferenceVideo(bool enable) {
  logSetter("setAutoFullscreenWhenStartingConferenceVideo", enable);
  writeContextFlag("AutoFullscreenWhenStartingVideo", enable);
}

void JPPTUtilHelper::setEnableAutoCopyInviteURL(bool enable) {
  logSetter("setEnableAutoCopyInviteURL", enable);
  writeContextFlag("AutoCopyInvitationURL", enable);
}

void JPPTUtilHelper::setEnableShareRecordFile(bool enable) {
  logSetter("setEnableShareRecordFile", enable);
  writeContextFlag("JMEnableShareRecordFile", enable);
}

bool JPPTUtilHelper::isEnableShareRecordFile() { return readContextFlag("JMEnableShareRecordFile"); }

bool JPPTUtilHelper::isEnableShowUserName() { return readContextFlag("JMEnableShowUserName"); }

void JPPTUtilHelper::setEnableShowUserName(bool enable) {
  logSetter("setEnableShowUserName", enable);
  writeContextFlag("JMEnableShowUserName", enable);
}

bool JPPTUtilHelper::shouldHideSelfVideoDuringSendingOut() {
  return readContextFlag("JMSettingsHideSendingOutSelfVideo");
}

bool JPPTUtilHelper::setHideSelfVideoDuringSendingOut(bool hide) {
  // True only when the store reports 1, so the caller can notice a setting that was not saved.
  return writeContextFlag("JMSettingsHideSendingOutSelfVideo", hide) == 1;
}

bool JPPTUtilHelper::isOptimized4VideoSharing() { return readContextFlag("JMSettingsOptimizeVideoSharing"); }

void JPPTUtilHelper::enableOptimizeVideoSharing(bool enable) {
  logSetter("enableOptimizeVideoSharing", enable);
  writeContextFlag("JMSettingsOptimizeVideoSharing", enable);
}

void JPPTUtilHelper::savePTLoginStatus(bool loggedIn) { writeContextFlag("pt_login_status", loggedIn); }

void JPPTUtilHelper::setEnableMuteOnEntry4MicAndSpeaker(bool enable) {
  logSetter("setEnableMuteOnEntry4MicAndSpeaker", enable);
  Kit::CKitAppContext* context = Kit::GetAppContext();
  Kit::CDovaAppPropData* props = Kit::GetDovaAppPropData();
  // Both stores are needed before either is written; otherwise the flag and the bit could end up
  // saying different things.
  if (!context || !props) return;
  context->WriteBool("JMMicSpeakerMuteOnEntry", enable, kAppContextSection);
  int32_t settings = 0;
  // A value that cannot be read counts as 0, so the write below then stores the mute bit alone, or
  // 0 when switching off.
  if (!props->ReadInt(kGeneralSettingsKey, settings, kPropSection, 0)) settings = 0;
  // The other bits are kept: switching on turns 0x200 into 0x2200, and switching off turns it back
  // into 0x200, leaving the mirror bit alone.
  settings = enable ? (settings | kMuteOnEntryBit) : (settings & ~kMuteOnEntryBit);
  LOG_INFO_LINE << "[JPPTUtilHelper setEnableMuteOnEntry4MicAndSpeaker], general settings = " << settings;
  props->WriteInt(kGeneralSettingsKey, settings, kPropSection, 0);
}

bool JPPTUtilHelper::isPTJoinByWeb() {
  LOG_INFO_LINE << "[JPPTUtilHelper isPTJoinByWeb]";
  Kit::CDovaAppPropData* props = Kit::GetDovaAppPropData();
  if (!props) return false;
  std::string action;
  // The comparison is exact, case included, and the stored action is only read, so the answer
  // stays the same until something else changes it.
  return props->ReadString(kLaunchActionKey, action, kPropSection, 0) && !action.empty() && action == "join";
}

// ---- User defaults ----

platform::Value JPPTUtilHelper::getSavedValueForKey(const std::string& key) {
  return platform::UserDefaults::standard().get(key);
}

void JPPTUtilHelper::savedValue(const platform::Value& value, const std::string& key) {
  // A null value is ignored and does not clear what is stored; removeSavedValueForKey does that.
  if (value.isNull() || key.empty()) return;
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(key, value);
}

void JPPTUtilHelper::removeSavedValueForKey(const std::string& key) {
  if (!key.empty()) platform::UserDefaults::standard().remove(key);
}

// ---- Mirror setting ----

bool JPPTUtilHelper::readMirrorEffectFromAppPropNewData(bool* mirror, const std::optional<std::string>& deviceId) {
  // The selected camera stands in only when no id is passed at all.
  std::string id = deviceId ? *deviceId : selectedCameraID().value_or("");
  Kit::CDovaAppPropData* props = Kit::GetDovaAppPropData();
  if (id.empty() || !props) return false;
  int32_t value = 0;
  // False means that nothing is stored for this camera, not that mirroring is off. The output is
  // left untouched then, so callers must look at the result before using it.
  if (!props->ReadBool(id, value, kMirrorSection, 0)) return false;
  const bool flag = value == 1;
  LOG_INFO_LINE << "[JPPTUtilHelper readMirrorEffectFromAppPropNewData], cameraID = " << id
                << ", mirror = " << (flag ? 1 : 0);
  if (mirror) *mirror = flag;
  return true;
}

bool JPPTUtilHelper::writeMirrorEffectToAppPropNewData(bool mirror, const std::optional<std::string>& deviceId) {
  // Here an empty id counts as no id, and the setting is saved under the selected camera.
  std::string id = deviceId && !deviceId->empty() ? *deviceId : selectedCameraID().value_or("");
  Kit::CDovaAppPropData* props = Kit::GetDovaAppPropData();
  if (id.empty() || !props) return false;
  LOG_INFO_LINE << "[JPPTUtilHelper writeMirrorEffectToAppPropNewData], cameraID = " << id
                << ", mirror = " << (mirror ? 1 : 0);
  return props->WriteBool(id, mirror, kMirrorSection, 0);
}

bool JPPTUtilHelper::readMirrorEffectFromAppPropOldData() {
  Kit::CDovaAppPropData* props = Kit::GetDovaAppPropData();
  if (!props) return false;
  int32_t settings = 0;
  if (!props->ReadInt(kGeneralSettingsKey, settings, kPropSection, 0)) return false;
  // The old bit has the opposite sense: 0x200 set means not mirrored, and a stored 0 means
  // mirrored. It is one setting for all cameras, and a failed read gives false.
  return (settings & kSelfVideoNotMirroredBit) == 0;
}

bool JPPTUtilHelper::setVideoMirrorEffect(bool mirror) {
  // The engine takes a code, not a flag: 0 for mirrored and 3 for not mirrored.
  const int32_t code = mirror ? 0 : 3;
  IKitVideoAPI* video = getVideoApi();
  if (!video) return false;
  LOG_INFO_LINE << "[JPPTUtilHelper setVideoMirrorEffect], effect = " << code;
  return video->SetVideoMirrorEffect(0, code) == 1;
}

bool JPPTUtilHelper::mirrorSelfSharingVideo(bool mirror, const std::string& deviceId) {
  if (host_) host_->mirrorMySharingVideo(mirror, deviceId);
  // True even without a host, so the result does not tell whether the change was passed on.
  return true;
}

bool JPPTUtilHelper::mirrorSelfVideo(bool mirror, const std::optional<std::string>& deviceId) {
  LOG_INFO_LINE << "[JPPTUtilHelper mirrorSelfVideo], mirror = " << (mirror ? 1 : 0);
  // The choice is saved before it is applied, and a failed save does not stop it. The value
  // returned below reflects the applying step alone.
  writeMirrorEffectToAppPropNewData(mirror, deviceId);
  // Without a device id the change goes to the video engine; with one it goes to the host for that
  // device.
  if (!deviceId || deviceId->empty()) return setVideoMirrorEffect(mirror);
  return mirrorSelfSharingVideo(mirror, *deviceId);
}

bool JPPTUtilHelper::isSelfVideoMirrored(const std::optional<std::string>& deviceId) {
  bool mirror = false;
  // The setting stored per camera wins; the old setting for all cameras answers only when this
  // camera has none.
  if (readMirrorEffectFromAppPropNewData(&mirror, deviceId)) return mirror;
  return readMirrorEffectFromAppPropOldData();
}

bool JPPTUtilHelper::getSyncedMirrorEffectValue() {
  bool mirror = false;
  if (readMirrorEffectFromAppPropNewData(&mirror, std::nullopt)) {
    setVideoMirrorEffect(mirror);
    return mirror;
  }
  mirror = readMirrorEffectFromAppPropOldData();
  // Copies the old setting to the selected camera's own entry. Once that is saved, later calls for
  // this camera take the branch above and no longer depend on the old bit.
  writeMirrorEffectToAppPropNewData(mirror, std::nullopt);
  return mirror;
}

// ---- Domains and URLs ----

// ---- Text for the windows ----

appkit::Font JPPTUtilHelper::getSystemFontWithSize(double size, double weight) {
  return appkit::Font::system(size, weight);
}

void JPPTUtilHelper::setupSystemFontForTextField(appkit::TextField* field, double size, double weight) {
  // A null field is ignored.
  if (field) field->setFont(getSystemFontWithSize(size, weight));
}

std::optional<JPPTUtilHelper::Hyperlink> JPPTUtilHelper::hyperlinkFromString(const std::optional<std::string>& text,
                                                                             const std::string& url) {
  if (!text) return std::nullopt;
  // An empty text still gives a link that carries the address, but without the link style; only a
  // missing text gives none.
  if (text->empty()) return Hyperlink{appkit::AttributedText(), url};
  appkit::TextStyle style;
  style.font = appkit::Font::system(13);
  style.color = appkit::Color::rgb(0.28, 0.6, 1.0, 1.0);
  style.underline = true;
  return Hyperlink{appkit::AttributedText(*text, style), url};
}

std::optional<std::string> JPPTUtilHelper::getProductDomain() {
  return domainFor("conf.webserver", kBuiltInProductDomain);
}

std::optional<std::string> JPPTUtilHelper::getZeduzadAPIDomain() {
  return domainFor("conf.server.zeduzadapi", kBuiltInZeduzadAPIDomain);
}

// Joins the parts with "&" in the order given and encodes nothing, so a part with reserved
// characters must arrive percent-encoded, as the redirect addresses below do.
std::optional<std::string> JPPTUtilHelper::signInURL(const std::vector<std::string>& parts) {
  auto domain = getZeduzadAPIDomain();
  if (!domain || domain->empty()) return std::nullopt;
  std::string url = *domain + "/restapi/oauth/authorize?";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) url += "&";
    url += parts[i];
  }
  return url;
}

std::optional<std::string> JPPTUtilHelper::getZeduzadSSOURL() {
  // Each new state replaces the previous one, so lastSignInState_ matches only the latest address
  // that carried a state. It is replaced before the domain is looked up, and so changes even when
  // no address comes back.
  lastSignInState_ = newDottedState();
  return signInURL({std::string("client_id=") + kFirstClientId, "state=" + lastSignInState_, "brand_id=1210",
                    "response_type=code", "redirect_uri=vedire%3A%2F%2Fopen", "display=touch", "prompt=sso",
                    "rememberMe=true", "localeId=" + currentLocaleIdentifier()});
}

std::optional<std::string> JPPTUtilHelper::getZeduzadGoogleURL() {
  lastSignInState_ = newDottedState();
  return signInURL({std::string("client_id=") + kFirstClientId, "state=" + lastSignInState_, "brand_id=1210",
                    "response_type=code", "redirect_uri=vedire%3A%2F%2Fopen", "display=touch",
                    "selected_entrance=google"});
}

// The two variants differ only in selected_entrance, which tells the server whether to start from
// the phone number or the e-mail address.
std::optional<std::string> JPPTUtilHelper::getZeduzadForgotPasswordURL(bool byPhoneNumber) {
  lastSignInState_ = newDottedState();
  return signInURL(
      {std::string("client_id=") + kFirstClientId, "state=" + lastSignInState_, "brand_id=1210", "response_type=code",
       "redirect_uri=vedire%3A%2F%2Fopen", "display=touch",
       byPhoneNumber ? "selected_entrance=forgot_password_by_number" : "selected_entrance=forgot_password_by_email"});
}

std::optional<std::string> JPPTUtilHelper::getOstraSSOURL() {
  // Uses the 18-character state of digits and letters, where getOstraGoogleURL below uses the
  // dotted one; code that checks the state must accept both shapes.
  lastSignInState_ = newAlphanumericState();
  return signInURL({std::string("client_id=") + kFirstClientId, "state=" + lastSignInState_, "response_type=code",
                    "redirect_uri=redivuvor%3A%2F%2Fopen", "display=touch", "brand_id=7310", "prompt=sso"});
}

std::optional<std::string> JPPTUtilHelper::getOstraGoogleURL() {
  lastSignInState_ = newDottedState();
  return signInURL({std::string("client_id=") + kFirstClientId, "state=" + lastSignInState_, "brand_id=7310",
                    "response_type=code", "redirect_uri=redivuvor%3A%2F%2Fopen", "display=touch",
                    "selected_entrance=google"});
}

std::optional<std::string> JPPTUtilHelper::getOstraForgotPasswordURL(bool byPhoneNumber) {
  return signInURL(
      {std::string("client_id=") + kSecondClientId, "brand_id=7310", "response_type=code",
       "redirect_uri=redivuvor%3A%2F%2Fopen", "display=touch",
       byPhoneNumber ? "selected_entrance=forgot_password_by_number" : "selected_entrance=forgot_password_by_email"});
}

// ---- Version and share links ----

std::optional<std::string> JPPTUtilHelper::getDovaVersionNumber() {
  // The text is fixed when the program is built; an empty one is reported as no version.
  std::string text = ROOM_VERSION;
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> JPPTUtilHelper::getRoomDisplayVersionNumber() {
  std::string text = ROOM_DISPLAY_VERSION;
  if (text.empty()) return std::nullopt;
  return text;
}

// The share links live on the product web domain: the application's download page, and a
// meeting's join page under its number.
std::optional<std::string> JPPTUtilHelper::getTellYourFriendsURL() {
  auto domain = getProductDomain();
  // With the built-in fallback the domain is missing only when there is no application context.
  if (!domain || domain->empty()) return std::nullopt;
  return *domain + "/download";
}

std::optional<std::string> JPPTUtilHelper::getJMShareToJoinUrl(int64_t meetingNumber) {
  auto domain = getProductDomain();
  // Numbers below 1 give no link. A valid one is added as plain digits without grouping, so
  // 123456789 ends the address with "/j/123456789".
  if (meetingNumber < 1 || !domain || domain->empty()) return std::nullopt;
  return *domain + "/j/" + std::to_string(meetingNumber);
}
