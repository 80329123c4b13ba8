// The real ZeduzadRoomsAssistant against the host's real server: its modules loaded and told of its
// start-up, the start message with pid and name, each request of the catalogue answered (SIP through
// the stand-in SIP module, CEC through the real libcec on a machine without adapters), unknown types
// dropped and logged, SIGPIPE ignored and SIGTERM ending it with status 0.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "assistant/messages/assistant_messages.h"
#include "host/assistant_server.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

std::string besideThisProgram(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

class AssistantProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder.path("ipc").c_str(), 1);
    ::setenv("ROOM_LOG_DIR", folder.path("logs").c_str(), 1);
    server.setMessageObserver([this](uint32_t type, const Kit::KitMQ_Msg& m) { received.emplace_back(type, m); });
  }
  void TearDown() override {
    server.stop();
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
    ::unsetenv("ROOM_LOG_DIR");
  }

  // Starts the assistant as a plain child, so the test reads its exit status itself.
  bool startAssistant() {
    pid = ::fork();
    if (pid == 0) {
      const std::string program = besideThisProgram("ZeduzadRoomsAssistant");
      ::execl(program.c_str(), program.c_str(), nullptr);
      ::_exit(127);
    }
    return pid > 0 && server.serve(pid) && pumpUntil([&] { return server.assistantPid() == pid; });
  }

  bool pumpUntil(const std::function<bool()>& done) {
    return waitInRealTime(
        [&] {
          platform::mainQueue().poll();
          return done();
        },
        std::chrono::milliseconds(20000));
  }
  size_t count(uint32_t type) const {
    size_t n = 0;
    for (const auto& [t, m] : received) n += t == type;
    return n;
  }
  template <typename Message>
  Message waitFor(size_t n = 1) {
    Message m;
    EXPECT_TRUE(pumpUntil([&] { return count(Message::kNumber) >= n; })) << Message::kPackage;
    size_t seen = 0;
    for (const auto& [t, msg] : received) {
      if (t == static_cast<uint32_t>(Message::kNumber) && ++seen == n) {
        EXPECT_EQ(m.ParseMsg(&msg), 1);
      }
    }
    return m;
  }
  std::string assistantLog() const {
    return platform::readSmallFile(folder.path("logs/ZeduzadRoomsAssistant.log"), 16 << 20).value_or("");
  }
  std::optional<int> exitCode() {
    int status = 0;
    if (!waitInRealTime([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::milliseconds(10000))) {
      return std::nullopt;
    }
    pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder folder{"assistant-process"};
  host::AssistantServer server{host::AssistantServer::Options{}};
  std::vector<std::pair<uint32_t, Kit::KitMQ_Msg>> received;
  pid_t pid = 0;
};

TEST_F(AssistantProcessTest, AnnouncesItselfAndAnswersEveryRequest) {
  ASSERT_TRUE(startAssistant());
  EXPECT_EQ(server.assistantName(), "ZeduzadRoomsAssistant");

  // Set-key-value links the SIP module, which answers and reports the new volume.
  std::optional<int32_t> setResult;
  server.setKeyValue("sipcall.key.set.speaker.volume", "40", [&](int32_t r, const std::string&) { setResult = r; });
  ASSERT_TRUE(pumpUntil([&] { return setResult.has_value(); }));
  EXPECT_EQ(*setResult, 0);
  auto volume = waitFor<CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification>();
  EXPECT_EQ(volume.Key(), "sipcall.key.speaker.volume_changed");
  EXPECT_EQ(volume.Value(), "40");

  server.sendSipConfiguration({});
  CMXMBMessage_Assistant_SIP_RegistratRequest registrar;
  registrar.values = {"line-1", 0u, "sip.example", "room", "pw", "room", "Room", "example", "", 3600u};
  ASSERT_TRUE(server.send(registrar));
  auto registered = waitFor<CMXMBMessage_Assistant_SIP_OnRegistrarNotification>();
  EXPECT_EQ(registered.Status(), 6);
  EXPECT_EQ(registered.RespCode(), 200);
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification>().Status(), 6);

  CMXMBMessage_Assistant_SIP_CallPeerRequest call;
  call.values = {"sip:555@example", "555", "555", 1u, 0u, "", "Peer"};
  ASSERT_TRUE(server.send(call));
  auto placed = waitFor<CMXMBMessage_Assistant_SIP_CallPeerResponse>();
  EXPECT_EQ(placed.Result(), 0);
  ASSERT_FALSE(placed.CallID().empty());
  // The stand-in module reports the engine's call states: ringing there, accepted, in a call.
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification>(1).Status(), 20);
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification>(2).Status(), 26);
  auto inCall = waitFor<CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification>(3);
  EXPECT_EQ(inCall.Status(), 28);
  EXPECT_EQ(inCall.PeerURI(), "sip:555@example");

  CMXMBMessage_Assistant_SIP_SendDTMFRequest dtmf;
  dtmf.values = {placed.CallID(), "123"};
  ASSERT_TRUE(server.send(dtmf));
  auto tone = waitFor<CMXMBMessage_Assistant_SIP_SendDTMFResponse>();
  EXPECT_EQ(tone.Result(), 0);
  EXPECT_EQ(tone.Key(), "123");

  CMXMBMessage_Assistant_Audio_Configure_Request audio;
  audio.jsonValue() = R"({"AGCOn":1,"AECOn":1,"NSOn":1,"HighPassOn":0,"HRROn":0,"NsNoiseLevel":2,"MicPickupRange":1})";
  ASSERT_TRUE(server.send(audio));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_Audio_Configure_Response>(1).Result(), 0);
  audio.jsonValue() = R"({"AGCOn":true})";
  ASSERT_TRUE(server.send(audio));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_Audio_Configure_Response>(2).Result(), 2);
  audio.jsonValue() = "[]";
  ASSERT_TRUE(server.send(audio));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_Audio_Configure_Response>(3).Result(), 2);
  // Nesting deeper than any reader goes is refused like other text that is no configuration.
  audio.jsonValue() = std::string(5000, '[');
  ASSERT_TRUE(server.send(audio));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_Audio_Configure_Response>(4).Result(), 2);

  CMXMBMessage_Assistant_SIP_MuteCallRequest mute;
  mute.Mute() = 1;
  ASSERT_TRUE(server.send(mute));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_SIP_MuteCallResponse>().Muted(), 1);

  CMXMBMessage_Assistant_SIP_EnableAudioRequest enable;
  enable.Enable() = 1;
  ASSERT_TRUE(server.send(enable));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_SIP_EnableAudioResponse>().Result(), 0);

  CMXMessage_Assistant_PlaySoundFileRequest sound;
  sound.values = {"ring.wav", 2u, 0u};
  ASSERT_TRUE(server.send(sound));
  auto playing = waitFor<CMXMessage_Assistant_PlaySoundFileResponse>();
  EXPECT_EQ(playing.VType(), 2u);

  CMXMBMessage_Assistant_SIP_CallTransferRequest transfer;
  transfer.values = {placed.CallID(), "sip:other", "caller", 1u, 2};
  ASSERT_TRUE(server.send(transfer));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_SIP_ResponseCallResponse>().ActionType(), 10);
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_SIP_OnCallTransferResultNotification>().CallID(), placed.CallID());
  // The transferred call is no longer the room's.
  auto transferred = waitFor<CMXMBMessage_Assistant_SIP_OnCallTerminatedNotification>();
  EXPECT_EQ(transferred.CallID(), placed.CallID());
  EXPECT_EQ(transferred.Reason(), 1);

  CMXMBMessage_UpdateCallSessionSummaryRequest summary;
  ASSERT_TRUE(server.send(summary));
  EXPECT_EQ(waitFor<CMXMBMessage_UpdateCallSessionSummaryResponse>().JsonValue(), "{\"calls\":0}");

  CMXMBMessage_Assistant_LineCallPickupRequest pickup;
  pickup.values = {"line-call-1", "777"};
  ASSERT_TRUE(server.send(pickup));
  auto picked = waitFor<CMXMBMessage_Assistant_LineCallPickupResponse>();
  EXPECT_EQ(picked.LineCallId(), "line-call-1");
  EXPECT_FALSE(picked.NewCallId().empty());

  // CEC on this machine: no adapter on USB, the real library finds none.
  std::optional<uint32_t> televisions;
  server.loadCEC([&](uint32_t n) { televisions = n; });
  std::optional<bool> powered, standingBy;
  server.powerOnAll([&](bool ok) { powered = ok; });
  server.standbyAll([&](bool ok) { standingBy = ok; });
  ASSERT_TRUE(pumpUntil([&] { return televisions && powered && standingBy; }));
  EXPECT_EQ(*televisions, 0u);
  EXPECT_FALSE(*powered);
  EXPECT_FALSE(*standingBy);
  CMXMBMessage_Assistant_CEC_UnloadRequest unload;
  ASSERT_TRUE(server.send(unload));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_CEC_UnloadResponse>().Result(), 0);

  CMXMBMessage_Assistant_SIP_UnloadServiceRequest unloadSip;
  ASSERT_TRUE(server.send(unloadSip));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_SIP_UnloadServiceResponse>().Result(), 0);

  // Unknown types are dropped with a log line; a later request is still answered.
  Kit::Archive::KitMessageTemplate_0 heartbeat("com.dova.app.assistant.heartbeat", 40162);
  ASSERT_TRUE(server.send(heartbeat));
  ASSERT_TRUE(server.send(mute));
  waitFor<CMXMBMessage_Assistant_SIP_MuteCallResponse>(2);
  EXPECT_TRUE(pumpUntil([&] {
    return assistantLog().find("Received Unknown message from Main process:40162") != std::string::npos &&
           assistantLog().find("Not Found CEC Adapter!") != std::string::npos;
  }));
}

// The assistant loads its media module before the SIP call module and hands it the after-init message
// with its name; a missing SIP call module leaves the media module loaded and told, and the
// assistant's timer still runs (it connects).
class AssistantModulesTest : public AssistantProcessTest {
 protected:
  // Starts the assistant with a modules folder holding the built media module and, when asked, the
  // SIP call module, and checks what its log says of the media module.
  void expectMediaModuleTold(bool sipModule) {
    const std::string modules = folder.path("modules");
    std::filesystem::create_directories(modules);
    std::filesystem::create_symlink(besideThisProgram("jMedia.bundle"), modules + "/jMedia.bundle");
    if (sipModule) {
      std::filesystem::create_symlink(besideThisProgram("jSipCallApp.bundle"), modules + "/jSipCallApp.bundle");
    }
    ::setenv("ZEDUZAD_ROOMS_MODULE_DIR", modules.c_str(), 1);
    const bool started = startAssistant();
    ::unsetenv("ZEDUZAD_ROOMS_MODULE_DIR");
    ASSERT_TRUE(started);

    // The timer starts after the modules are loaded and told.
    EXPECT_TRUE(pumpUntil([&] { return assistantLog().find("create source timer succes") != std::string::npos; }));
    const std::string log = assistantLog();
    EXPECT_EQ(log.find("jMedia.bundle is not installed"), std::string::npos) << log;
    const size_t loaded = log.find("[jMedia] loaded");
    const size_t told = log.find("[jMedia] com.Dova.app.mainboard.notifyAfterInit, AppName = ZeduzadRoomsAssistant");
    const size_t sipApp = log.find("DovaAssistantInitMgr::InitSipApp");
    ASSERT_NE(loaded, std::string::npos) << log;
    ASSERT_NE(told, std::string::npos) << log;
    EXPECT_LT(loaded, told);
    EXPECT_LT(told, sipApp);
    EXPECT_EQ(log.find("jSipCallApp.bundle is not installed") == std::string::npos, sipModule) << log;
    EXPECT_EQ(log.find("[jSipCallApp] com.Dova.app.mainboard.notifyAfterInit") != std::string::npos, sipModule) << log;
  }
};

TEST_F(AssistantModulesTest, TheMediaModuleIsLoadedAndToldOfStartUp) { expectMediaModuleTold(true); }

TEST_F(AssistantModulesTest, WithoutTheSipModuleTheMediaModuleIsStillLoadedAndTold) { expectMediaModuleTold(false); }

TEST_F(AssistantProcessTest, BrokenPipeIsIgnoredAndTerminationExitsZeroWithoutCleanUp) {
  ASSERT_TRUE(startAssistant());
  ASSERT_EQ(::kill(pid, SIGPIPE), 0);
  ASSERT_TRUE(pumpUntil([&] { return assistantLog().find("receive signal 13") != std::string::npos; }));
  CMXMBMessage_Assistant_CEC_UnloadRequest unload;  // still serving
  ASSERT_TRUE(server.send(unload));
  EXPECT_EQ(waitFor<CMXMBMessage_Assistant_CEC_UnloadResponse>().Result(), 0);

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  EXPECT_EQ(exitCode(), 0);
  const std::string log = assistantLog();
  EXPECT_NE(log.find("receive signal 15"), std::string::npos);
  EXPECT_NE(log.find("Eixt DovaRoomsAssistant! ..."), std::string::npos);
  EXPECT_EQ(log.find("[DovaAssistantLoader cleanUp]"), std::string::npos);
  EXPECT_EQ(log.find("NotifySipAppBeforeTerm"), std::string::npos);
}

TEST_F(AssistantProcessTest, AnotherProcessOnTheAssistantsChannelIsRefused) {
  // The server waits for a given process; this test process is not it.
  pid = ::fork();
  if (pid == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_TRUE(server.serve(pid));
  struct Quiet : mvx_ipc::Channel::Listener {
    void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg>, uint32_t) override {}
    void OnChannelConnected(int32_t) override {}
    void OnChannelError() override { ++errors; }
    std::atomic<int> errors{0};
  } listener;
  mvx_ipc::CIPCChannelThread intruder(server.channelName(), mvx_ipc::ChannelMode::kClient, &listener,
                                      mvx_ipc::IPCType::kUnixSocket);
  ASSERT_TRUE(intruder.IsServerGood());  // the socket accepts, then the server checks and closes
  intruder.Start();
  EXPECT_TRUE(pumpUntil([&] { return listener.errors > 0; }));
  for (int i = 0; i < 5; ++i) platform::mainQueue().poll();
  EXPECT_FALSE(server.connected());
}

}  // namespace
}  // namespace room::test
