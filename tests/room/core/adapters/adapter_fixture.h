#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_profile.h"
#include "platform/commonkit/message_queue.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/recording_adapter_host.h"
#include "support/reserved_port.h"
#include "support/temp_folder.h"

class CMXPTUIModuleClient;

namespace room::test {

// A profile whose records and lookups a test sets directly.
class TestProfile : public engine::sim::SimUserProfile {
 public:
  using SimUserProfile::SimUserProfile;
  uint64_t GetRoomOptions() override { return roomOptions; }
  uint64_t GetAccountOptionsA() override { return optionsA; }
  uint64_t GetAccountOptionsB() override { return optionsB; }
  uint64_t GetAccountOptionsC() override { return optionsC; }
  Kit::CString GetRoomAbbreviatedName() override { return shortName; }
  Kit::CString GetBackgroundImagePath() override { return background; }
  const ScreenRenderOptions_s& GetScreenRenderOptions() override { return screenRender; }
  const SipPbxConfiguration_s& GetSipPbxConfiguration() override { return sip; }
  const OperationTime_s& GetOperationTime() override { return operationTime; }
  const CheckInOptions_s& GetCheckInOptions() override { return checkIn; }
  const EncryptedConnection_s& GetEncryptedConnection() override { return encryption; }
  const std::vector<dova_data::roomdevice_s>& GetRoomDevices() override { return devices; }
  int32_t GetWebSetting(const Kit::CString& key, Kit::CString& value) override {
    lookups.push_back(key);
    value = lookupValue;
    return lookupResult;
  }

  uint64_t roomOptions = 0, optionsA = 0, optionsB = 0, optionsC = 0;
  Kit::CString shortName = "Aurora";
  Kit::CString background;
  ScreenRenderOptions_s screenRender;
  SipPbxConfiguration_s sip;
  OperationTime_s operationTime;
  CheckInOptions_s checkIn;
  EncryptedConnection_s encryption;
  std::vector<dova_data::roomdevice_s> devices;
  int32_t lookupResult = 0;
  Kit::CString lookupValue;
  std::vector<Kit::CString> lookups;
};

// The simulated engine, with a record of the arguments the adapters pass to a few operations and
// switches for the answers a test needs.
class RecordingEngine : public engine::sim::SimEngine {
 public:
  RecordingEngine() : profile(*this) {}

  struct TokenSignIn {
    std::string token;
    std::string roomEmail;
    int32_t loginType = -1;
  };
  std::vector<TokenSignIn> tokenSignIns;
  std::vector<JoinMeetingParams_s> joins;
  std::vector<std::pair<std::vector<Kit::CString>, int32_t>> groupCalls;  // jids and kind
  std::vector<std::pair<std::string, bool>> callOuts;                     // number and "not normal"
  std::vector<std::pair<JoinMeetingParams_s, MX_webservice::JRTestJoinParams_s>> testJoins;
  std::vector<MX_webservice::JRDeviceInfo_s> pairingDevices;
  std::optional<std::pair<bool, int32_t>> joinAnswer;    // result and error code
  std::optional<std::pair<bool, int32_t>> updateAnswer;  // result and state
  std::optional<int32_t> inMeetingAnswer;
  std::optional<std::pair<int32_t, Kit::CString>> zeduzadError;
  std::optional<tagZeduzadLoginParam> zeduzadSaved;
  bool useTestProfile = false;
  TestProfile profile;
  // Meetings started with contacts and contacts invited: the operation ("invite", "group" or
  // "inviteToMeeting"), the contacts, the invitation text and the call kind or meeting number. A call
  // the engine makes inside another is not counted again.
  struct ContactCall {
    std::string operation;
    std::vector<std::string> contacts;
    std::string text;
    int64_t kindOrNumber = 0;
  };
  std::vector<ContactCall> contactCalls;
  std::optional<int32_t> contactCallAnswer;  // answers each contact call in place of the engine
  std::optional<int32_t> loginTypeAnswer;    // the sign-in kind the engine reports
  std::vector<std::pair<int32_t, std::string>> mainWindowCommands;  // UI-command code and text
  // Video-call invitations the room answered: "accept" or "decline", the caller's JID and the meeting
  // number.
  struct CallAnswer {
    std::string answer;
    std::string callerJid;
    int64_t meetingNumber = 0;
    bool operator==(const CallAnswer&) const = default;
  };
  std::vector<CallAnswer> callAnswers;

  int32_t LoginWithToken(const Kit::CSensitiveString& token, const Kit::CString& roomEmail, int32_t type) override {
    tokenSignIns.push_back({token.copyText(), roomEmail, type});
    return SimEngine::LoginWithToken(token, roomEmail, type);
  }
  bool JoinMeeting(int32_t& error, const JoinMeetingParams_s& params) override {
    joins.push_back(params);
    if (joinAnswer) {
      error = joinAnswer->second;
      return joinAnswer->first;
    }
    return SimEngine::JoinMeeting(error, params);
  }
  int32_t QueryPairingCode(const Kit::CString& address, int32_t port, const MX_webservice::JRDeviceInfo_s& device,
                           Kit::CString& requestId) override {
    pairingDevices.push_back(device);
    return SimEngine::QueryPairingCode(address, port, device, requestId);
  }
  bool JoinTestMeeting(int32_t& error, const JoinMeetingParams_s& params,
                       const MX_webservice::JRTestJoinParams_s& test) override {
    testJoins.emplace_back(params, test);
    return SimEngine::JoinTestMeeting(error, params, test);
  }
  int32_t AcceptVideoCall(const InvitationItem& item, const Kit::CString& text, int32_t kind) override {
    callAnswers.push_back({"accept", item.senderJid, item.meetingNumber});
    return SimEngine::AcceptVideoCall(item, text, kind);
  }
  int32_t DeclineVideoCall(const InvitationItem& item, const Kit::CString& text) override {
    callAnswers.push_back({"decline", item.senderJid, item.meetingNumber});
    return SimEngine::DeclineVideoCall(item, text);
  }
  int32_t StartGroupCallByJIDs(const std::vector<Kit::CString>& jids, const std::vector<Kit::CString>& emails,
                               const Kit::CString& text, int32_t reserved, int32_t kind) override {
    groupCalls.emplace_back(jids, kind);
    return contactCall("group", jids, text, kind,
                       [&] { return SimEngine::StartGroupCallByJIDs(jids, emails, text, reserved, kind); });
  }
  int32_t InviteBuddyByJID(const Kit::CString& jid, const Kit::CString& text, int32_t kind) override {
    return contactCall("invite", {jid}, text, kind, [&] { return SimEngine::InviteBuddyByJID(jid, text, kind); });
  }
  int32_t InviteBuddiesToConfByJIDs(const std::vector<Kit::CString>& jids, const std::vector<Kit::CString>& emails,
                                    const Kit::CString& meetingId, int64_t meetingNumber, const Kit::CString& text,
                                    const Kit::CString& extra) override {
    return contactCall("inviteToMeeting", jids, text, meetingNumber, [&] {
      return SimEngine::InviteBuddiesToConfByJIDs(jids, emails, meetingId, meetingNumber, text, extra);
    });
  }
  int32_t GetPTLoginType() override { return loginTypeAnswer ? *loginTypeAnswer : SimEngine::GetPTLoginType(); }
  void LogMainWindow(int32_t code, const Kit::CString& text) override {
    mainWindowCommands.emplace_back(code, text);
    SimEngine::LogMainWindow(code, text);
  }
  bool InviteCallOutUser(const Kit::CString& number, const Kit::CString& name, int32_t reserved,
                         bool notNormal) override {
    callOuts.emplace_back(number, notNormal);
    return SimEngine::InviteCallOutUser(number, name, reserved, notNormal);
  }
  bool CheckForUpdates(int32_t& state, int32_t a, int32_t b) override {
    if (!updateAnswer) return SimEngine::CheckForUpdates(state, a, b);
    state = updateAnswer->second;
    return updateAnswer->first;
  }
  int32_t IsInMeeting(int32_t reserved) override {
    return inMeetingAnswer ? *inMeetingAnswer : SimEngine::IsInMeeting(reserved);
  }
  void GetZeduzadLastLoginError(int32_t& code, Kit::CString& text) override {
    if (!zeduzadError) return SimEngine::GetZeduzadLastLoginError(code, text);
    code = zeduzadError->first;
    text = zeduzadError->second;
  }
  int32_t GetZeduzadSavedLoginInfo(tagZeduzadLoginParam& param) override {
    if (!zeduzadSaved) return SimEngine::GetZeduzadSavedLoginInfo(param);
    param = *zeduzadSaved;
    return 0;
  }
  IMVXPTUserProfile* GetUserProfile() override { return useTestProfile ? &profile : SimEngine::GetUserProfile(); }
  // A SIP line a test puts between the room and the simulated one; null: the simulated line itself.
  ISIPCallAPI* sipLine = nullptr;
  ISIPCallAPI* GetSIPCallAPI() override { return sipLine ? sipLine : SimEngine::GetSIPCallAPI(); }

 private:
  template <typename Call>
  int32_t contactCall(const char* operation, const std::vector<Kit::CString>& contacts, const Kit::CString& text,
                      int64_t kindOrNumber, Call call) {
    if (insideContactCall_) return call();
    contactCalls.push_back({operation, {contacts.begin(), contacts.end()}, text, kindOrNumber});
    if (contactCallAnswer) return *contactCallAnswer;
    insideContactCall_ = true;
    const int32_t result = call();
    insideContactCall_ = false;
    return result;
  }
  bool insideContactCall_ = false;
};

// The room module in process, as the host runs it, with a recording engine: the engine published on
// a message-queue service, the module client constructed as InitModule does, on the manual clock,
// with settings and the room's system files in a temporary folder and a daemon port that refuses at
// once, never the machine's daemon. The adapters see the recording room host, not the hub. (The module's set-up
// lives in adapter_fixture.cpp, so the tests see only the adapters they test.)
class AdapterTest : public ManualTimeTest {
 protected:
  AdapterTest();
  ~AdapterTest() override;
  void SetUp() override;
  void TearDown() override;
  // The scenario the recording engine starts with; no delays, so one idle tick completes a request.
  virtual engine::sim::Scenario scenario();
  void startModule();
  int32_t afterInit();
  // Starts the module and binds the engine, as the host does.
  void bind();
  void signIn();
  static JPPTAppHelperAdapter* facade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

  Kit::CKitMessageQueueService service_;
  RecordingEngine recording_;
  // Installed on the facade in place of the room control hub while the module runs: a room with a
  // short name and a device record.
  RecordingAdapterHost room_;

 private:
  std::unique_ptr<CMXPTUIModuleClient> client_;
  TempFolder folder_{"room-adapters"};
  ReservedPort daemonPort_;
};

}  // namespace room::test
