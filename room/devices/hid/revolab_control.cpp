#include "room/devices/hid/revolab_control.h"

#include <new>

#include "room/devices/hid/jj_audio_device.h"
#include "room/devices/hid/jj_host_environment.h"

namespace JJ {

IDeviceHidControl* CRevolabControl::CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink) {
  std::unique_ptr<CRevolabControl> control(new (std::nothrow) CRevolabControl(environment));
  if (!control || !control->Init(sink)) return nullptr;
  return control.release();
}

CRevolabControl::~CRevolabControl() {
  // The queue goes first: a restart still waiting is dropped, one being written is finished, and
  // the device closes after.
  sendStateQueue_.reset();
  Uninit();
}

void CRevolabControl::WriteOpeningReports() {
  sendStateQueue_ = std::make_unique<CSerialQueue>("SendStateQueue");
  uint8_t muted = 1;
  SendState(kJJStateMute, &muted);
  muted = 0;
  SendState(kJJStateMute, &muted);
}

void CRevolabControl::MuteAudioInput(bool mute) { MuteAudioDevice(Environment().AudioDevices(), RevolabsName, mute); }

void CRevolabControl::ShowMute(bool muted) {
  SetMuted(muted);
  MuteAudioInput(muted);
}

void CRevolabControl::OnCommand(JJCommand command) {
  if (command != kJJCommandRestartDevice || !sendStateQueue_) return;
  sendStateQueue_->async([this] {
    // The queue is closed before the device, so an open device here stays open while it is written.
    if (IsDeviceOpen()) WriteReport({0x04, 0x03});
  });
}

void CRevolabControl::HandleInputReport(std::span<const uint8_t> report) {
  IHostDeviceSink* sink = Sink();
  switch (report[1]) {
    case 0x00:
      ShowMute(false);
      sink->OnUnmute();
      break;
    case 0x01:
      sink->OnCallHangup();
      break;
    case 0x02:
      ShowMute(true);
      sink->OnMute();
      break;
    case 0x04:
      sink->OnCallPickup();
      break;
    default:
      break;
  }
}

}  // namespace JJ
