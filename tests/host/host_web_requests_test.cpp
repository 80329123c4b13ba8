// The real host on the demo room when the outside world asks the room's desktop shell for something:
// a person follows a meeting's join or start link in a browser, the web asks the room to sign in to
// claim a meeting's host, the network's proxy asks for credentials, the service hands over a
// recording to convert, and a person presses the invite button of the meeting in progress and
// closes its dialog. Each comes from the scenario as the service (or the host's meeting window)
// sends it, and the test reads what the room made of it in the host's log.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "jovobox_control.pb.h"
#include "platform/commonkit/file_name.h"
#include "support/controller_requests.h"
#include "support/text_file.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;

using room::test::kWeeklySync;

Json::Value event(const char* at, const char* type) {
  Json::Value e;
  e["at"] = at;
  e["type"] = type;
  return e;
}

class HostWebRequestsTest : public room::test::DemoRoomFixture {
 protected:
  // The demo room without its bookings, joining in half a second, with the test's events.
  std::string scenario(const std::function<void(Json::Value&)>& edit) {
    return demoScenarioWith([&](Json::Value& root) {
      root["calendar"] = Json::Value(Json::arrayValue);
      root["events"] = Json::Value(Json::arrayValue);
      root["timing"]["joinMs"] = 500;
      edit(root);
    });
  }
};

// A signed-in room: the join link's confirmation, the proxy's prompt, the recording handed to the
// transcoder (its path with a ";" and a space in it), the start link refused as too new for the room,
// and, in the meeting a controller joined, the invite button and its dialog closing.
TEST_F(HostWebRequestsTest, TheWebsTheProxysAndTheMeetingWindowsRequestsReachTheSignedInRoom) {
  const std::string recording = folder_ + "/recordings/Weekly sync; part 1.mp4";
  std::filesystem::create_directories(folder_ + "/recordings");
  std::ofstream(recording) << "recording";
  pid_t pid = start({"--scenario", scenario([&](Json::Value& root) {
                       root["recordingFolder"] = folder_ + "/recordings";
                       Json::Value join = event("00:06", "webJoin");
                       join["meetingNumber"] = Json::Int64(81234567890);
                       root["events"].append(join);
                       Json::Value proxy = event("00:07", "proxyCredentials");
                       proxy["host"] = "proxy.example.com";
                       proxy["port"] = 3128;
                       proxy["description"] = "Corporate proxy";
                       root["events"].append(proxy);
                       Json::Value convert = event("00:08", "recordingConversion");
                       convert["paths"].append(recording);
                       convert["fileId"] = 77;
                       root["events"].append(convert);
                       Json::Value update = event("00:09", "webStart");
                       update["meetingNumber"] = Json::Int64(81234567890);
                       update["needsUpdate"] = true;
                       root["events"].append(update);
                       root["events"].append(event("00:25", "conferenceInvite"));
                       Json::Value close = event("00:26", "hostNotice");
                       close["notice"] = "closeInvite";
                       root["events"].append(close);
                     }),
                     "--run-seconds", "60"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_JOIN_MEETING, [](auto& r) {
    r.mutable_joinmeeting()->set_meetingnumber(kWeeklySync);
  })));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 20s)) << log();
  ASSERT_TRUE(waitForLog("[JPLoginWindowController Noti_Conf_Close_Invite]", 30s)) << log();
  EXPECT_TRUE(inOrder({"[JPLoginWindowController webJoinNotification:]",
                       "[JPWebJoinConfirmWindowController showWindow:], meetingNumber = 81234567890",
                       "[JPPTEventsHelper authenticateProxyOnMainThread], host = proxy.example.com",
                       "[JPPTEventsHelper authenticateProxyOnMainThread], port = 3128",
                       "[JPPTEventsHelper authenticateProxyOnMainThread], description = Corporate proxy",
                       "JPPTAppSinkWrapper::startRecordConverter, path=" + recording,
                       "[PTTranscodeLauncher launchTranscodeAppWithFilesArray:fileID:shouldPlay:], file = " + recording,
                       "[JPPTEventsHelper onWebStartNeedForceUpdate]",
                       "[JPLoginWindowController inviteBuddyFromConferenceNotification:], meetingNumber = 81234567890",
                       "[JPLoginWindowController Noti_Conf_Close_Invite]"}))
      << log();
  // The transcoder installed beside the room got the recording with its command line: the room reaches
  // the web service, converts (does not play) recording 77, recordings are not shared, and the file.
  const std::string transcodeLog = Kit::CFileName::TranscodeLogSet().currentFile(folder_ + "/logs");
  EXPECT_TRUE(waitUntil([&] { return room::test::readTextFile(transcodeLog).find("[Transcode] file ") != std::string::npos; },
                        10s));
  const std::string transcoder = room::test::readTextFile(transcodeLog);
  EXPECT_NE(transcoder.find("[Transcode] asked to convert recording 77 of 1 files, web service = 1, share = 0"),
            std::string::npos)
      << transcoder;
  EXPECT_NE(transcoder.find("[Transcode] file " + recording + "\n"), std::string::npos) << transcoder;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// The engine's second codes of two IPC events: 17 (the web's start link needs a newer room) shows the
// loader's update view as 14 does, 2 (the call ended) is taken as 4 is, and 5, of no use to the room,
// is only logged; then the network's proxy asks without naming itself (no host, port 0), and the
// dialog asks with neither.
TEST_F(HostWebRequestsTest, TheSecondIpcCodesAndAProxyThatNamesNoHostReachTheRoom) {
  pid_t pid = start({"--scenario", scenario([&](Json::Value& root) {
                       Json::Value update = event("00:05", "ipcEvent");
                       update["code"] = 17;
                       root["events"].append(update);
                       Json::Value ended = event("00:06", "ipcEvent");
                       ended["code"] = 2;
                       root["events"].append(ended);
                       Json::Value unused = event("00:06", "ipcEvent");
                       unused["code"] = 5;
                       root["events"].append(unused);
                       Json::Value proxy = event("00:07", "proxyCredentials");
                       proxy["host"] = "";
                       proxy["port"] = 0;
                       root["events"].append(proxy);
                     }),
                     "--run-seconds", "60"});
  ASSERT_GT(pid, 0);
  const std::string dialog =
      "[JPProxyAuthenticationController showAuthentication:port:description:], host = , port = 0";
  ASSERT_TRUE(waitForLog(dialog, 40s)) << log();
  EXPECT_TRUE(inOrder({"CMXPTUI::SinkIPCEvent event:17 result:0", "[JPPTEventsHelper onWebStartNeedForceUpdate]",
                       "[JPLoader showUpdateWindow]", "CMXPTUI::SinkIPCEvent event:2 result:0",
                       "CMXPTUI::SinkIPCEvent event:5 result:0",
                       "JPPTAuxEventWrapper::PromptToInputUserNamePasswordForProxyServer, host = , port = 0",
                       "[JPPTEventsHelper authenticateProxyOnMainThread], host = \n",
                       "[JPPTEventsHelper authenticateProxyOnMainThread], port = 0\n",
                       "[JPPTEventsHelper authenticateProxyOnMainThread], description = \n", dialog}))
      << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// The service asks the signed-in room to sign its last social sign-in out in the browser as well
// (Google 2, then Facebook 0): the room fetches the sign-out page of that kind from the room's own
// played service, which answers it, and each fetch ends as done.
TEST_F(HostWebRequestsTest, TheBrowserSignOutFetchesThePlayedServicesSignOutPages) {
  pid_t pid = start({"--scenario", scenario([&](Json::Value& root) {
                       for (const auto& [at, kind] : {std::pair{"00:05", 2}, std::pair{"00:06", 0}}) {
                         Json::Value logout = event(at, "appEvent");
                         logout["code"] = 39;
                         logout["result"] = kind;
                         root["events"].append(logout);
                       }
                     }),
                     "--run-seconds", "60"});
  ASSERT_GT(pid, 0);
  const std::string done = "[JPLoginWindowController connectionDidFinishLoading:], logout with browser succeeded";
  const std::string failed = "[JPLoginWindowController didFailWithError:]";
  EXPECT_TRUE(waitUntil([&] { return occurrences(log(), done) + occurrences(log(), failed) >= 2; }, 40s)) << log();
  EXPECT_EQ(occurrences(log(), failed), 0u) << log();
  EXPECT_TRUE(inOrder({"[JPLoginWindowController ptLogoutWithBrowserNotification:], kind = 2, has address = 1",
                       "[SimService] GET /signout/google 200", done,
                       "[JPLoginWindowController ptLogoutWithBrowserNotification:], kind = 0, has address = 1",
                       "[SimService] GET /signout/facebook 200", done}))
      << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// A room not signed in: the web's claim of a meeting's host shows the sign-in with the kind it asks
// for, and a meeting started from the web waits for the sign-in, after which the room launches it.
TEST_F(HostWebRequestsTest, AMeetingStartedFromTheWebIsLaunchedOnceTheRoomSignsIn) {
  pid_t pid = start({"--scenario", scenario([&](Json::Value& root) {
                       root["autoLogin"] = false;
                       root["pairing"]["pairAfterSeconds"] = 8;
                       Json::Value claim = event("00:03", "claimHost");
                       claim["loginType"] = 100;
                       root["events"].append(claim);
                       Json::Value web = event("00:05", "webStart");
                       web["meetingNumber"] = Json::Int64(81234567890);
                       root["events"].append(web);
                     }),
                     "--run-seconds", "60"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 40s)) << log();
  EXPECT_TRUE(inOrder({"[JPLoginWindowController onIPCClaimHost:], canAccessDovaWebservice = 0",
                       "[JPLoginWindowController onIPCClaimHost:], loginType = 100",
                       "[JPLoginWindowController onIPCWebStartAutoLogin:], canAccessDovaWebservice = 0",
                       "[JPLoginWindowController onIPCWebStartLaunchCall:], needDoWebStart = 1",
                       "[SimEngine] launching the meeting 81234567890 started from the web",
                       "[JMRoomControlHelper notifyOnConfReady]"}))
      << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
