// The room-application facade: application services.
#include "room/core/adapters/pt_app_helper_adapter.h"

#include <map>

#include "engine/api/pt_app_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/log_helper.h"
#include "room/core/util/pt_util_helper.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;

namespace {

// What the integer-coded operations answer without an engine: not done.
constexpr int32_t kNotDone = 1;

}  // namespace

// Like the other methods below, this asks for the engine pointer on every call and keeps no copy,
// so an engine that is bound or released between calls is noticed.
void JPPTAppHelperAdapter::energizeIdleProcess() const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->IdleProcess();
}

int32_t JPPTAppHelperAdapter::showSettingDialog(int32_t page) const {
  IMXPTAppAPI* api = getptAppHelper();
  // The last two arguments are fixed at 0; callers can choose only the page.
  return api ? api->ShowSettingDialog(page, 0, 0) : kNotDone;
}

int32_t JPPTAppHelperAdapter::navWebWithDefaultBrowser(int32_t kind, const std::string& url) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api ? api->NavWebWithDefaultBrowser(kind, toEngine(url)) : kNotDone;
}

std::optional<std::string> JPPTAppHelperAdapter::getURLByType(int32_t kind) const {
  IMXPTAppAPI* api = getptAppHelper();
  // No value can mean either a missing engine or an empty engine text; the caller cannot tell
  // which.
  return api ? fromEngine(api->GetURLByType(kind)) : std::nullopt;
}

bool JPPTAppHelperAdapter::needDoWebStart() const {
  IMXPTAppAPI* api = getptAppHelper();
  // The null check must stand on the left: && then skips the engine call when there is no engine.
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
  // Starts at 0 so that a call which leaves it untouched counts as no update.
  int32_t state = 0;
  const bool started = api->CheckForUpdates(state, 0, 0);
  // Both conditions are needed: a started check that sets the state to 2, for example, still gives
  // false, and so does state 1 when the call itself returned false.
  return started && state == 1;
}

bool JPPTAppHelperAdapter::sendFeedback(const std::string& text) const {
  IMXPTAppAPI* api = getptAppHelper();
  // Same request as sendFeedbackFromConfLeaveDialog with its flag false; the last argument is left
  // empty in both.
  return api && api->SendFeedback(toEngine(text), false, {});
}

bool JPPTAppHelperAdapter::sendFeedbackFromConfLeaveDialog(const std::string& text, bool fromConfLeaveDialog) const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->SendFeedback(toEngine(text), fromConfLeaveDialog, {});
}

void JPPTAppHelperAdapter::onLocalShareStart() const {
  // Carries no data and keeps no state here, so matching each start with a stop is up to the
  // callers.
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
  // Read anew on each call, so this method has to be called again after a language change for the
  // engine to learn of it.
  const std::string language = JPPTUtilHelper::sharedHelper()->getCurrentLanguage();
  api->SetSystemLanguage(language);
  // Logged after the engine call, so the entry appears only when an engine was there to receive
  // the language. The temporary string lives until the end of the statement, which keeps the
  // c_str() pointer valid during the call.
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
  // The engine answers with a number; any value other than 0 counts as being in a meeting.
  return api && api->IsInMeeting(0) != 0;
}

bool JPPTAppHelperAdapter::isSipPhoneEnable() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  // Asked once and kept, so the logged value and the returned one cannot differ. Without an engine
  // the method returns earlier, so a false answer with no log entry means that no engine was
  // bound.
  const bool enabled = api->IsSipPhoneEnabled();
  JPLogHelperImp::infoLogWithBOOL("-[JPPTAppHelperAdapter isSipPhoneEnable], isSipPhoneEnabled=", enabled);
  return enabled;
}

bool JPPTAppHelperAdapter::isCloudPBXEnable() const {
  IMXPTAppAPI* api = getptAppHelper();
  if (!api) return false;
  // Follows the same pattern as isSipPhoneEnable but asks the engine a separate question; neither
  // answer is derived from the other.
  const bool enabled = api->IsCloudPBXEnabled();
  JPLogHelperImp::infoLogWithBOOL("-[JPPTAppHelperAdapter isCloudPBXEnable], isCloudPBXEnable=", enabled);
  return enabled;
}

bool JPPTAppHelperAdapter::queryPhoneIntegration() const {
  // The numeric answer is reduced to yes or no, so callers cannot distinguish between different
  // nonzero results, nor between 0 and a missing engine.
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->QueryPhoneIntegration() != 0;
}
