#pragma once

// The simulated engine under test on the manual clock, with a sink that records every callback as
// a short text and notes whether it came from inside the idle processing. The engine's parts with
// sinks of their own (tests/engine/*) record into the same list, so one list shows the order of
// everything the room would hear.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/api/contacts_api.h"
#include "engine/api/engine_records.h"
#include "engine/api/meeting_helper_api.h"
#include "engine/api/pt_app_sink.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "support/manual_time.h"

namespace engine::test {

using namespace std::chrono_literals;
using engine::sim::Scenario;
using engine::sim::SimEngine;

// Records every callback the engine makes, as short texts, and whether it came from inside the
// idle processing.
class RecordingSink : public IMXPTAppSink {
 public:
  std::vector<std::string> calls;
  bool insideIdle = false;
  int callsOutsideIdle = 0;

  void note(std::string text) {
    if (!insideIdle) ++callsOutsideIdle;
    calls.push_back(std::move(text));
  }
  void SinkAppEvent(PT_EVENT event, int32_t result) override {
    note("app " + std::to_string(event) + " " + std::to_string(result));
  }
  void SinkIMEvent(PT_IM_EVENT event, int32_t, void* data) override {
    std::string text = "im " + std::to_string(event);
    if (event == 9 && data) text += " " + std::to_string(static_cast<InvitationItem*>(data)->meetingNumber);
    if (event == 4 && data) {
      auto* message = static_cast<IMXIMMessage*>(data);
      text += " " + message->GetSenderScreenName() + ">" + message->GetReceiverScreenName() + " " + message->GetText() +
              " offline " + std::to_string(message->GetOfflineState());
    }
    note(text);
  }
  void SinkIPCEvent(PT_IPC_EVENT event, int32_t result, void*) override {
    note("ipc " + std::to_string(event) + " " + std::to_string(result));
  }
  void SinkMeetingEvent(PT_MEETING_EVENT event, int32_t result, void* data) override {
    std::string text = "meeting " + std::to_string(event) + " " + std::to_string(result);
    if (event == 1 && data) {
      const auto* content = static_cast<PTScheduleMeetingContent_s*>(data);
      text += " " + content->requestId + " " + std::to_string(content->item ? content->item->GetMeetingNumber() : 0);
    }
    note(text);
  }
  void DovaPrensece_OnUserOptionUpated() override { note("userOption"); }
  // The web portal's records: their id and the engine's text form.
  void ViroDizazare_NotifyEvent(const Kit::CString& text, const MX_webservice::RemoteControlRequest_s& r) override {
    note("portalRequest " + r.requestId + " " + text);
  }
  void ViroDizazare_NotifyEvent(const Kit::CString& text, const MX_webservice::ProfileAmendment_s& a) override {
    note("portalAmendment " + a.amendmentId + " " + text);
  }
  void ViroDizazare_NotifyEvent(const Kit::CString& text, const MX_webservice::SipPhoneIntegration_s&,
                                const MX_webservice::CloudPBX& pbx) override {
    note("portalPhoneSettings " + pbx.extension + " " + text);
  }
  int32_t ViroDizazare_OnQueryPairingCode(uint32_t result,
                                          const MX_webservice::JRSetup_QueryParingCodeRequest& request) override {
    note("pairing " + std::to_string(result) + " " + request.pairingCode + " " + std::to_string(request.secondsToLive) +
         (request.token.empty() ? " no-token" : " token"));
    return 0;
  }
  void ViroDizazare_OnGetWebJRSettings(const Kit::CString& key, const Kit::CString& value, const Kit::CString&,
                                       int32_t result) override {
    note("web " + key + "=" + value + " " + std::to_string(result));
  }
  void NotifyLocalAddressChanged(const Kit::CString& oldAddress, const Kit::CString& newAddress) override {
    note("address " + oldAddress + ">" + newAddress);
  }
  int32_t OnDownloadDigitalSignage(const Kit::CString& requestId, const Kit::CString&, const Kit::CString& path,
                                   uint32_t result) override {
    note("download " + requestId + " " + std::to_string(result) + " " + path);
    return 0;
  }
};

// Records the conference's device callbacks into the application sink's list.
class RecordingDeviceSink : public IKitDeviceUIAPI {
 public:
  explicit RecordingDeviceSink(RecordingSink& log) : log_(log) {}
  int32_t OnDeviceStatusChanged(DEVICE_CMD cmd, int32_t result, int64_t) override {
    log_.note("device " + std::to_string(cmd) + " " + std::to_string(result));
    return 1;
  }
  void OnConfFail(int32_t code, int32_t errorNumber, int32_t maxParticipantCount) override {
    log_.note("confFail " + std::to_string(code) + " " + std::to_string(errorNumber) + " " +
              std::to_string(maxParticipantCount));
  }
  void OnConfEnd(int32_t reason) override { log_.note("confEnd " + std::to_string(reason)); }

 private:
  RecordingSink& log_;
};

class SimEngineTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    engine_.SetSink(&sink_);
    engine_.SetDeviceUISink(&deviceSink_);
  }
  void load(const std::string& json) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(json, s, &error)) << error;
    engine_.loadScenario(s);
  }
  // Runs the engine the way the room does: one idle tick every 100 ms.
  void run(platform::Duration d) {
    for (platform::Duration t{}; t < d; t += 100ms) {
      advance(100ms);
      sink_.insideIdle = true;
      engine_.IdleProcess();
      sink_.insideIdle = false;
    }
  }
  std::vector<std::string> take() { return std::exchange(sink_.calls, {}); }

  // Signs the room in and joins a meeting, leaving the conference ready and the log empty.
  void joinMeeting(int64_t number) {
    int32_t error = 0;
    ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Room", number, "", 0, 0)) << error;
    run(engine_.scenario().joinMs * 1ms + 100ms);
    ASSERT_EQ(engine_.GetCallStatus(), 2u);
    take();
  }
  void signIn() {
    engine_.LoginWithToken(Kit::CSensitiveString(engine_.scenario().token), "", 100);
    run(engine_.scenario().signInMs * 1ms + 100ms);
    ASSERT_TRUE(engine_.record().signedIn);
    take();
  }

  RecordingSink sink_;
  RecordingDeviceSink deviceSink_{sink_};
  SimEngine engine_;
};

}  // namespace engine::test
