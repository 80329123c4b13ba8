#pragma once

namespace room {

// Posted (default centre) when a person changed the engine's audio devices or the microphone's
// processing by a road that does not pass through the room's device manager (the settings window).
// The device manager answers it as it does a controller's change: everyone who keeps a copy of the
// devices and processing (the controllers, the SIP line's audio configuration, the web) reads them again.
inline constexpr const char* kNotiAudioSettingChangedByPerson = "Noti_JRAudioSettingChangedByPerson";

}  // namespace room
