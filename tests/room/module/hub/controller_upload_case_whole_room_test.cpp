// A controller's log upload without a support case, in the whole room (the real hub on the simulated
// engine with the host's meeting window, on the manual clock; the controller a loopback client): the
// room names the case itself after its short name and the time of day, and the engine's report
// operation gets that name; a case the controller names is kept as it is.

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "room/module/whole_room_fixture.h"
#include "tests/room/controller/room_listener_controller.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/log_capture.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class ControllerUploadCaseTest : public WholeRoomFixture {
 protected:
  // The room's answer to the upload, once it came.
  static std::optional<int32_t> uploadAnswer(ControllerTestClient& controller) {
    controller.poll();
    while (auto answer = controller.tryReceive()) {
      if (answer->has_ptresponse() && answer->ptresponse().eventtype() == pb::PTRequestProto::PT_UPLOAD_DOVA_LOGS) {
        return answer->ptresponse().commonres().result();
      }
    }
    return std::nullopt;
  }
};

TEST_F(ControllerUploadCaseTest, AnUploadWithoutACaseIsNamedAfterTheRoomAndTheTimeOfDay) {
  // 14:05:09.250 local time, on the room's wall clock.
  tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 16;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  t.tm_isdst = -1;
  clock().setWallNow(std::chrono::system_clock::from_time_t(::mktime(&t)) + 250ms);
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  ASSERT_EQ(s.roomShortName, "Aurora");
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  auto controller = connectVerifiedController(hub(), engine_.scenario());
  ASSERT_TRUE(controller);
  advance(1s);
  controller->drain();

  struct Case {
    const char* name;
    std::optional<std::string> caseId;
    std::string reportedPrefix;  // the case the engine's report operation got starts with this
  } cases[] = {
      {"without a case", std::nullopt, "Aurora_14."},
      {"with an empty case", std::string(), "Aurora_14."},
      {"with the controller's case", std::string("case-31"), "case-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = engine_.record().reports.size();
    ASSERT_TRUE(controller->send(logUploadRequest(c.caseId)));
    std::optional<int32_t> answer;
    ASSERT_TRUE(advanceAlongsideWorkersUntil([&] { return (answer = uploadAnswer(*controller)).has_value(); }, 10s));
    EXPECT_EQ(*answer, 0);
    ASSERT_EQ(engine_.record().reports.size(), before + 1);
    const std::string& reported = engine_.record().reports.back();
    EXPECT_EQ(reported.rfind(c.reportedPrefix, 0), 0u) << reported;
    if (!c.caseId || c.caseId->empty()) {
      // The room's short name, then the time of day to the millisecond ("Aurora_14.05.12.250" or so).
      EXPECT_EQ(std::count(reported.begin(), reported.end(), '.'), 3) << reported;
    }
  }
}

// The service sees a controller's report under the room's subject: "JR Mac - " and the controller's
// own. It logs the subject it was handed and keeps it beside the report's volumes.
TEST_F(ControllerUploadCaseTest, TheServiceKeepsTheReportUnderTheRoomsSubject) {
  engine_.loadScenario(signedInWithMeeting(81234567890));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  auto controller = connectVerifiedController(hub(), engine_.scenario());
  ASSERT_TRUE(controller);
  advance(1s);
  controller->drain();
  LogCapture capture;

  ASSERT_TRUE(controller->send(logUploadRequest("case-44")));
  std::optional<int32_t> answer;
  ASSERT_TRUE(advanceAlongsideWorkersUntil([&] { return (answer = uploadAnswer(*controller)).has_value(); }, 10s));
  EXPECT_EQ(*answer, 0);
  ASSERT_EQ(engine_.record().reportSubjects.size(), 1u);
  EXPECT_EQ(engine_.record().reportSubjects.back(), "JR Mac - No sound");
  EXPECT_TRUE(capture.contains("case case-44, subject = \"JR Mac - No sound\""));
  ASSERT_FALSE(engine_.record().reportFiles.empty());
  const std::filesystem::path details =
      std::filesystem::path(engine_.record().reportFiles.front()).parent_path() / "report-details.txt";
  std::ifstream in(details);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "subject: JR Mac - No sound\nemail: it@example.com\ncase: case-44\n");
}

}  // namespace
}  // namespace room::test
