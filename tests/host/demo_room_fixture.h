#pragma once

// The real host on the demo scenario with a touch controller paired to it, for the tests that drive
// the demo room as a person with a controller would.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string_view>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "platform/appkit/image.h"
#include "support/host_process.h"
#include "tests/support/controller_test_client.h"

namespace room::test {

// The demo calendar's "Weekly product sync", the meeting most of these tests join.
inline constexpr const char* kWeeklySync = "81234567890";

// Everything a controller heard from the room, in order, read on demand: waitFor answers the first
// envelope heard since `from` that matches, reading from the room until one does or the time passes
// (nullopt). A test moves `from` to the end when it starts a step.
struct HeardFromRoom {
  std::optional<ControllerTestClient::Envelope> waitFor(
      ControllerTestClient& client, const std::function<bool(const ControllerTestClient::Envelope&)>& match,
      std::chrono::seconds timeout) {
    using namespace std::chrono_literals;
    for (size_t i = from; i < heard.size(); ++i) {
      if (match(heard[i])) return heard[i];
    }
    const auto until = std::chrono::steady_clock::now() + realTimeLimit(timeout);
    while (std::chrono::steady_clock::now() < until) {
      auto e = client.receive(250ms);
      if (!e) continue;
      heard.push_back(*e);
      if (match(*e)) return *e;
    }
    return std::nullopt;
  }

  std::vector<ControllerTestClient::Envelope> heard;
  size_t from = 0;
};

class DemoRoomFixture : public HostProcessFixture {
 protected:
  // Asks the room for its windows (SIGUSR1) and answers the description it logs once the displays are
  // drawn into the live folder (the host runs with --screens <folder>/live); empty when none came.
  std::string dumpWindows(pid_t pid) {
    using namespace std::chrono_literals;
    const std::string written = "[ViroDizazare] screens written to " + folder_ + "/live";
    const size_t before = occurrences(log(), written);
    ::kill(pid, SIGUSR1);
    if (!waitUntil([&] { return occurrences(log(), written) > before; }, 30s)) return {};
    const std::string text = log();
    const size_t end = text.rfind(written);
    const size_t at = text.rfind("[ViroDizazare] screens:", end);
    if (at == std::string::npos) return {};
    // The description is logged a line per line: without each line's log prefix it reads as written.
    static const std::regex prefix(R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \d+ [A-Z] [^ \n]+:\d+ )");
    return std::regex_replace(text.substr(at, end - at), prefix, "$1");
  }
  // The description of one window in a dump, from its line to the next window's.
  static std::string windowIn(const std::string& dump, const std::string& title) {
    const size_t at = dump.find("Window \"" + title + "\"");
    if (at == std::string::npos) return {};
    const size_t end = dump.find("\nWindow ", at);
    return dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  static size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // How often the signage player's log found the item (by id and type) playable: its availability
  // lines name the item's address between the two.
  static size_t timesAvailable(const std::string& playerLog, const std::string& id, int type) {
    const std::string head = "id = " + id + ", url = ";
    const std::string tail = ", type = " + std::to_string(type) + ", Available = YES";
    size_t n = 0;
    for (size_t at = playerLog.find(head); at != std::string::npos; at = playerLog.find(head, at + 1)) {
      const size_t lineEnd = playerLog.find('\n', at);
      const size_t found = playerLog.find(tail, at);
      if (found != std::string::npos && (lineEnd == std::string::npos || found < lineEnd)) ++n;
    }
    return n;
  }
  // The share of a PNG's pixels that match (given red, green, blue and alpha); -1 when it cannot be read.
  static double pixelShareWhere(const std::string& path, const std::function<bool(const uint8_t* rgba)>& match) {
    appkit::Image image = appkit::Image::fromFile(path);
    if (!image.isValid()) return -1;
    const appkit::Bitmap bitmap = image.bitmap();
    const size_t pixels = static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height);
    size_t n = 0;
    for (size_t i = 0; i < pixels; ++i) {
      if (match(&bitmap.rgba[i * 4])) ++n;
    }
    return pixels ? static_cast<double>(n) / static_cast<double>(pixels) : -1;
  }
  // The share of a PNG's pixels whose red, green and blue all match; -1 when it cannot be read.
  static double pixelShare(const std::string& path, bool (*match)(int component)) {
    return pixelShareWhere(path, [match](const uint8_t* p) { return match(p[0]) && match(p[1]) && match(p[2]); });
  }
  static bool black(int component) { return component < 8; }
  static bool bright(int component) { return component > 200; }

  // The demo scenario's controller token and encryption key and vector.
  static constexpr const char* kControllerToken = "demo-controller-token-7d31b9";
  static constexpr const char* kKey = "demo-aes-key-please-change";
  static constexpr const char* kIV = "demo-aes-iv-please-change";

  // Once the room listens, a touch controller connects, verifies and initialises; it leaves the
  // demo calendar's automatic start to the room (a controller that shows its own only gets the
  // minutes). Null (with the test's failure recorded) when any step fails.
  // The controller port the room listens on, as its log says once it listens; 0 when it does not.
  uint16_t listeningPort() {
    using namespace std::chrono_literals;
    static constexpr std::string_view kListening = "[JMRemoteListener startListen], ret = 0, port = ";
    if (!waitForLog(std::string(kListening), 60s)) return 0;
    const std::string text = log();
    const size_t at = text.find(kListening);
    if (at == std::string::npos) return 0;
    unsigned port = 0;
    for (size_t i = at + kListening.size(); i < text.size() && i < at + kListening.size() + 5; ++i) {
      if (text[i] < '0' || text[i] > '9') break;
      port = port * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return port <= 65535 ? static_cast<uint16_t>(port) : 0;
  }

  std::unique_ptr<ControllerTestClient> pairTouchController() {
    using namespace std::chrono_literals;
    const uint16_t port = listeningPort();
    if (port == 0) {
      ADD_FAILURE() << "the room does not listen: " << log();
      return nullptr;
    }
    auto touch = std::make_unique<ControllerTestClient>();
    if (!touch->connect(port, 5s, "127.0.0.2")) {
      ADD_FAILURE() << "the controller cannot connect";
      return nullptr;
    }
    touch->useEncryption(kKey, kIV);
    auto features = ControllerTestClient::fullFeatureList();
    features.set_supportsautostartendmeeting(false);
    if (!touch->sendVerify(kControllerToken, 1) || !touch->sendInitConnect(features)) {
      ADD_FAILURE() << "the controller cannot send";
      return nullptr;
    }
    return touch;
  }
};

// A demo-room test whose host runs as pid_: the fixture ends it (SIGTERM) and expects a clean end
// when the test has not.
class DemoRoomHostFixture : public DemoRoomFixture {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      EXPECT_EQ(wait(pid_), 0);
    }
    DemoRoomFixture::TearDown();
  }

  pid_t pid_ = -1;
};

}  // namespace room::test
