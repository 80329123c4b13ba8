#pragma once

#include "room/core/adapters/app_adapter_base.h"

// The room-application facade: the room's calls into the engine's room-application API. Without a
// bound engine every operation returns its default and calls nothing.
class JPPTAppHelperAdapter : public JPAppAdapterBase {
 public:
  IMXPTAppAPI* getptAppHelper() const { return getptAppAPI(); }

  // Whether the engine asks for an automatic sign-in.
  bool needDoAutoLogin() const;
  // Runs the engine's idle processing.
  void energizeIdleProcess() const;
};
