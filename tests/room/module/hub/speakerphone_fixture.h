#pragma once

// The whole room with a verified controller and a person's speakerphone: the peripheral library on
// the scripted HID backend, the speakerphone (its mute button sends 3 on press and 2 on release, the
// room lights its mute state) plugged in once the room has chosen it as the microphone.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/hid/hid_backend.h"
#include "platform/hid/scripted_hid_backend.h"
#include "room/devices/audio_extention_mgr.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/module/hub/controller_in_room_fixture.h"

namespace room::test {

class SpeakerphoneFixture : public ControllerInRoomFixture {
 protected:
  void SetUp() override {
    ControllerInRoomFixture::SetUp();
    platform::hid::setDefaultBackend(&hid_);
  }
  void TearDown() override {
    ControllerInRoomFixture::TearDown();
    platform::hid::setDefaultBackend(nullptr);
  }

  // Five seconds after the room chose the speakerphone's microphone, the speakerphone (a headset of the
  // telephony page of that vendor and product) is plugged in; whether the peripheral library took it.
  bool plugSpeakerphone(uint16_t vendorId = 0x14BE, uint16_t productId = 0x0001) {
    using namespace std::chrono_literals;
    advance(5s);
    speakerphoneScript_.info.vendorId = vendorId;
    speakerphoneScript_.info.productId = productId;
    speakerphoneScript_.info.usages = {{0x0B, 0x05}};
    return plugSpeakerphoneAgain();
  }
  // The same speakerphone plugged in (again); whether the peripheral library took it.
  bool plugSpeakerphoneAgain() {
    using namespace std::chrono_literals;
    JJ::CJJHostHidImp* library = peripheralLibrary();
    speakerphone_ = hid_.plug(speakerphoneScript_);
    return library && advanceUntil([&] { return library->IsActive(); }, 2s);
  }
  // The room's peripheral library, null without one.
  JJ::CJJHostHidImp* peripheralLibrary() {
    JRExtentionHelper* bridge = hub().extentionHelper();
    return bridge ? static_cast<JJ::CJJHostHidImp*>(bridge->wrapper()->getExtentionMgr()->host()) : nullptr;
  }
  // The speakerphone's mute button pressed and let go.
  void pressMute() {
    speakerphone_->sendInput({8, 3});
    ASSERT_TRUE(speakerphone_->waitForInputTaken());
    speakerphone_->sendInput({8, 2});
    ASSERT_TRUE(speakerphone_->waitForInputTaken());
  }

  platform::hid::ScriptedHidBackend hid_;
  std::unique_ptr<ControllerTestClient> touch_;
  std::shared_ptr<platform::hid::ScriptedHidDevice> speakerphone_;
  platform::hid::ScriptedDeviceScript speakerphoneScript_;
};

}  // namespace room::test
