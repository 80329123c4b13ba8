#pragma once

#include <cstdint>

#include "engine/api/engine_records.h"

// What the engine event router (JPPTAppSinkWrapper) needs of the room above the core: the loader it
// starts, initialises and tears down, and the webinar spinner windows that the application-event
// wrapper closes when the room is back to idle.
//
// The module client hands the router one (the loader's) when it constructs the engine sink, before
// the router asks for the loader to start:
//
//   CMXPTUIModuleClient::CMXPTUIModuleClient() : CMXPTUI(&JPLoader::routerHost()) {}
//
// Until a host is installed every call is only logged by the router. Everything runs on the main
// thread.
class JPPTAppSinkWrapperHost {
 public:
  virtual ~JPPTAppSinkWrapperHost() = default;

  // Creates the loader, and with it the room, unless it exists.
  virtual void initPTLoader() = 0;
  // The module's start once the engine is bound.
  virtual void initModule() = 0;
  // Tears the room down (the UI provider's DestroyUI).
  virtual void destroyUI() = 0;
  virtual void showPTUI(int32_t showFlag, int32_t uiType) = 0;
  // Closes the spinner windows of a webinar role change.
  virtual void closeWaitingPromoteWindow() = 0;
  // The engine's answer to a pairing-code query (for the room's new-room setup object).
  virtual void onGetPairingCode(uint32_t /*result*/, const MX_webservice::JRSetup_QueryParingCodeRequest& /*answer*/) {}
};
