#include "room/module/hub/room_telephony_host.h"

#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/module/hub/room_control_helper.h"
#include "room/telephony/telephony_placeholders.h"

JRSIPCallEvents* JMRoomTelephonyHost::sipCallHelper() const { return hub_.sipCallHelper(); }

bool JMRoomTelephonyHost::isMeetingInProgress() const { return hub_.isMeetingInProgress(); }

// The loader's conference status indicator does not publish its status yet; it mirrors the
// engine's call status (0 not in a meeting, 1 connecting, 2 in a meeting), which answers meanwhile.
int32_t JMRoomTelephonyHost::conferenceStatus() const {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return facade ? static_cast<int32_t>(facade->getCallStatus()) : 0;
}

// The automatic meeting starter (meetingAutoLauncher notifyStart3rdPartyCallByController) and the
// compose object (notifyH323CalloutStatus:, notifyH323CalloutUserInfo:userName:) have no such
// operations yet: until they do, nobody hears of these.
void JMRoomTelephonyHost::notifyStart3rdPartyCallByController() {}

void JMRoomTelephonyHost::notifyH323CalloutStatus(int32_t) {}

void JMRoomTelephonyHost::notifyH323CalloutUserInfo(uint32_t, const std::string&) {}
