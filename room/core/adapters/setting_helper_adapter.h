#pragma once

#include <cstdint>

#include "room/core/adapters/app_adapter_base.h"

class IMXPTSettingHelper;

// Four preferences of the engine's settings; 0 or NO without the engine's setting helper.
class JPSettingHelperAdapter : public JPAppAdapterBase {
 public:
  IMXPTSettingHelper* getSettingHelper() const;
  int32_t getLoginOption() const;
  bool getStartWhenLaunchWindows() const;
  bool getShowOnlineUser() const;
  bool getShowProfilePicture() const;
};
