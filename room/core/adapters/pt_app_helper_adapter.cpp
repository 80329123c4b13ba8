#include "room/core/adapters/pt_app_helper_adapter.h"

#include "engine/api/pt_app_api.h"

bool JPPTAppHelperAdapter::needDoAutoLogin() const {
  IMXPTAppAPI* api = getptAppHelper();
  return api && api->NeedDoAutoLogin();
}

void JPPTAppHelperAdapter::energizeIdleProcess() const {
  if (IMXPTAppAPI* api = getptAppHelper()) api->IdleProcess();
}
