// The simulated engine's SIP line: its module, registration and calls are state that the listener
// hears of only from inside the idle processing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/sip_call_api.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim_engine_fixture.h"

namespace {

using namespace std::chrono_literals;
using engine::test::RecordingSink;
using engine::test::SimEngineTest;
using testing::ElementsAre;
using testing::IsEmpty;

// Records the SIP events into the engine test's list; on a call's end it reads the call's item the
// way the room phone does, to show that the ended call can still be described.
class SipListener : public ISIPCallEventListener {
 public:
  // Both references are kept, not copied, so the sink and the API object have to outlive the
  // listener. In the fixture they belong to the base class, which is built before the listener and
  // destroyed after it.
  SipListener(RecordingSink& log, ISIPCallAPI& api) : log_(log), api_(api) {}
  // Each event becomes one line of text, its arguments separated by spaces, so that a test can
  // compare a whole run of events, order included, with a single matcher. Changing a format here
  // means changing the expected texts in the tests below.
  void OnSIPCallServiceStarted() override { log_.note("service started"); }
  void OnSIPCallServiceStoped(int32_t result) override { log_.note("service stopped " + std::to_string(result)); }
  void OnUnloadSIPService(int32_t result) override { log_.note("unloaded " + std::to_string(result)); }
  void OnSIPServiceStatusChanged(KitSIPServiceStatus status) override { log_.note("status " + std::to_string(status)); }
  void OnRegisterResult(const KitSIPCallRegResult& r) override {
    // Gives for instance "registered 6 200 OK" or "registered 5 401 Unauthorized": the
    // registration state first, then the registrar's code and text.
    log_.note("registered " + std::to_string(r.status) + " " + std::to_string(r.respCode) + " " + r.respDesc);
  }
  void OnRequestDoneForQueryPBXUserInfo(int32_t ok) override { log_.note("pbx info " + std::to_string(ok)); }
  void OnNewCallGenerate(const Kit::CString& id, KitSIPCallGenerateType type) override {
    log_.note("new call " + id + " " + std::to_string(type));
  }
  void OnCallStatusUpdate(const Kit::CString& id, KitSIPCallStatus status) override {
    log_.note("call " + id + " " + std::to_string(status));
  }
  void OnCallTerminate(const Kit::CString& id, KitSIPCallTerminateReason reason) override {
    KitSIPCallItem item;
    // Calls back into the API from inside the event, so the line has to keep the item until this
    // returns. When it does, the note ends with the peer's number, as in "ended ID 1 +15550199";
    // an item dropped too early would give "ended ID 1 unknown" and fail the tests that expect the
    // number.
    const bool known = api_.GetCallItem(id, item);
    log_.note("ended " + id + " " + std::to_string(reason) + (known ? " " + item.peerNumber : " unknown"));
  }
  void OnSendDTMFResult(const Kit::CString& id, const Kit::CString& key, int32_t ok) override {
    log_.note("dtmf " + id + " " + key + " " + std::to_string(ok));
  }
  void OnMuteCallResult(int32_t muted) override { log_.note("muted " + std::to_string(muted)); }
  void OnHangupAllCallsResult(int32_t ok) override { log_.note("hung up all " + std::to_string(ok)); }
  void OnCallTransferResult(const Kit::CString& id, KitSIPCallTransferResult result) override {
    log_.note("transferred " + id + " " + std::to_string(result));
  }
  void OnCheckPhoneNumberFailed(const Kit::CString& number) override { log_.note("number refused " + number); }
  // What the line reports by itself.
  void OnInboundCallPushDuplicateChecked(int32_t result, const Kit::CString& id) override {
    log_.note("push duplicate " + std::to_string(result) + " " + id);
  }
  void OnCallRecordingResult(const Kit::CString& id, KitSIPCallRecordAction action,
                             KitSIPCallRecordingResultCode code) override {
    log_.note("recording " + id + " " + std::to_string(action) + " " + std::to_string(code));
  }
  void OnCallRecordingStatusUpdate(const Kit::CString& id, KitSIPCallRecordingStatus status) override {
    log_.note("recording status " + id + " " + std::to_string(status));
  }
  void OnCallActionResult(const Kit::CString& id, KitCallActionType action, int32_t ok) override {
    log_.note("action " + id + " " + std::to_string(action) + " " + std::to_string(ok));
  }
  void OnCallRemoteOperationFail(const Kit::CString& id, KitSIPCallFailReason reason) override {
    log_.note("remote failed " + id + " " + std::to_string(reason));
  }
  void OnSetSpeakerVolumeResult(float volume, int32_t ok) override {
    // The cast drops the fraction and keeps the text short: std::to_string on the float 40 would
    // give "40.000000", where the tests expect "volume set 40 1".
    log_.note("volume set " + std::to_string(static_cast<int>(volume)) + " " + std::to_string(ok));
  }
  void OnSpeakerVolumeChanged(float volume) override {
    log_.note("volume " + std::to_string(static_cast<int>(volume)));
  }
  void OnMuteSpeakerResult(int32_t muted, int32_t ok) override {
    log_.note("speaker mute set " + std::to_string(muted) + " " + std::to_string(ok));
  }
  void OnSpeakerMuteStatusChanged(int32_t muted) override { log_.note("speaker muted " + std::to_string(muted)); }
  void OnTalkingStatusChanged(int32_t talking) override { log_.note("talking " + std::to_string(talking)); }
  void OnAudioDeviceFailed(KitSIPAudioDeviceFailReason reason) override {
    log_.note("audio device failed " + std::to_string(reason));
  }
  void OnEnableSIPAudio(int32_t result) override { log_.note("audio enabled " + std::to_string(result)); }
  void OnRegistrar(int32_t status, int32_t code, const Kit::CString& text) override {
    log_.note("registrar " + std::to_string(status) + " " + std::to_string(code) + " " + text);
  }
  // An overload of the two-argument status event with the call's details added. Its notes start
  // with "detail" so that a test can tell which of the two overloads the line called.
  void OnCallStatusUpdate(const Kit::CString& id, int32_t status, const Kit::CString& uri, const Kit::CString& number,
                          const Kit::CString& name, int32_t direction) override {
    log_.note("detail " + id + " " + std::to_string(status) + " " + uri + " " + number + " " + name + " " +
              std::to_string(direction));
  }
  void OnCallTerminated(const Kit::CString& id, const Kit::CString& uri, const Kit::CString& number,
                        const Kit::CString& name, int32_t reason, int32_t direction) override {
    // An empty name still gets its separators, which leaves two spaces in a row: number "+1555",
    // no name, reason 2 and direction 0 give "+1555  2 0". The expected text in the test of the
    // line's own reports relies on this.
    log_.note("detail ended " + id + " " + uri + " " + number + " " + name + " " + std::to_string(reason) + " " +
              std::to_string(direction));
  }
  void OnCallIncoming(const Kit::CString& id, const Kit::CString& uri, const Kit::CString& number,
                      const Kit::CString& name, int32_t type) override {
    log_.note("detail incoming " + id + " " + uri + " " + number + " " + name + " " + std::to_string(type));
  }
  void OnCallPeer(int32_t result) override { log_.note("peer " + std::to_string(result)); }
  void OnMuteCall(int32_t muted) override { log_.note("mute call " + std::to_string(muted)); }
  void OnUnregisterDone() override { log_.note("unregister done"); }
  void OnPbxConfigurationChanged() override { log_.note("pbx changed"); }

 private:
  RecordingSink& log_;
  ISIPCallAPI& api_;
};

// Fixture for the line that the engine plays by itself. Requests go in through sip(), the public
// API; what the far end does goes in through engine_.sip(); the events come out of take() as text
// once run() has given the engine idle time.
class SimSipCallTest : public SimEngineTest {
 protected:
  ISIPCallAPI& sip() { return *engine_.GetSIPCallAPI(); }
  // The defaults make a module that Init accepts. An empty address is the way to get one that it
  // refuses.
  KitSIPCallModuleConfig module(const std::string& address = "10.0.0.5") {
    KitSIPCallModuleConfig config;
    config.localAddress = address;
    config.userAgent = "DovaPbxPhone_MAC_JR(5.0_35185.1119)";
    config.serialNumber = "C02XK0ZZJGH5";
    return config;
  }
  // The defaults match the account in kRegistrar below: server sip.example.com, user 1001,
  // password "secret". A change to one side alone turns the registrations of most tests into 401
  // answers.
  KitSIPCallRegData account(const std::string& password = "secret") {
    KitSIPCallRegData data;
    data.serverAddress = "sip.example.com";
    data.userName = "1001";
    data.password = Kit::CSensitiveString(password);
    data.authName = "1001";
    data.displayName = "Aurora";
    return data;
  }
  // Loads a scenario, starts the module and registers the room's account.
  void registerLine(const std::string& json) {
    // The scenario comes first and the listener and module after it, the order in which the other
    // tests here also do it. The function has to return void because gtest's ASSERT macros leave
    // it with a plain return.
    load(json);
    sip().SetListener(&listener_);
    ASSERT_EQ(sip().Init(module()), 1);
    ASSERT_EQ(sip().Register(account()), 1);
    // Waits for the delay of the scenario just loaded, so it also fits one that names no
    // registerMs. With kRegistrar this is 500 ms + 100 ms, which leaves the engine's clock 600 ms
    // after Register; the timings of the tests that follow count from there.
    run(engine_.scenario().sip.registerMs * 1ms + 100ms);
    ASSERT_EQ(sip().GetRegistrationState(), 6);
    // Drops "service started" and "registered 6 200 OK", so that a test's first take() holds
    // nothing but its own events.
    take();
  }

  // Built with the fixture, before SetUp runs, from an API pointer that is dereferenced right
  // here: the engine has to offer its SIP API before any scenario is loaded. The same listener
  // then serves each scenario that a test loads.
  SipListener listener_{sink_, *engine_.GetSIPCallAPI()};
};

// The registrar most tests use. Their waits are cut to its two delays: 500 ms until a registration
// is answered and 1000 ms until a placed call is answered. Changing either means going through the
// run() calls below.
constexpr const char* kRegistrar = R"({"sip": {"server": "sip.example.com", "userName": "1001",
                                               "password": "secret", "registerMs": 500, "answerMs": 1000}})";

// Takes the module and its registration through their first states. The refused requests at the
// start leave no event behind, as the first take() shows by holding nothing but the service's
// start.
TEST_F(SimSipCallTest, TheModuleStartsAndARegistrationIsAnsweredAfterTheRegistrarsDelay) {
  load(kRegistrar);
  sip().SetListener(&listener_);
  // The state numbers used throughout: 7 without a module, 0 with a module but no registration, 4
  // while registering, 6 registered, 5 refused or lapsed. During calls the same getter gives 10
  // while an incoming call rings, 20 while a placed one rings, and 50 once a call is established.
  EXPECT_EQ(sip().GetRegistrationState(), 7) << "no module loaded";
  EXPECT_EQ(sip().Register(account()), 0) << "nothing to register with";
  EXPECT_EQ(sip().Init(module("")), 0) << "a module needs the room's address";
  EXPECT_EQ(sip().Init(module()), 1);
  EXPECT_EQ(engine_.sip().module().serialNumber, "C02XK0ZZJGH5");
  EXPECT_EQ(sip().GetRegistrationState(), 0);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("service started"));

  EXPECT_EQ(sip().Register(account()), 1);
  // The state changes inside Register itself, while the events wait for the idle processing. The
  // two must not be expected at the same moment.
  EXPECT_EQ(sip().GetRegistrationState(), 4);
  EXPECT_THAT(sink_.calls, IsEmpty());
  // 400 ms and then 100 ms add up to the registrar's 500 ms, counted from Register and not from
  // the start of the module. An answer that came early would show up in the first of the two
  // checks.
  run(400ms);
  EXPECT_THAT(take(), IsEmpty());
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("registered 6 200 OK"));
  EXPECT_EQ(sip().GetRegistrationState(), 6);
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
}

// Goes through accounts that match the scenario's registrar and accounts that differ in password,
// user name or authorization name. Each case loads its scenario afresh, and the repeated "service
// started" shows that nothing of the previous case's module is left.
TEST_F(SimSipCallTest, OnlyTheRegistrarsOwnAccountRegisters) {
  struct Case {
    const char* scenario;
    KitSIPCallRegData account;
    int32_t state;
    const char* event;
  } cases[] = {
      {kRegistrar, account(), 6, "registered 6 200 OK"},
      {kRegistrar, account("wrong"), 5, "registered 5 401 Unauthorized"},
      {R"({"sip": {"server": "sip.example.com", "userName": "2002", "password": "secret"}})", account(), 5,
       "registered 5 401 Unauthorized"},
      {R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret", "authName": "x"}})",
       account(), 5, "registered 5 401 Unauthorized"},
      {"{}", account("anything"), 6, "registered 6 200 OK"},  // without a registrar any full account registers
  };
  for (const auto& c : cases) {
    load(c.scenario);
    sip().SetListener(&listener_);
    sip().Init(module());
    // Register returns 1 for an account that will be refused as well: its result says that the
    // attempt has started, and the verdict comes later as an event.
    EXPECT_EQ(sip().Register(c.account), 1);
    // Long enough for the 500 ms of kRegistrar and for the engine's own default delay, which the
    // scenarios without a registerMs use.
    run(1s);
    EXPECT_THAT(take(), ElementsAre("service started", c.event)) << c.scenario;
    EXPECT_EQ(sip().GetRegistrationState(), c.state) << c.scenario;
  }
  KitSIPCallRegData incomplete = account();
  // The last case left a loaded module and a scenario without a registrar, so the missing user
  // name is the one thing that can make this Register return 0. It is refused on the spot, not by
  // a 401 event.
  incomplete.userName.clear();
  EXPECT_EQ(sip().Register(incomplete), 0);
}

// Unregister is tried from a registered line, from an unregistered one and during an attempt. It
// returns 1 in the first and last and 0 in between.
TEST_F(SimSipCallTest, UnregisteringReportsStateZeroAndCancelsARegistrationUnderWay) {
  registerLine(kRegistrar);
  EXPECT_EQ(sip().Unregister(), 1);
  EXPECT_EQ(sip().GetRegistrationState(), 0);
  run(100ms);
  // Unregistering is told through the same event as registering, with state 0 beside the code 200.
  // The 200 alone therefore does not mean that the line is registered; the state has to be looked
  // at too.
  EXPECT_THAT(take(), ElementsAre("registered 0 200 OK"));
  EXPECT_EQ(sip().Unregister(), 0) << "not registered";

  sip().Register(account());
  EXPECT_EQ(sip().Unregister(), 1);
  // One second is well past the 500 ms at which the cancelled attempt would have been answered, so
  // a timer left running would show as a second event, "registered 6 200 OK".
  run(1s);
  EXPECT_THAT(take(), ElementsAre("registered 0 200 OK")) << "the cancelled registration is never answered";
  EXPECT_EQ(sip().GetRegistrationState(), 0);
}

// A change of address keeps the module and the account and starts a new attempt with them. The
// state falls back to 4 at once and returns to 6 after the registrar's usual 500 ms, with no event
// for the old registration's end.
TEST_F(SimSipCallTest, ANewLocalAddressRegistersTheLineAgainFromThere) {
  registerLine(kRegistrar);
  EXPECT_EQ(sip().NotifyLocalAddressChanged(0, "10.0.0.6"), 1);
  EXPECT_EQ(engine_.sip().module().localAddress, "10.0.0.6");
  EXPECT_EQ(sip().GetRegistrationState(), 4);
  run(600ms);
  EXPECT_THAT(take(), ElementsAre("registered 6 200 OK"));
  // Telling the same address twice is accepted with 1 but starts no attempt: the state would be 4
  // here if it did. An empty address is refused with 0.
  EXPECT_EQ(sip().NotifyLocalAddressChanged(0, "10.0.0.6"), 1);
  EXPECT_EQ(sip().GetRegistrationState(), 6) << "the same address changes nothing";
  EXPECT_EQ(sip().NotifyLocalAddressChanged(0, ""), 0);
}

// Follows one outgoing call through the numbers that the later tests reuse. The call's own status
// goes 20 while it rings, then 26 and 28 when it is answered; the line's status goes 20, 50 and
// back to 6.
TEST_F(SimSipCallTest, ACallPlacedIsAnsweredAndCanBeMutedDialledAndHungUp) {
  registerLine(kRegistrar);
  KitSIPCallParams params;
  params.peerNumber = "+15550199";
  EXPECT_EQ(sip().MakeCall(KitSIPCallParams{}), 0) << "no number";
  ASSERT_EQ(sip().MakeCall(params), 1);
  EXPECT_EQ(sip().MakeCall(params), 0) << "one call at a time";
  // The id exists as soon as MakeCall returns, before the listener has heard of the call. That is
  // also why the second MakeCall is refused without any idle time in between.
  const std::string id = engine_.sip().activeCallId();
  EXPECT_EQ(sip().MuteCall(true), 0) << "not established yet";
  run(100ms);
  // The order matters to a listener: the call is introduced first, then the line's status changes,
  // then the call's own status is given.
  EXPECT_THAT(take(), ElementsAre("new call " + id + " 1", "status 20", "call " + id + " 20"));
  KitSIPCallItem item;
  ASSERT_TRUE(sip().GetCallItem(id, item));
  EXPECT_EQ(item.peerNumber, "+15550199");
  EXPECT_EQ(item.direction, 1);
  EXPECT_FALSE(sip().GetCallItem("no-such-call", item));

  // With the 100 ms already run this makes 1100 ms since MakeCall, just past the answerMs of 1000.
  run(1s);
  EXPECT_THAT(take(), ElementsAre("call " + id + " 26", "call " + id + " 28", "status 50"));
  EXPECT_EQ(sip().GetRegistrationState(), 50);

  EXPECT_EQ(sip().SendDTMF(id, "5"), 1);
  EXPECT_EQ(sip().SendDTMF("other", "5"), 0);
  EXPECT_EQ(sip().MuteCall(true), 1);
  EXPECT_TRUE(engine_.sip().muted());
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("dtmf " + id + " 5 1", "muted 1"));
  EXPECT_THAT(engine_.sip().dtmfSent(), ElementsAre("5"));

  EXPECT_EQ(sip().RespondCall("other", 7, 0), 0);
  // The second argument says what to do with the call: 7 hangs it up, 1 answers it and 4 declines
  // it, as the tests below show. An id that is not the call's is refused and leaves the call
  // alone.
  EXPECT_EQ(sip().RespondCall(id, 7, 0), 1);
  run(100ms);
  // Reason 1 means that the call was ended on this side; 2, in the next test, that the far end did
  // it.
  EXPECT_THAT(take(), ElementsAre("ended " + id + " 1 +15550199", "status 6"));
  EXPECT_EQ(sip().GetRegistrationState(), 6);
  // The mute belongs to the call, so it is gone with the call and the next one would not start
  // muted.
  EXPECT_FALSE(engine_.sip().muted());
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
}

TEST_F(SimSipCallTest, AnIncomingCallRingsUntilTheRoomAnswersAndEndsWhenTheFarEndHangsUp) {
  registerLine(std::string(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret"},
                               "events": [{"at": 1, "type": "sipIncomingCall", "from": "+15550142",
                                           "fromName": "Front desk"}]})"));
  // The script's time runs from the loading of the scenario, and registerLine has already used
  // some of it, so one more second is sure to pass the event at 1 s.
  run(1s);
  const std::string id = engine_.sip().activeCallId();
  ASSERT_FALSE(id.empty());
  // An incoming call is introduced with type 0 where a placed one has 1, then gets status 15 while
  // it rings; the line's status follows last, as 10.
  EXPECT_THAT(take(), ElementsAre("new call " + id + " 0", "call " + id + " 15", "status 10"));
  KitSIPCallItem item;
  ASSERT_TRUE(sip().GetCallItem(id, item));
  EXPECT_EQ(item.peerDisplayName, "Front desk");
  EXPECT_EQ(item.direction, 0);
  EXPECT_FALSE(engine_.sip().incomingCall("+15550143", "")) << "the line is busy";

  EXPECT_EQ(sip().RespondCall(id, 1, 0), 1);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("call " + id + " 26", "call " + id + " 28", "status 50"));
  EXPECT_TRUE(engine_.sip().farEndHangsUp());
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("ended " + id + " 2 +15550142", "status 6"));
}

TEST_F(SimSipCallTest, AnIncomingCallNobodyAnswersGivesUpAfterAMinute) {
  registerLine(kRegistrar);
  ASSERT_TRUE(engine_.sip().incomingCall("+15550142", ""));
  const std::string id = engine_.sip().activeCallId();
  // 59900 ms and then 200 ms put the two checks on either side of 60 s, counted from incomingCall:
  // at 59.9 s the call still rings, at 60.1 s it has ended.
  run(59900ms);
  take();
  EXPECT_EQ(sip().GetRegistrationState(), 10);
  run(200ms);
  EXPECT_THAT(take(), ElementsAre("ended " + id + " 2 +15550142", "status 6"));
}

TEST_F(SimSipCallTest, DecliningAndHangingUpAllEndTheCallHere) {
  registerLine(kRegistrar);
  engine_.sip().incomingCall("+15550142", "");
  std::string id = engine_.sip().activeCallId();
  // Declined before the engine had any idle time, so the listener has not heard of the call yet.
  // Its arrival and its end are queued and then delivered in their order; the call is not silently
  // dropped.
  EXPECT_EQ(sip().RespondCall(id, 4, 1), 1);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("new call " + id + " 0", "call " + id + " 15", "status 10",
                                  "ended " + id + " 1 +15550142", "status 6"));

  engine_.sip().incomingCall("+15550143", "");
  id = engine_.sip().activeCallId();
  run(100ms);
  take();
  // Ends a call that is still ringing as well as one in progress. The answer to the request
  // itself, "hung up all 1", comes after the call's end and the line's return to 6.
  EXPECT_EQ(sip().HangupAllCalls(), 1);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("ended " + id + " 1 +15550143", "status 6", "hung up all 1"));
}

TEST_F(SimSipCallTest, StoppingTheModuleEndsTheCallAndTheRegistration) {
  registerLine(kRegistrar);
  KitSIPCallParams params;
  params.peerNumber = "+15550199";
  sip().MakeCall(params);
  const std::string id = engine_.sip().activeCallId();
  // Enough for the call to be announced but far from the 1000 ms at which it would be answered, so
  // the module stops with an answer still pending.
  run(100ms);
  take();
  EXPECT_EQ(sip().UnloadService(), 1);
  EXPECT_EQ(sip().Uninit(), 1);
  EXPECT_EQ(sip().Uninit(), 0) << "already stopped";
  EXPECT_EQ(sip().GetRegistrationState(), 7);
  // Two seconds pass the pending answer's time. The events come in the order in which things were
  // taken down: the call, the unloading, the service. No "status 6" follows the call's end, since
  // there is no registered line to return to.
  run(2s);
  EXPECT_THAT(take(), ElementsAre("ended " + id + " 1 +15550199", "unloaded 0", "service stopped 0"))
      << "the call placed before is never answered";
}

// The cloud line's configuration needs two things together: a signed-in account and a "cloudPbx"
// entry in the scenario. The test takes away first the one and then the other.
TEST_F(SimSipCallTest, TheCloudTelephoneLineIsTheSignedInAccounts) {
  load(R"({"timing": {"signInMs": 0},
           "sip": {"server": "pbx.example.com", "userName": "ext-1001", "password": "secret", "domain": "example.com",
                   "cloudPbx": {"extension": "1001", "mainCompanyNumber": "+15550100", "countryCode": "1",
                                "cloudType": 2, "directNumbers": ["+15550101"],
                                "callerIds": [{"name": "Main", "number": "+15550100"}]}}})");
  sip().SetListener(&listener_);
  SipPbxConfiguration_s config;
  EXPECT_FALSE(sip().GetPBXConfiguration(config)) << "not before sign-in";
  sip().QueryPBXUserInfo();
  run(100ms);
  // A query is answered in either case, with 0 before sign-in and 1 after it, so the room is not
  // left waiting for an event.
  EXPECT_THAT(take(), ElementsAre("pbx info 0"));

  signIn();
  ASSERT_TRUE(sip().GetPBXConfiguration(config));
  EXPECT_TRUE(config.has_sip);
  EXPECT_TRUE(config.has_pbx && config.has_pbx2);
  EXPECT_EQ(config.regServer, "pbx.example.com");
  EXPECT_EQ(config.userName, "ext-1001");
  EXPECT_TRUE(config.password == Kit::CSensitiveString("secret"));
  EXPECT_EQ(config.domain, "example.com");
  // Parts that the scenario does not name are marked absent by their flag, here the proxy and
  // further down the voice mail link. Readers have to look at the flag before the field.
  EXPECT_FALSE(config.has_proxy);
  EXPECT_EQ(config.extension, "1001");
  EXPECT_EQ(config.countryCode, "1");
  EXPECT_EQ(config.cloudType, 2);
  EXPECT_THAT(config.directNumbers, ElementsAre("+15550101"));
  // An ASSERT and not an EXPECT, since the next check reads the first element.
  ASSERT_EQ(config.callerIds.size(), 1u);
  EXPECT_EQ(config.callerIds[0].name, "Main");
  EXPECT_FALSE(config.has_voiceMailLink);
  sip().QueryPBXUserInfo();
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("pbx info 1"));

  load(kRegistrar);
  signIn();
  EXPECT_FALSE(sip().GetPBXConfiguration(config)) << "an own account has no cloud line";
}

TEST_F(SimSipCallTest, TheAudioConfigurationAndSoundsAreKept) {
  registerLine(kRegistrar);
  KitSIPCallAudioConfigData audio;
  audio.agc = 1;
  audio.speakerId = "spk-1";
  audio.microphoneId = "mic-1";
  audio.reserved2 = 2;
  EXPECT_EQ(sip().ApplyAudioConfig(audio), 1);
  EXPECT_EQ(engine_.sip().audioConfig().speakerId, "spk-1");
  // A field that the engine has no use for in this test has to come through too: the configuration
  // is kept whole, not just the device ids.
  EXPECT_EQ(engine_.sip().audioConfig().reserved2, 2);
  EXPECT_EQ(sip().PlaySoundFile("/res/dtmf_5.wav", 19, 1), 1);
  // An empty path is refused and leaves no trace in the list of sounds played, which is why that
  // list holds a single entry.
  EXPECT_EQ(sip().PlaySoundFile("", 19, 1), 0);
  EXPECT_THAT(engine_.sip().soundsPlayed(), ElementsAre("/res/dtmf_5.wav 19"));
}

TEST_F(SimSipCallTest, ARegistrationLapsesWhenTheScriptSaysAndARegistrationAgainRenewsIt) {
  registerLine(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret",
                           "registerMs": 500, "expireAfterMs": 30000}})");
  // registerLine left the clock 100 ms after the registration, so this reaches 29900 ms of its
  // 30000 ms. The 200 ms below bring it to 30100 ms, just past the lapse.
  run(29800ms);  // registered 500 ms after the start, 100 ms ago
  EXPECT_THAT(take(), IsEmpty());
  EXPECT_EQ(sip().GetRegistrationState(), 6);
  run(200ms);
  // A lapse is told as a registration in state 5 with the code 408, the same state as a refusal.
  // The room can tell the two apart by the code.
  EXPECT_THAT(take(), ElementsAre("registered 5 408 Registration expired"));
  EXPECT_EQ(sip().GetRegistrationState(), 5);
  KitSIPCallParams params;
  params.peerNumber = "+15550199";
  EXPECT_EQ(sip().MakeCall(params), 0) << "a lapsed line places no call";

  // The room registers again: the new registration lapses in its own time, not at the old one's.
  ASSERT_EQ(sip().Register(account()), 1);
  // The answer comes after 500 ms, so the new registration is 100 ms old here. The next 29000 ms
  // make it 29100 ms old, still valid, and the last 1000 ms make it 30100 ms old and lapsed.
  run(600ms);
  EXPECT_THAT(take(), ElementsAre("registered 6 200 OK"));
  run(29000ms);
  EXPECT_EQ(sip().GetRegistrationState(), 6);
  run(1000ms);
  EXPECT_EQ(sip().GetRegistrationState(), 5);
}

// Places one call after another to peers with different outcomes. The line takes one call at a
// time, so each pass has to end its call before the next begins.
TEST_F(SimSipCallTest, ACallPlacedEndsAsItsPeersScriptedOutcomeSays) {
  // A peer's own ringMs replaces the general answerMs. +15550199 is called below but not listed
  // here, so it is answered after the general 1000 ms.
  registerLine(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret", "answerMs": 1000,
                           "peers": [{"number": "+15550101", "outcome": "busy", "ringMs": 3000},
                                     {"number": "+15550102", "outcome": "declined", "ringMs": 500},
                                     {"number": "+15550103", "outcome": "notFound", "ringMs": 500},
                                     {"number": "+15550104", "outcome": "notAvailable", "ringMs": 500},
                                     {"number": "+15550105", "outcome": "noAnswer", "ringMs": 500},
                                     {"number": "+15550106", "outcome": "answered", "ringMs": 4000},
                                     {"number": "+15550107", "outcome": "failed", "ringMs": 500}]}})");
  struct Case {
    const char* number;
    int64_t ringMs;
    int32_t status;  // 0: answered
    int32_t reason;  // of the end: 2 ended there, 0 (a call that could not go out) unknown
  } cases[] = {{"+15550101", 3000, 22, 2}, {"+15550102", 500, 23, 2}, {"+15550103", 500, 21, 2},
               {"+15550104", 500, 24, 2},  {"+15550105", 500, 25, 2}, {"+15550106", 4000, 0, 2},
               {"+15550199", 1000, 0, 2},  {"+15550107", 500, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    KitSIPCallParams params;
    params.peerNumber = c.number;
    ASSERT_EQ(sip().MakeCall(params), 1);
    const std::string id = engine_.sip().activeCallId();
    // Stops 100 ms short of the outcome, and the 200 ms below cross it: for the busy peer that is
    // 2900 ms, still ringing, then 3100 ms.
    run(std::chrono::milliseconds(c.ringMs - 100));
    take();
    EXPECT_EQ(sip().GetRegistrationState(), 20) << "still ringing there";
    run(200ms);
    if (c.status == 0) {
      EXPECT_THAT(take(), ElementsAre("call " + id + " 26", "call " + id + " 28", "status 50"));
      // An answered call goes on until somebody hangs up; without this the next pass's MakeCall
      // would return 0.
      ASSERT_EQ(sip().RespondCall(id, 7, 0), 1);
      run(100ms);
      take();
    } else {
      // A call that fails gets its special status first, such as 22 for the busy peer, and its end
      // right after. The end's reason alone does not tell busy from declined, as both have 2.
      EXPECT_THAT(take(), ElementsAre("call " + id + " " + std::to_string(c.status),
                                      "ended " + id + " " + std::to_string(c.reason) + " " + c.number, "status 6"));
    }
    EXPECT_EQ(sip().GetRegistrationState(), 6);
  }
  // Every call the room placed is kept, as it was asked for.
  ASSERT_EQ(engine_.sip().placedCalls().size(), std::size(cases));
  EXPECT_EQ(std::string(engine_.sip().placedCalls().back().peerNumber), "+15550107");
}

TEST_F(SimSipCallTest, AScriptedCallThatFindsTheLineUnregisteredRingsOnceItRegisters) {
  load(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret", "registerMs": 500},
           "events": [{"at": 1, "type": "sipIncomingCall", "from": "+15550142", "fromName": "Front desk"}]})");
  sip().SetListener(&listener_);
  ASSERT_EQ(sip().Init(module()), 1);
  // Passes the scripted 1 s while the module is loaded but no account is registered. The call is
  // put off, not dropped, and the room hears nothing of it yet.
  run(2s);
  EXPECT_THAT(take(), ElementsAre("service started"));
  EXPECT_TRUE(engine_.sip().activeCallId().empty()) << "nobody can call a line that is not registered";

  ASSERT_EQ(sip().Register(account()), 1);
  // The registrar's 500 ms and a little idle time: the postponed call arrives in the same stretch
  // as the registration, but after it.
  run(600ms);
  const std::string id = engine_.sip().activeCallId();
  ASSERT_FALSE(id.empty());
  EXPECT_THAT(take(), ElementsAre("registered 6 200 OK", "new call " + id + " 0", "call " + id + " 15", "status 10"));
}

TEST_F(SimSipCallTest, AScriptedTransferWaitsForTheEstablishedCallAndEndsTheRoomsPart) {
  registerLine(std::string(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret"},
                               "events": [{"at": 1, "type": "sipTransfer", "to": "+15550199"}]})"));
  // A direct request fails at once when there is no call. The scripted transfer differs: it falls
  // due at 1 s, also without a call, and keeps waiting.
  EXPECT_FALSE(engine_.sip().transferCall("+15550199")) << "no call to transfer";
  run(1s);
  ASSERT_TRUE(engine_.sip().incomingCall("+15550142", ""));
  const std::string id = engine_.sip().activeCallId();
  ASSERT_EQ(sip().RespondCall(id, 1, 0), 1);
  run(100ms);
  take();
  EXPECT_EQ(sip().GetRegistrationState(), 50);
  // Gives the waiting transfer time to find the call, which is established by now. The room's part
  // ends with reason 1, like a call hung up here.
  run(1s);
  EXPECT_THAT(take(), ElementsAre("transferred " + id + " 0", "ended " + id + " 1 +15550142", "status 6"));
}

TEST_F(SimSipCallTest, ANumberTheLinesCheckRefusesPlacesNoCall) {
  registerLine(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret",
                           "peers": [{"number": "12-ab", "outcome": "invalidNumber"}]}})");
  KitSIPCallParams params;
  params.peerNumber = "12-ab";
  // Refused with 0 like an empty number, but this time an event tells the room which number was
  // turned down. Since no call came to be, the line stays at 6 and the number is missing from the
  // placed calls.
  EXPECT_EQ(sip().MakeCall(params), 0);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("number refused 12-ab"));
  EXPECT_TRUE(engine_.sip().activeCallId().empty());
  EXPECT_THAT(engine_.sip().placedCalls(), IsEmpty());
  EXPECT_EQ(sip().GetRegistrationState(), 6);
}

// Call waiting: a call that comes while the room is on one rings beside it; the line takes no second
// call, so it can only be declined, or it gives up after a minute, and it ends before the call it
// waited beside.
TEST_F(SimSipCallTest, ACallWaitingBesideTheCallInProgressRingsUntilDeclinedOrGivenUp) {
  registerLine(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret"},
                   "events": [{"at": 2, "type": "sipIncomingCall", "from": "+15550177", "fromName": "Lobby",
                               "callWaiting": true},
                              {"at": 70, "type": "sipIncomingCall", "from": "+15550179", "callWaiting": true}]})");
  EXPECT_FALSE(engine_.sip().offerWaitingCall("+15550177", "")) << "nothing to wait beside";
  ASSERT_TRUE(engine_.sip().incomingCall("+15550142", ""));
  const std::string first = engine_.sip().activeCallId();
  ASSERT_EQ(sip().RespondCall(first, 1, 0), 1);
  // Past the first waiting call, scripted at 2 s. The first call was answered before any idle
  // time, so the list below holds its whole story as well.
  run(2100ms);
  const std::string waiting = engine_.sip().waitingCallId();
  ASSERT_FALSE(waiting.empty());
  // The waiting call is introduced and rings like any other, but no line status goes with it: the
  // line's state belongs to the call in progress and stays 50.
  EXPECT_THAT(take(), ElementsAre("new call " + first + " 0", "call " + first + " 15", "status 10",
                                  "call " + first + " 26", "call " + first + " 28", "status 50",
                                  "new call " + waiting + " 0", "call " + waiting + " 15"));
  KitSIPCallItem item;
  ASSERT_TRUE(sip().GetCallItem(waiting, item));
  EXPECT_EQ(item.peerDisplayName, "Lobby");
  EXPECT_EQ(engine_.sip().activeCallId(), first);
  EXPECT_EQ(sip().GetRegistrationState(), 50) << "the line stays in the call";

  EXPECT_EQ(sip().RespondCall(waiting, 1, 0), 0) << "one call at a time";
  EXPECT_FALSE(engine_.sip().offerWaitingCall("+15550178", "")) << "one waits already";
  EXPECT_EQ(sip().RespondCall(waiting, 4, 0), 1);
  run(100ms);
  // Again no line status, since declining the waiting call leaves the first one established.
  // Compare the decline of a lone call above, which ends with "status 6".
  EXPECT_THAT(take(), ElementsAre("ended " + waiting + " 1 +15550177"));
  EXPECT_THAT(engine_.sip().declinedCalls(), ElementsAre(waiting));
  EXPECT_EQ(engine_.sip().activeCallId(), first);

  // Left ringing it gives up after a minute; and a call waiting when the call ends goes first.
  ASSERT_TRUE(engine_.sip().offerWaitingCall("+15550178", ""));
  const std::string unanswered = engine_.sip().waitingCallId();
  // Just over the 60 s after which an unanswered waiting call gives up. It also has to be gone
  // before 70 s, because a second waiting call is refused while one is there.
  run(60100ms);
  EXPECT_THAT(take(), ElementsAre("new call " + unanswered + " 0", "call " + unanswered + " 15",
                                  "ended " + unanswered + " 2 +15550178"));
  run(8s);  // the one scripted at 70 s
  const std::string last = engine_.sip().waitingCallId();
  ASSERT_FALSE(last.empty());
  take();
  ASSERT_TRUE(engine_.sip().farEndHangsUp());
  run(100ms);
  // When the far end ends the call in progress, the call waiting beside it ends too, and first.
  // "status 6" comes once, after both.
  EXPECT_THAT(take(), ElementsAre("ended " + last + " 2 +15550179", "ended " + first + " 2 +15550142", "status 6"));
}

// What the line reports by itself reaches the listener as the event of that name, about the call in
// progress unless it names another; nothing while the module is not loaded.
TEST_F(SimSipCallTest, TheLinesOwnReportsReachTheListener) {
  const struct {
    const char* fields;
    const char* heard;  // "ID" stands for the call in progress
  } cases[] = {
      {R"("report": "inboundPushDuplicate", "result": 3, "callId": "pushed-1")", "push duplicate 3 pushed-1"},
      {R"("report": "recordingResult", "action": 1, "result": 2)", "recording ID 1 2"},
      {R"("report": "recordingStatus", "status": 4)", "recording status ID 4"},
      {R"("report": "callActionResult", "action": 6, "ok": false)", "action ID 6 0"},
      {R"("report": "remoteOperationFailed", "reason": 9)", "remote failed ID 9"},
      {R"("report": "speakerVolumeSet", "volume": 40, "ok": true)", "volume set 40 1"},
      {R"("report": "speakerVolumeChanged", "volume": 55)", "volume 55"},
      {R"("report": "speakerMuteSet", "muted": true, "ok": false)", "speaker mute set 1 0"},
      {R"("report": "speakerMuteChanged", "muted": true)", "speaker muted 1"},
      {R"("report": "talkingChanged", "talking": true)", "talking 1"},
      {R"("report": "audioDeviceFailed", "reason": 2)", "audio device failed 2"},
      {R"("report": "sipAudioEnabled", "result": -1)", "audio enabled -1"},
      {R"("report": "registrar", "status": 6, "code": 200, "text": "OK")", "registrar 6 200 OK"},
      {R"("report": "callStatusDetail", "status": 20, "direction": 1)",
       "detail ID 20 sip:+15550142@sip.example.com +15550142 Desk 1"},
      {R"("report": "callTerminatedDetail", "callId": "old-1", "number": "+1555", "peerUri": "sip:x", "reason": 2)",
       "detail ended old-1 sip:x +1555  2 0"},
      {R"("report": "callIncomingDetail", "status": 1, "peerName": "Lobby")",
       "detail incoming ID sip:+15550142@sip.example.com +15550142 Lobby 1"},
      {R"("report": "callPeer", "result": 1)", "peer 1"},
      {R"("report": "muteCall", "muted": true)", "mute call 1"},
      {R"("report": "unregisterDone")", "unregister done"},
      {R"("report": "pbxConfigurationChanged")", "pbx changed"},
  };
  std::string events;
  for (const auto& c : cases) {
    // All reports share the time 5 s, so the comparison below also checks that events due together
    // are delivered in the order in which the script lists them.
    events += std::string(events.empty() ? "" : ",") + R"({"at": 5, "type": "sipLineReport", )" + c.fields + "}";
  }
  registerLine(R"({"sip": {"server": "sip.example.com", "userName": "1001", "password": "secret"}, "events": [)" +
               events + "]}");
  ASSERT_TRUE(engine_.sip().incomingCall("+15550142", "Desk"));
  const std::string id = engine_.sip().activeCallId();
  // Clears away the incoming call's own events well before the reports fall due. The 4 s below
  // then pass the 5 s mark, while the call still rings and so can stand in for "ID".
  run(1s);
  take();
  run(4s);
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    std::string heard = c.heard;
    // Replaces the first "ID" in the text, which is enough as no case holds two; texts without it
    // stay as they are.
    if (const size_t at = heard.find("ID"); at != std::string::npos) heard.replace(at, 2, id);
    expected.push_back(heard);
  }
  EXPECT_EQ(take(), expected);

  // Without a loaded module nothing reports.
  ASSERT_EQ(sip().Uninit(), 1);
  run(100ms);
  // Stopping the module ends the ringing call and tells of it. Those events are dropped so that
  // the last check sees nothing but what the refused report might have caused.
  take();
  engine::sim::ScenarioEvent talking;
  talking.lineReport.report = "talkingChanged";
  EXPECT_FALSE(engine_.sip().reportByItself(talking));
  run(100ms);
  EXPECT_THAT(take(), IsEmpty());
}

// The room's line carried by an outside line: the fake records each request it is given, and the test
// reports back as the line would.
class FakeLine : public engine::sim::SimSipCall::Line {
 public:
  bool configure(const std::string& address) override { return note("configure " + address); }
  bool addressChanged(const std::string& address) override { return note("address " + address); }
  // The text carries the attempt's line id between two spaces, where lineIdOf below looks for it.
  // The password is left out of the record.
  bool registerAccount(const std::string& lineId, const KitSIPCallRegData& a) override {
    return note("register " + lineId + " " + a.userName + "@" + a.serverAddress);
  }
  bool unregister(const std::string& lineId) override { return note("unregister " + lineId); }
  bool unload() override { return note("unload"); }
  bool applyAudio(const KitSIPCallAudioConfigData& audio) override { return note("audio " + audio.speakerName); }
  bool placeCall(const std::string& number, int32_t country) override {
    return note("call " + number + " " + std::to_string(country));
  }
  bool pickUpPushedCall(const std::string& number, const std::string& name) override {
    return note("pick up " + number + " " + name);
  }
  bool releasePushedCall(const std::string& number) override { return note("release " + number); }
  bool respond(const std::string& id, int32_t action, int32_t reason) override {
    return note("respond " + id + " " + std::to_string(action) + " " + std::to_string(reason));
  }
  bool hangUpAll() override { return note("hang up all"); }
  bool sendTone(const std::string& id, const std::string& key) override { return note("tone " + id + " " + key); }
  bool playSound(const std::string& path, int32_t tone, int32_t) override {
    return note("sound " + path + " " + std::to_string(tone));
  }
  bool mute(bool on) override { return note(on ? "mute" : "unmute"); }
  bool transfer(const std::string& id, const std::string& number) override {
    return note("transfer " + id + " " + number);
  }
  bool farEndNewTransfer(const std::string& number, const std::string& name) override {
    return note("far end hands over to " + number + " " + name);
  }
  bool sharedLineCall(const engine::sim::ScenarioEvent& e) override {
    return note("shared line " + e.lineCallKind + " " + e.lineCallId);
  }
  bool hostRequest(const engine::sim::ScenarioEvent& e, const std::string& callId) override {
    return note("host " + e.lineRequest.request + " " + callId);
  }
  bool lineReport(const std::string& report, const std::string& callId, int32_t reason) override {
    return note("report " + report + " " + callId + " " + std::to_string(reason));
  }

  // Hands over the requests recorded so far and leaves the list empty, so each check sees what
  // came since the one before. It is the line's counterpart of the fixture's take(), which returns
  // the events the listener heard.
  std::vector<std::string> take() { return std::exchange(requests, {}); }
  std::vector<std::string> requests;
  // What each request returns. Set to false it plays a line that cannot be reached; the request is
  // recorded all the same.
  bool reachable = true;

 private:
  bool note(const std::string& request) {
    requests.push_back(request);
    return reachable;
  }
};

// Fixture for a line that lives outside the engine. Requests leave through line_, and the test
// answers them through the line... functions of engine_.sip(). Nothing is answered by itself, so a
// test that forgets a report sees the engine wait.
class SimSipCallThroughLineTest : public SimSipCallTest {
 protected:
  void SetUp() override {
    SimSipCallTest::SetUp();
    // Set before any scenario is loaded, because Init refuses to start a module through the
    // assistant when no line is there. The engine gets a plain pointer; the fixture keeps the
    // object.
    engine_.sip().setLine(&line_);
  }
  // Loads the scenario through the line, starts the module and registers as the line answers.
  void registerThroughLine(const std::string& extra = "") {
    // The extra text is put in right after the first entry, so it has to begin with a comma, as in
    // ", \"events\": [...]", and must not close the outer brace.
    load(R"({"hostPhone": {"throughAssistant": true})" + extra + "}");
    sip().SetListener(&listener_);
    ASSERT_EQ(sip().Init(module()), 1);
    ASSERT_EQ(sip().Register(account()), 1);
    // The requests reach the line from within Init and Register, without any idle time. The
    // listener's events, in contrast, need the run() below.
    const std::vector<std::string> requests = line_.take();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "configure 10.0.0.5");
    ASSERT_EQ(requests[1].rfind("register room-line-", 0), 0u) << requests[1];
    lineId_ = lineIdOf(requests[1]);
    // The answer has to carry the id that the engine chose for this attempt; with another id it
    // would be ignored as stale.
    engine_.sip().lineRegistration(lineId_, 6, 200, "OK");
    run(100ms);
    ASSERT_THAT(take(), ElementsAre("service started", "registered 6 200 OK"));
  }
  // The line id of a recorded "register ID USER@SERVER".
  static std::string lineIdOf(const std::string& request) {
    const size_t from = request.find(' ') + 1;
    return request.substr(from, request.find(' ', from) - from);
  }
  // A call as the line describes it, with no display name. The id is the line's own, and the room
  // will know the call by it.
  engine::sim::SimSipCall::LineCall peer(const std::string& id, const std::string& number) {
    return {id, "sip:" + number, number, ""};
  }

  FakeLine line_;
  std::string lineId_;
};

TEST_F(SimSipCallThroughLineTest, WithoutALineTheModuleDoesNotStart) {
  // Takes away what SetUp had set. The scenario still asks for the assistant's line, so Init fails
  // and does not fall back on the engine's own registrar.
  engine_.sip().setLine(nullptr);
  load(R"({"hostPhone": {"throughAssistant": true}})");
  EXPECT_EQ(sip().Init(module()), 0);
  EXPECT_THAT(line_.take(), IsEmpty());
}

TEST_F(SimSipCallThroughLineTest, RegistrationIsTheLinesAndOnlyItsLatestAnswerCounts) {
  load(R"({"hostPhone": {"throughAssistant": true}, "sip": {"server": "other", "userName": "x"}})");
  sip().SetListener(&listener_);
  ASSERT_EQ(sip().Init(module()), 1);
  ASSERT_EQ(sip().Register(account()), 1);
  const std::string first = lineIdOf(line_.take().back());
  // A second Register is accepted while the first is still unanswered. It gets an id of its own,
  // which is what later separates its answer from the first one's.
  ASSERT_EQ(sip().Register(account()), 1);
  const std::string second = lineIdOf(line_.take().back());
  ASSERT_NE(first, second);
  // An answer to an earlier attempt is stale; the scenario's registrar does not apply through a line.
  engine_.sip().lineRegistration(first, 6, 200, "OK");
  // The scenario also names a registrar that would refuse this account. A whole second without an
  // event shows that it is not consulted.
  run(1s);
  EXPECT_THAT(take(), ElementsAre("service started"));
  EXPECT_EQ(sip().GetRegistrationState(), 4);
  engine_.sip().lineRegistration(second, 5, 401, "Unauthorized");
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("registered 5 401 Unauthorized"));
  EXPECT_EQ(sip().GetRegistrationState(), 5);
}

TEST_F(SimSipCallThroughLineTest, ACallPlacedDialledMutedAndHungUpGoesThroughTheLine) {
  registerThroughLine();
  KitSIPCallParams params;
  params.peerNumber = "+15550199";
  ASSERT_EQ(sip().MakeCall(params), 1);
  // The line has not given the call an id yet, but the request alone already occupies the line. A
  // single "call" request below confirms that the second one did not go out.
  EXPECT_EQ(sip().MakeCall(params), 0) << "one call at a time";
  EXPECT_THAT(line_.take(), ElementsAre("call +15550199 1"));
  run(1s);
  EXPECT_THAT(take(), IsEmpty()) << "nothing until the line answers";

  // A result of 0 means placed. The id given here, "line-7", becomes the room's id for the call,
  // and from this moment the room hears of it. The status for "other" below belongs to no known
  // call and is dropped.
  engine_.sip().lineCallPlaced(0, peer("line-7", "+15550199"));
  engine_.sip().lineCallStatus("line-7", 20);
  engine_.sip().lineCallStatus("other", 26);
  engine_.sip().lineCallStatus("line-7", 26);
  engine_.sip().lineCallStatus("line-7", 28);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("new call line-7 1", "status 20", "call line-7 20", "call line-7 26",
                                  "call line-7 28", "status 50"));
  KitSIPCallItem item;
  ASSERT_TRUE(sip().GetCallItem("line-7", item));
  EXPECT_EQ(item.peerUri, "sip:+15550199");

  EXPECT_EQ(sip().SendDTMF("line-7", "5"), 1);
  EXPECT_EQ(sip().MuteCall(true), 1);
  EXPECT_EQ(sip().PlaySoundFile("/res/dtmf_5.wav", 19, 1), 1);
  // Through an outside line this is a mere request: the call stays until the line reports its end
  // with lineCallEnded.
  EXPECT_EQ(sip().RespondCall("line-7", 7, 0), 1);
  EXPECT_THAT(line_.take(), ElementsAre("tone line-7 5", "mute", "sound /res/dtmf_5.wav 19", "respond line-7 7 0"));
  engine_.sip().lineToneSent("line-7", "5", true);
  engine_.sip().lineMuted(true);
  engine_.sip().lineCallEnded("line-7", 1);
  run(100ms);
  // One event for each of the line's reports. If the engine also answered the requests by itself,
  // as it does without a line, the tone, the mute and the end would each be here twice.
  EXPECT_THAT(take(), ElementsAre("dtmf line-7 5 1", "muted 1", "ended line-7 1 +15550199", "status 6"));
  EXPECT_THAT(engine_.sip().dtmfSent(), ElementsAre("5"));
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
}

TEST_F(SimSipCallThroughLineTest, ACallTheLineDoesNotPlaceFailsForTheRoom) {
  registerThroughLine();
  KitSIPCallParams params;
  params.peerNumber = "+15550199";
  line_.reachable = false;
  EXPECT_EQ(sip().MakeCall(params), 0) << "the line is not there";
  line_.reachable = true;
  ASSERT_EQ(sip().MakeCall(params), 1);
  // A result other than 0 means that the call was not placed, and the line has no id for it. The
  // engine then makes up one, so that the room still gets a call that begins, fails with status 5
  // and ends with reason 0.
  engine_.sip().lineCallPlaced(1, peer("", "+15550199"));
  run(100ms);
  const std::vector<std::string> events = take();
  ASSERT_EQ(events.size(), 3u);
  // Cuts the id out of "new call ID 1": 9 characters stand before it and 2 after it, hence the
  // size less 11. The length is checked first, so that the first event is there to read.
  const std::string id = events[0].substr(9, events[0].size() - 11);
  EXPECT_THAT(events, ElementsAre("new call " + id + " 1", "call " + id + " 5", "ended " + id + " 0 +15550199"));
  EXPECT_EQ(sip().GetRegistrationState(), 6);
}

TEST_F(SimSipCallThroughLineTest, APushedCallRingsWhenTheLineReportsItAndATransferEndsIt) {
  registerThroughLine(R"(, "events": [{"at": 1, "type": "sipIncomingCall", "from": "+15550142", "fromName": "Desk"},
                                      {"at": 1, "type": "sipTransfer", "to": "+15550100"}])");
  run(1s);
  // A scripted call becomes a request to the line, and the room hears nothing until the line
  // reports the call itself. The transfer scripted for the same second finds no established call
  // and waits.
  EXPECT_THAT(line_.take(), ElementsAre("pick up +15550142 Desk"));
  EXPECT_THAT(take(), IsEmpty());
  engine_.sip().lineCallIncoming({"line-8", "sip:+15550142", "+15550142", "Desk"});
  // A second call while the line rings is declined at the line.
  engine_.sip().lineCallIncoming({"line-9", "sip:+15550143", "+15550143", ""});
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("new call line-8 0", "call line-8 15", "status 10"));
  EXPECT_THAT(line_.take(), ElementsAre("respond line-9 4 0"));

  ASSERT_EQ(sip().RespondCall("line-8", 1, 0), 1);
  EXPECT_THAT(line_.take(), ElementsAre("respond line-8 1 0"));
  engine_.sip().lineCallStatus("line-8", 26);
  engine_.sip().lineCallStatus("line-8", 28);
  // Time for the waiting transfer to find the call established. It goes out as a request; the call
  // itself lives on until the line reports the transfer and then the end.
  run(1100ms);
  EXPECT_THAT(take(), ElementsAre("call line-8 26", "call line-8 28", "status 50"));
  EXPECT_THAT(line_.take(), ElementsAre("transfer line-8 +15550100"));
  engine_.sip().lineTransferred("line-8", 0);
  engine_.sip().lineCallEnded("line-8", 1);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("transferred line-8 0", "ended line-8 1 +15550142", "status 6"));
}

TEST_F(SimSipCallThroughLineTest, ALineThatStartsAgainEndsTheCallAndRegistersAgain) {
  registerThroughLine();
  KitSIPCallParams params;
  params.peerNumber = "+15550199";
  ASSERT_EQ(sip().MakeCall(params), 1);
  engine_.sip().lineCallPlaced(0, peer("line-7", "+15550199"));
  run(100ms);
  take();
  line_.take();
  // Plays a line that has lost its state. The engine sends it the module's address and the account
  // again straight away, under a new line id, and gives up the call that the old line carried.
  engine_.sip().lineStarted();
  const std::vector<std::string> requests = line_.take();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "configure 10.0.0.5");
  EXPECT_NE(requests[1], "register " + lineId_ + " 1001@sip.example.com") << "a new attempt";
  engine_.sip().lineRegistration(lineId_, 6, 200, "OK");
  run(100ms);
  // The call ends with reason 3, unlike an end by either side. There is no "status 6" after it,
  // because the line is registering again and is not back in state 6.
  EXPECT_THAT(take(), ElementsAre("ended line-7 3 +15550199")) << "the old attempt's answer is stale";
  EXPECT_EQ(sip().GetRegistrationState(), 4);
}

// The far end hands the room's established call over to another party: the room keeps its call under
// its id with the new party, and the room's requests reach the line under the line's new call id.
TEST_F(SimSipCallThroughLineTest, AFarEndsNewTransferKeepsTheRoomsCallWithTheNewParty) {
  registerThroughLine();
  KitSIPCallParams params;
  params.peerNumber = "+15550199";
  ASSERT_EQ(sip().MakeCall(params), 1);
  // Refused although a call has been asked for: the line has not reported it as placed, let alone
  // established.
  EXPECT_FALSE(engine_.sip().farEndNewTransfer("+15550111", "Desk")) << "no established call yet";
  engine_.sip().lineCallPlaced(0, peer("line-7", "+15550199"));
  engine_.sip().lineCallStatus("line-7", 28);
  run(100ms);
  take();
  line_.take();

  // This just passes the wish on to the line. The room's call changes when the line reports the
  // new transfer, with the old id and the new one together.
  EXPECT_TRUE(engine_.sip().farEndNewTransfer("+15550111", "Desk"));
  EXPECT_THAT(line_.take(), ElementsAre("far end hands over to +15550111 Desk"));
  engine_.sip().lineCallNewTransfer("other", "line-9", "sip:+15550999", "+15550999");
  engine_.sip().lineCallNewTransfer("line-7", "line-8", "sip:+15550111", "+15550111");
  run(100ms);
  // The status 28 is repeated under the room's id, with no end and no new call. The new party is
  // not part of the event; the room finds it by reading the item again.
  EXPECT_THAT(take(), ElementsAre("call line-7 28")) << "a transfer of another call is ignored";
  KitSIPCallItem item;
  ASSERT_TRUE(sip().GetCallItem("line-7", item));
  EXPECT_EQ(item.peerNumber, "+15550111");
  EXPECT_EQ(item.peerUri, "sip:+15550111");

  EXPECT_EQ(sip().SendDTMF("line-7", "3"), 1);
  EXPECT_EQ(sip().RespondCall("line-7", 7, 0), 1);
  // The room goes on saying line-7 and the engine translates: both requests leave as line-8. The
  // events go the other way, so the end of line-8 below is told to the room as the end of line-7.
  EXPECT_THAT(line_.take(), ElementsAre("tone line-8 3", "respond line-8 7 0"));
  engine_.sip().lineCallEnded("line-7", 1);
  run(100ms);
  EXPECT_THAT(take(), IsEmpty()) << "the line knows the call by its new id only";
  engine_.sip().lineCallEnded("line-8", 1);
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("ended line-7 1 +15550111", "status 6"));
}

// The host's own requests of its line name the call the scenario names, else the line's id of the call
// in progress (after a far end's hand-over, its new one), else none; without the line they are refused.
TEST_F(SimSipCallThroughLineTest, AHostRequestNamesTheLinesCallInProgressUnlessItNamesOne) {
  registerThroughLine();
  engine::sim::ScenarioEvent merge;
  merge.lineRequest.request = "mergeCalls";
  EXPECT_TRUE(engine_.sip().hostLineRequest(merge));
  // The text ends in a space because the call id after it is empty: with no call in progress the
  // request is still passed on, just without naming one.
  EXPECT_THAT(line_.take(), ElementsAre("host mergeCalls ")) << "no call in progress";
  KitSIPCallParams params;
  params.peerNumber = "+15550199";
  ASSERT_EQ(sip().MakeCall(params), 1);
  engine_.sip().lineCallPlaced(0, peer("line-7", "+15550199"));
  engine_.sip().lineCallStatus("line-7", 28);
  // After this the room's id and the line's id differ. The first request below shows that the
  // host's requests carry the line's, line-8; the second that an id named in the scenario takes
  // precedence.
  engine_.sip().lineCallNewTransfer("line-7", "line-8", "sip:+15550111", "+15550111");
  line_.take();
  EXPECT_TRUE(engine_.sip().hostLineRequest(merge));
  merge.lineRequest.callId = "line-3";
  EXPECT_TRUE(engine_.sip().hostLineRequest(merge));
  EXPECT_THAT(line_.take(), ElementsAre("host mergeCalls line-8", "host mergeCalls line-3"));
  engine_.sip().setLine(nullptr);
  EXPECT_FALSE(engine_.sip().hostLineRequest(merge));
  EXPECT_THAT(line_.take(), IsEmpty());
}

// The shared line's record of the room's call names its party and its state; another phone's call
// there is kept; a merge of the room's call into it gives the room that call's party, and its end ends
// the room's call from the far side, the line asked to let the room's leg go.
TEST_F(SimSipCallThroughLineTest, TheRoomsCallFollowsItsSharedLine) {
  registerThroughLine();
  KitSIPCallParams params;
  params.peerNumber = "+15550142";
  ASSERT_EQ(sip().MakeCall(params), 1);
  engine_.sip().lineCallPlaced(0, peer("line-7", "+15550142"));
  engine_.sip().lineCallStatus("line-7", 28);
  run(100ms);
  take();
  line_.take();

  using Shared = engine::sim::SimSipCall::SharedLineCall;
  // The record's second field ties it to the room's call: L1 names line-7, so its name "Lobby
  // desk" becomes the call's display name. L2 names no leg of the room and raises no event.
  engine_.sip().lineSharedCallChanged(Shared{"L1", "line-7", "Lobby desk", "+15550142", "Aurora", "1001", 28});
  engine_.sip().lineSharedCallChanged(Shared{"L2", "", "Bridge", "+15550300", "Front", "1002", 28});
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("call line-7 28")) << "another phone's call is only kept";
  EXPECT_EQ(engine_.sip().roomLineCallId(), "L1");
  KitSIPCallItem item;
  ASSERT_TRUE(sip().GetCallItem("line-7", item));
  EXPECT_EQ(item.peerDisplayName, "Lobby desk");

  // An update may leave out all but its own id and the state. It is still known as the room's by
  // L1, although the field with line-7 is empty this time.
  engine_.sip().lineSharedCallChanged(Shared{"L1", "", "", "", "", "", 30});
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("call line-7 30")) << "held";

  // After the merge the room's call takes its party and its state from the kept record of L2: the
  // number becomes +15550300 and the status goes from 30 back to 28. Without having kept L2 there
  // would be nothing to take them from.
  engine_.sip().lineSharedCallMerged("L1", "L2");
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("call line-7 28"));
  ASSERT_TRUE(sip().GetCallItem("line-7", item));
  EXPECT_EQ(item.peerNumber, "+15550300");
  EXPECT_EQ(engine_.sip().roomLineCallId(), "L2");

  // The room's call moved on to L2 with the merge, so the end of L1 must not end it.
  engine_.sip().lineSharedCallEnded("L1");
  run(100ms);
  EXPECT_THAT(take(), IsEmpty()) << "no longer the room's";
  engine_.sip().lineSharedCallEnded("L2");
  run(100ms);
  // The engine asks the line to hang up the room's leg, action 7, and ends the call for the room
  // with reason 2, as it was the far side that finished it. It does so without waiting for the
  // line to report the end.
  EXPECT_THAT(line_.take(), ElementsAre("respond line-7 7 2"));
  EXPECT_THAT(take(), ElementsAre("ended line-7 2 +15550300", "status 6"));
}

// Without the assistant's line nobody plays the far end: both are refused.
TEST_F(SimSipCallTest, WithoutTheAssistantsLineTheFarEndIsNotPlayed) {
  // An empty scenario does not ask for the assistant, and this fixture sets no line. The requests
  // that need a real far end therefore return false at once.
  load("{}");
  engine::sim::ScenarioEvent e;
  e.lineCallKind = "created";
  e.lineCallId = "L1";
  EXPECT_FALSE(engine_.sip().farEndNewTransfer("+15550111", ""));
  EXPECT_FALSE(engine_.sip().sharedLineCall(e));
}

}  // namespace

