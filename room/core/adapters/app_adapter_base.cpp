/*
 * Reaches the application API through the CMXPTUI singleton, tolerating a missing singleton.
 */
#include "room/core/adapters/app_adapter_base.h"

#include "room/core/mx_pt_ui.h"

IMXPTAppAPI* JPAppAdapterBase::getptAppAPI() const {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  return ui ? ui->GetPTAppApi() : nullptr;
}
