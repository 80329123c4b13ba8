/*
 * Connects the room with the library that talks to audio devices over HID. The manager owns the
 * library's host object, sends it mute state, call state and restart commands, and turns its
 * callbacks into calls on a sink. The wrapper owns the manager and is itself that sink, handing
 * each event on to the outer one. Neither owns its sink, so the outer sink has to stay alive until
 * the wrapper's cleanup cuts the link.
 */
#include "room/devices/audio_extention_mgr.h"

#include <cstdint>
#include <cstring>

#include "platform/commonkit/logging.h"
#include "room/devices/hid/jj_host_api.h"

namespace {

// A fixed-size text of the library's table: its bytes up to the first NUL; nothing when it has none.
std::optional<std::string> tableText(const char (&text)[1024]) {
  // The parameter is a reference to the array, so sizeof gives 1024 and bounds the search; for a
  // pointer it would give the pointer's size.
  const void* end = std::memchr(text, '\0', sizeof text);
  if (!end) return std::nullopt;
  return std::string(text, static_cast<const char*>(end));
}

}  // namespace

// ---- JRAudioExtentionMgr ----

JRAudioExtentionMgr::JRAudioExtentionMgr(JRAudioExtentionSinkProtocol* sink) : sink_(sink) { initDevice(); }

JRAudioExtentionMgr::~JRAudioExtentionMgr() {
  // The host goes while sink_ is still set, so a callback during its destruction would still be
  // passed on; the wrapper's cleanup is ready for that.
  uninitDevice();
  sink_ = nullptr;
}

void JRAudioExtentionMgr::initDevice() {
  // A repeated call replaces the host instead of leaking the old one.
  uninitDevice();
  host_ = CreateJJHost(this);
  LOG_INFO_LINE << "JRAudioExtentionMgr::initDevice(), host = " << (host_ ? 1 : 0);
  // host_ is already assigned at this point, so a call back into this object during the start
  // would find it. When creation fails it stays null, and the methods that need the host check for
  // that.
  if (host_) host_->StartSync();
}

void JRAudioExtentionMgr::uninitDevice() {
  if (!host_) return;
  LOG_INFO_LINE << "JRAudioExtentionMgr::uninitDevice()";
  DestroyJJHost(host_);
  host_ = nullptr;
}

void JRAudioExtentionMgr::setTargetPluginID(const char* pluginID) {
  LOG_INFO_LINE << "JRAudioExtentionMgr::setTargetPluginID(), pluginID = " << (pluginID ? pluginID : "");
  // A null ID is sent as an empty string; the log line above needs the same care, since streaming
  // a null char pointer is undefined.
  if (host_) host_->SetTargetPluginID(pluginID ? pluginID : "");
}

void JRAudioExtentionMgr::onMuteAudio(bool mute) {
  LOG_INFO_LINE << "JRAudioExtentionMgr::onMuteAudio(), mute = " << (mute ? 1 : 0);
  if (!host_) return;
  // The mute state travels as a single byte behind an untyped pointer. It is a local, valid only
  // during the call.
  uint8_t muted = mute ? 1 : 0;
  host_->SendState(JJ::kJJStateMute, &muted);
}

void JRAudioExtentionMgr::setDeviceCallState(JJ::JovooRoomsPeripheralState state) {
  LOG_INFO_LINE << "JRAudioExtentionMgr::setDeviceCallState(), state = " << state;
  if (!host_) return;
  // The copy gives the library four bytes to read, whatever size the enum has.
  int32_t value = state;
  host_->SendState(JJ::kJJStateCall, &value);
}

bool JRAudioExtentionMgr::isDeviceMicMuted() {
  if (!host_) return false;
  uint8_t muted = 0;
  // A failed query answers false, as does a missing host, so false can also mean that the state is
  // unknown.
  if (!host_->GetCurState(JJ::kJJStateMute, &muted)) {
    LOG_INFO_LINE << "JRAudioExtentionMgr::isDeviceMicMuted(), GetCurState failed!";
    return false;
  }
  LOG_INFO_LINE << "JRAudioExtentionMgr::isDeviceMicMuted(), muted = " << static_cast<int>(muted);
  return muted == 1;
}

bool JRAudioExtentionMgr::onRestartDevice() {
  LOG_INFO_LINE << "JRAudioExtentionMgr::onRestartDevice(), host = " << (host_ ? 1 : 0);
  if (!host_) return false;
  uint8_t zero = 0;
  host_->SendCommand(JJ::kJJCommandRestartDevice, &zero);
  // True means that the command was handed to the host, not that the device has restarted.
  return true;
}

JRDeviceMap JRAudioExtentionMgr::getDeviceMapDictionary() {
  const JJ_HID_DEVICE_ITEM* list = nullptr;
  unsigned int count = 0;
  JJHost_GetSupportHidDeviceList(&list, &count);
  JRDeviceMap map;
  // The table is read without a host, so this works as a static call. The null check on the list
  // guards against a count without a table.
  for (unsigned int i = 0; list && i < count; ++i) {
    const auto name = tableText(list[i].name);
    const auto pluginID = tableText(list[i].pluginID);
    if (!name || !pluginID) continue;
    bool known = false;
    // The first entry of a name wins and the table's order is kept: (A, 1), (B, 2), (A, 3) gives A
    // with 1, then B with 2.
    for (const auto& entry : map) known = known || entry.first == *name;
    if (!known) map.emplace_back(*name, *pluginID);
  }
  return map;
}

void JRAudioExtentionMgr::OnCommand(JJ::JJCommand command, void* /*data*/) {
  LOG_INFO_LINE << "JRAudioExtentionMgr::OnCommand(), command = " << command;
  if (!sink_) return;
  // Other commands are logged and dropped.
  if (command == JJ::kJJCommandCallPickup) sink_->onCallAccepted();
  if (command == JJ::kJJCommandCallHangup) sink_->onCallDeclined();
}

void JRAudioExtentionMgr::OnStateChange(JJ::JJState state, void* data) {
  LOG_INFO_LINE << "JRAudioExtentionMgr::OnStateChange(), state = " << state;
  // What data points to depends on the state, so it is read only for the mute state, as one byte
  // where just 1 means muted.
  if (!sink_ || state != JJ::kJJStateMute || !data) return;
  sink_->onAudioMuted(*static_cast<const uint8_t*>(data) == 1);
}

void JRAudioExtentionMgr::OnDeviceArrived() {
  LOG_INFO_LINE << "JRAudioExtentionMgr::OnDeviceArrived()";
  if (sink_) sink_->onDeviceArrived();
}

// ---- JRAudioExtentionWrapper ----

JRAudioExtentionWrapper::JRAudioExtentionWrapper(JRAudioExtentionSinkProtocol* sink)
    : sink_(sink), extentionMgr_(std::make_unique<JRAudioExtentionMgr>(this)) {
  LOG_INFO_LINE << "[JRAudioExtentionWrapper initWithSink:]";
}

JRAudioExtentionWrapper::~JRAudioExtentionWrapper() { cleanup(); }

void JRAudioExtentionWrapper::cleanup() {
  // The sink is cleared first, so events that arrive while the manager is torn down end in the
  // wrapper's null checks. Afterwards setters do nothing and queries answer false. A second call
  // is harmless, which the destructor relies on after an explicit cleanup.
  sink_ = nullptr;
  if (!extentionMgr_) return;
  LOG_INFO_LINE << "[JRAudioExtentionWrapper cleanup]";
  extentionMgr_.reset();
}

void JRAudioExtentionWrapper::setTargetPluginID(const char* pluginID) {
  if (extentionMgr_) extentionMgr_->setTargetPluginID(pluginID);
}

void JRAudioExtentionWrapper::onMuteAudio(bool mute) {
  if (extentionMgr_) extentionMgr_->onMuteAudio(mute);
}

bool JRAudioExtentionWrapper::isDeviceMicMuted() { return extentionMgr_ && extentionMgr_->isDeviceMicMuted(); }

bool JRAudioExtentionWrapper::onRestartDevice() { return extentionMgr_ && extentionMgr_->onRestartDevice(); }

void JRAudioExtentionWrapper::setDeviceCallState(JJ::JovooRoomsPeripheralState state) {
  if (extentionMgr_) extentionMgr_->setDeviceCallState(state);
}

std::optional<JRDeviceMap> JRAudioExtentionWrapper::getDeviceMapDictionary() const {
  // No value means that the wrapper was cleaned up; an empty map means that the table gave no
  // usable entries.
  if (!extentionMgr_) return std::nullopt;
  return JRAudioExtentionMgr::getDeviceMapDictionary();
}

void JRAudioExtentionWrapper::onAudioMuted(bool muted) {
  // Last step of an event's way from the library through the manager to the room; after cleanup it
  // stops here.
  if (sink_) sink_->onAudioMuted(muted);
}

void JRAudioExtentionWrapper::onCallAccepted() {
  if (sink_) sink_->onCallAccepted();
}

void JRAudioExtentionWrapper::onCallDeclined() {
  if (sink_) sink_->onCallDeclined();
}

void JRAudioExtentionWrapper::onDeviceArrived() {
  if (sink_) sink_->onDeviceArrived();
}
