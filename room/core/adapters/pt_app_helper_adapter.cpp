// The room-application facade: application services.
#include "room/core/adapters/pt_app_helper_adapter.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/api/pt_app_api.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;

namespace {

// What the integer-coded operations answer without an engine: not done.
constexpr int32_t kNotDone = 1;

// The room's user-interface language as the utility object reports it (getCurrentLanguage): the
// first entry of the "AppleLanguages" defaults list, "zh-TW" for any traditional Chinese entry.
// The utility object does not offer the query yet, so it is read here the same way; "en" when the
// list is missing.
std::string currentLanguage() {
  const platform::Value languages = platform::UserDefaults::standard().get("AppleLanguages");
  if (!languages.isList() || languages.asList().empty()) return "en";
  std::string first = languages.asList().front().asString();
  std::string upper = first;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper.rfind("ZH-HANT", 0) == 0) return "zh-TW";
  return first.empty() ? "en" : first;
}

}  // namespace

void JPPTAppHelperAdapter::energizeIdleProcess() const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->IdleProcess();
}

int32_t JPPTAppHelperAdapter::showSettingDialog(int32_t page) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->ShowSettingDialog(page, 0, 0) : kNotDone;
}

int32_t JPPTAppHelperAdapter::navWebWithDefaultBrowser(int32_t kind, const std::string& url) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->NavWebWithDefaultBrowser(kind, toEngine(url)) : kNotDone;
}

std::optional<std::string> JPPTAppHelperAdapter::getURLByType(int32_t kind) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetURLByType(kind)) : std::nullopt;
}

bool JPPTAppHelperAdapter::needDoWebStart() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->NeedDoWebStart();
}

int32_t JPPTAppHelperAdapter::launchCallForWebStart() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->LaunchCallForWebStart() : kNotDone;
}

bool JPPTAppHelperAdapter::isLaunchedByWeb() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->IsLaunchedByWeb();
}

std::optional<std::string> JPPTAppHelperAdapter::getVersionString() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetVersionString()) : std::nullopt;
}

std::optional<std::string> JPPTAppHelperAdapter::getLatestVersionString() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetLatestVersionString()) : std::nullopt;
}

std::optional<std::string> JPPTAppHelperAdapter::GetLatestVersionReleaseNote() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? fromEngine(api->GetLatestVersionReleaseNote()) : std::nullopt;
}

bool JPPTAppHelperAdapter::checkforUpdates() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  int32_t state = 0;
  const bool started = api->CheckForUpdates(state, 0, 0);
  return started && state == 1;
}

bool JPPTAppHelperAdapter::sendFeedback(const std::string& text) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->SendFeedback(toEngine(text), false, {});
}

bool JPPTAppHelperAdapter::sendFeedbackFromConfLeaveDialog(const std::string& text, bool fromConfLeaveDialog) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->SendFeedback(toEngine(text), fromConfLeaveDialog, {});
}

void JPPTAppHelperAdapter::onLocalShareStart() const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->OnLocalShareStart();
}

void JPPTAppHelperAdapter::onLocalShareStop() const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->OnLocalShareStop();
}

void JPPTAppHelperAdapter::notifyLocalShareStatus(bool sharing) const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->NotifyLocalShareStatus(sharing == true);
}

void JPPTAppHelperAdapter::updateSystemLanguage() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return;
  const std::string language = currentLanguage();
  api->SetSystemLanguage(language);
  JPLogHelperImp::infoLog(("-[JPPTAppHelperAdapter updateSystemLanguage] languageId[" + language + "]").c_str());
}

bool JPPTAppHelperAdapter::hasDovaIM() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->HasDovaIM();
}

bool JPPTAppHelperAdapter::isAutoResponseOn() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->IsAutoResponseOn();
}

bool JPPTAppHelperAdapter::msgIsInMeeting() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->IsInMeeting(0) != 0;
}

bool JPPTAppHelperAdapter::isSipPhoneEnable() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  const bool enabled = api->IsSipPhoneEnabled();
  JPLogHelperImp::infoLogWithBOOL("-[JPPTAppHelperAdapter isSipPhoneEnable], isSipPhoneEnabled=", enabled);
  return enabled;
}

bool JPPTAppHelperAdapter::isCloudPBXEnable() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  const bool enabled = api->IsCloudPBXEnabled();
  JPLogHelperImp::infoLogWithBOOL("-[JPPTAppHelperAdapter isCloudPBXEnable], isCloudPBXEnable=", enabled);
  return enabled;
}

bool JPPTAppHelperAdapter::queryPhoneIntegration() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->QueryPhoneIntegration() != 0;
}
