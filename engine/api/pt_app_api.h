#pragma once

#include <cstdint>

#include "engine/api/engine_types.h"

class IMXPTAppSink;
class IKitDeviceUIAPI;
class IKitAudioAPI;

namespace ns_dova_messager {
class IDovaMessengerUI;
}

// The engine's locale setting.
class IDovaLocaleHelper {
 public:
  virtual ~IDovaLocaleHelper() = default;
  virtual void SetLocale(DovaLocale locale) = 0;
  virtual DovaLocale GetLocale() const = 0;
};

class IDovaMessenger {
 public:
  virtual ~IDovaMessenger() = default;
  // Registers the messenger UI sink (null unregisters).
  virtual void SetUISink(ns_dova_messager::IDovaMessengerUI* sink) = 0;
};

// The engine's room-application API, published as "voduzo.class.IMXPTAppAPI" by the module
// "com.voduzo.module.PTApp". It does its periodic work only inside IdleProcess(), which the room
// calls every 100 ms on its main thread; every sink callback arrives from inside that call.
class IMXPTAppAPI {
 public:
  virtual ~IMXPTAppAPI() = default;
  virtual void SetSink(IMXPTAppSink* sink) = 0;
  virtual IDovaLocaleHelper* GetLocaleHelper() = 0;
  virtual IDovaMessenger* GetDovaMessenger() = 0;
  virtual void IdleProcess() = 0;
  virtual bool NeedDoAutoLogin() = 0;
};

// The engine's conference API, published as "voduzo.class.IKitConfMgrAPI" by the module
// "com.voduzo.module.ConfApp".
class IKitConfMgrAPI {
 public:
  virtual ~IKitConfMgrAPI() = default;
  // Null clears the sink.
  virtual void SetDeviceUISink(IKitDeviceUIAPI* sink) = 0;
  virtual IKitAudioAPI* GetAudioAPI() = 0;
};

class IKitAudioAPI {
 public:
  virtual ~IKitAudioAPI() = default;
};
