/*
 * Answers each preference query by walking afresh from the engine's API object to its setting
 * helper, keeping no pointer between calls. Either step may yield null; the getters then return 0
 * or false, so a caller cannot tell a missing helper from a preference that is off.
 */
#include "room/core/adapters/setting_helper_adapter.h"

#include "engine/api/pt_app_api.h"
#include "engine/api/user_profile_api.h"

IMXPTSettingHelper* JPSettingHelperAdapter::getSettingHelper() const {
  IMXPTAppAPI* api = getptAppAPI();
  return api ? api->GetSettingHelper() : nullptr;
}

int32_t JPSettingHelperAdapter::getLoginOption() const {
  IMXPTSettingHelper* helper = getSettingHelper();
  return helper ? helper->GetLoginOption() : 0;
}

bool JPSettingHelperAdapter::getStartWhenLaunchWindows() const {
  IMXPTSettingHelper* helper = getSettingHelper();
  return helper && helper->GetStartWhenLaunchWindows();
}

bool JPSettingHelperAdapter::getShowOnlineUser() const {
  IMXPTSettingHelper* helper = getSettingHelper();
  return helper && helper->GetShowOnlineUser();
}

bool JPSettingHelperAdapter::getShowProfilePicture() const {
  IMXPTSettingHelper* helper = getSettingHelper();
  return helper && helper->GetShowProfilePicture();
}
