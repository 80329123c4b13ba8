#pragma once

// The engine's HDMI-CEC interface: the room switches the televisions
// attached to its computer on and to standby through it. The engine carries the requests out through
// a CEC service of its own (outside the room) and reports back through the event listener.
//
//   api->SetEventListener(&listener);
//   api->StartCECService();          // later: listener.OnCECServiceStarted()
//   api->LoadCEC();                  // later: listener.OnCECLoad(number of televisions found)
//   api->PowerOnAllDevices();        // later: listener.OnCECPowerOnAllDevices(result)
//
// Every request answers at once whether the engine took it; its outcome arrives later. Every event
// arrives on the main thread, from inside the engine's idle processing. The interface belongs to the
// engine and lives as long as it; the listener belongs to the room, which clears it (null) before it
// goes away. A service that hangs answers nothing until it is unfrozen; one that stops by itself
// reports OnCECServiceStoped.

#include <cstdint>

class ICECEventListener {
 public:
  virtual ~ICECEventListener() = default;
  virtual void OnCECServiceStarted() = 0;
  // The service stopped; willRestart is not 0 when it is going to start again by itself.
  virtual void OnCECServiceStoped(int32_t willRestart) = 0;
  // A load finished: the number of CEC televisions found (0 without an adapter or without any
  // television that answers CEC).
  virtual void OnCECLoad(uint32_t result) = 0;
  virtual void OnCECUnload(int32_t result) = 0;
  virtual void OnCECPowerOnAllDevices(int32_t result) = 0;
  virtual void OnCECStandbyAllDevices(int32_t result) = 0;
};

class IDovaCECAPI;

// The room-application API's CEC accessor. The object behind IMXPTAppAPI combines several interfaces;
// the room reaches this one from it (dynamic_cast), and an engine without CEC does not offer it.
class IMXPTAppCECAPI {
 public:
  virtual ~IMXPTAppCECAPI() = default;
  // The CEC interface; null when the engine has none.
  virtual IDovaCECAPI* GetCECAPI() = 0;
};

class IDovaCECAPI {
 public:
  virtual ~IDovaCECAPI() = default;
  // The receiver of the events, or null to clear it.
  virtual void SetEventListener(ICECEventListener* listener) = 0;
  virtual bool StartCECService() = 0;
  virtual bool StopCECService() = 0;
  // Asks a service that stopped answering to carry on; requests it dropped are not repeated.
  virtual bool UnfreezeCECService() = 0;
  // Searches the adapters and counts the televisions (OnCECLoad).
  virtual bool LoadCEC() = 0;
  virtual bool PowerOnAllDevices() = 0;
  virtual bool StandbyAllDevices() = 0;
};
