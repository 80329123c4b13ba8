// The controller link's composer set: the envelope writer, then the room-level response and
// notification composers, then the in-meeting response and notification composers, made in that
// order and taken down in that order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commonkit/debug_logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "tests/support/log_capture.h"

namespace room::test {
namespace {

// The composers' life lines among the captured texts, in the order they came.
std::vector<std::string> composerLines(const LogCapture& capture) {
  std::vector<std::string> out;
  for (const std::string& text : capture.texts()) {
    if (text.find("Composer::") == std::string::npos) continue;
    if (text.find("::~") != std::string::npos || text.find("()") != std::string::npos) {
      out.push_back(text.substr(0, text.find("()") + 2));
    }
  }
  return out;
}

TEST(ComposeCmdHelperTest, TheComposersAreMadeAndTakenDownInTheirOrder) {
  LogCapture capture(::logging::kDebugSeverity);
  {
    JPComposeCmdHelper helper(nullptr, nullptr);
    helper.cleanup();
  }
  EXPECT_EQ(
      composerLines(capture),
      (std::vector<std::string>{
          "JPMessageComposer::JPMessageComposer()", "JPPTResponseMsgComposer::JPPTResponseMsgComposer()",
          "JPPTNotifyMsgComposer::JPPTNotifyMsgComposer()", "JPConfResponseMsgComposer::JPConfResponseMsgComposer()",
          "JPConfNotifyMsgComposer::JPConfNotifyMsgComposer()", "JPMessageComposer::~JPMessageComposer()",
          "JPPTResponseMsgComposer::~JPPTResponseMsgComposer()", "JPPTNotifyMsgComposer::~JPPTNotifyMsgComposer()",
          "JPConfResponseMsgComposer::~JPConfResponseMsgComposer()",
          "JPConfNotifyMsgComposer::~JPConfNotifyMsgComposer()"}));
}

}  // namespace
}  // namespace room::test
