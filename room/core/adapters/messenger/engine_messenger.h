#pragma once

#include "engine/api/messenger_api.h"
#include "engine/api/pt_app_api.h"
#include "room/core/mx_pt_ui.h"

// The engine's messenger while the engine is bound (null before). The messenger adapter and the
// session and message adapters it hands out all reach the engine here, so the small adapters do not
// call back into the messenger adapter that makes them.
inline IDovaMessenger* engineMessenger() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  IMXPTAppAPI* api = ui ? ui->GetPTAppApi() : nullptr;
  return api ? api->GetDovaMessenger() : nullptr;
}
