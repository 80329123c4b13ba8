/*
 * At sign-in, turns the microphone's gain control off and sets its volume when the account's
 * e-mail domain matches the configured one. The two controller handlers leave the device alone and
 * write to the user defaults, which the next sign-in reads. What ends the special treatment is the
 * presence of the saved gain-control key, not its value: a stored false stops it just as a stored
 * true does.
 */
#include "room/devices/audio_gain_rules.h"

#include <algorithm>
#include <cctype>

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/devices/devices_host.h"
#include "room/devices/room_device_helper.h"

namespace room {

namespace {

const char* const kAGCValue = "kJRAudioSpecialProcessAGCValue";
const char* const kMicVolume = "JRAudioSpecialProcessMicVolume";

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

JRAudioSpecialProcess::JRAudioSpecialProcess(JRDevicesHost& host, platform::UserDefaults& defaults,
                                             std::string customerDomain)
    : host_(host), defaults_(defaults), customerDomain_(lower(std::move(customerDomain))) {}

bool JRAudioSpecialProcess::isCustomerDefaultAGCDisabled() {
  const std::string email = host_.accountEmail();
  LOG_INFO_LINE << "[JRAudioSpecialProcess isCustomerDefaultAGCDisabled] accountEmail = " << email;
  const size_t at = email.find('@');
  // Exactly two parts: one "@", neither side empty of the split.
  if (customerDomain_.empty() || at == std::string::npos || email.find('@', at + 1) != std::string::npos) {
    return false;
  }
  return lower(email.substr(at + 1)) == customerDomain_;
}

void JRAudioSpecialProcess::onDovaBoxLoginFinshed() {
  const bool special = isCustomerDefaultAGCDisabled();
  const bool everAGC = hasControllerEverSetAGCValue();
  const bool everVolume = hasControllerEverSetMicVolume();
  JPRoomDeviceHelper* devices = host_.deviceHelper();
  const bool agc = devices && devices->isMicrophoneAGCEnabled();
  LOG_INFO_LINE << "[JRAudioSpecialProcess onDovaBoxLoginFinshed] special = " << special
                << ", hasControllerEverSetAGCValue = " << everAGC << ", hasControllerEverSetMicVolume = " << everVolume
                << ", agcEnabled = " << agc;
  if (!special || everAGC || !devices) return;
  // A saved volume of 80 gives 80.0, none gives 255. Testing everVolume first keeps the 127
  // fallback of getSavedMicVolume from reaching the device.
  const float volume = everVolume ? static_cast<float>(getSavedMicVolume()) : kDefaultSpecialVolume;
  devices->enableMicrphoneAGC(false);
  devices->setMicVolume(volume);
}

void JRAudioSpecialProcess::onControllerEnableMicrophoneAGC(bool enabled) {
  LOG_INFO_LINE << "[JRAudioSpecialProcess onControllerEnableMicrophoneAGC:] " << enabled;
  defaults_.set(kAGCValue, enabled);
}

void JRAudioSpecialProcess::onControllerSetMicrophoneVolume(float volume) {
  LOG_INFO_LINE << "[JRAudioSpecialProcess onControllerSetMicrophoneVolume:] " << volume;
  // The cast drops the fraction, so 99.7 is kept as 99.
  defaults_.set(kMicVolume, static_cast<int64_t>(volume));
}

bool JRAudioSpecialProcess::hasControllerEverSetAGCValue() const { return defaults_.has(kAGCValue); }
bool JRAudioSpecialProcess::hasControllerEverSetMicVolume() const { return defaults_.has(kMicVolume); }
bool JRAudioSpecialProcess::getSavedAGCValue() const {
  return defaults_.has(kAGCValue) && defaults_.boolFor(kAGCValue);
}

// 127 can also be a stored volume; hasControllerEverSetMicVolume tells the two cases apart.
int32_t JRAudioSpecialProcess::getSavedMicVolume() const {
  return defaults_.has(kMicVolume) ? static_cast<int32_t>(defaults_.intFor(kMicVolume)) : kNoSavedVolume;
}

}  // namespace room
