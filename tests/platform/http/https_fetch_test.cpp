// The room's HTTPS client against a local server on a port of its own, with a certificate the test
// makes: what arrives in the file, which headers go out, what a failure leaves behind, and that a
// cancelled job's reports never run. The transfers run in real time on their worker threads.

#include "platform/http/https_fetch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "support/local_https_server.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace platform::http {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test gets its own temporary folder, a local server keeping its files in a subfolder of it,
// and rules_ naming that server's certificate file. Tests adjust rules_ before fetching. Members
// are destroyed in reverse order, so the server goes before the folder it works in.
class HttpsFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.emplace(folder_.root() + "/server");
    // Skipping in SetUp also keeps the test body from running, so no test has to ask whether the
    // server came up.
    if (!server_->running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
    std::ofstream(server_->files() + "/body.bin", std::ios::binary) << body_;
    rules_.caFile = server_->caFile();
  }

  // For fetches that are neither cancelled nor watched: a default stop_token can never be asked to
  // stop. It reads rules_ at the moment of the call, so a change made just before counts.
  FetchResult fetch(const std::string& path, const std::string& to) {
    return fetchToFile(server_->url(path), to, rules_, std::stop_token(), nullptr);
  }

  room::test::TempFolder folder_{"https-fetch"};
  std::optional<room::test::LocalHttpsServer> server_;
  FetchRules rules_;
  // The explicit length covers 16 characters of text and three control bytes; with 300 more the
  // body is 319 bytes, well above the limits of 100 and 10 that the size checks set.
  const std::string body_ = std::string("signage content \x01\x02\x03", 19) + std::string(300, 'x');
};

TEST_F(HttpsFetchTest, TheBodyArrivesInAPrivateFileWithTheHeadersSent) {
  rules_.headers.emplace_back("dsJak", Kit::CSensitiveString("token-123"));
  const std::string to = folder_.path("body");
  std::vector<FetchProgress> progress;
  const FetchResult got =
      fetchToFile(server_->url("/body.bin"), to, rules_, std::stop_token(), [&](const FetchProgress& p) {
        progress.push_back(p);
      });
  ASSERT_TRUE(got.ok) << got.errorDomain << ": " << got.errorReason;
  EXPECT_EQ(got.httpStatus, 200);
  EXPECT_EQ(got.bytes, body_.size());
  // A file that cannot be read becomes an empty string, which fails the comparison because body_
  // is not empty.
  EXPECT_EQ(readSmallFile(to, 1 << 20).value_or(""), body_);
  struct stat st {};
  ASSERT_EQ(::stat(to.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(server_->requests(), std::vector<std::string>{"GET /body.bin dsJak=token-123"});
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front().kind, FetchProgress::Kind::kResponse);
  EXPECT_EQ(progress.front().expectedBytes, body_.size());
}

TEST_F(HttpsFetchTest, AFailedFetchSaysWhyAndLeavesNoFile) {
  struct Case {
    const char* path;
    uint64_t maxBytes;
    bool trustTheServer;
    const char* domain;
  } cases[] = {
      {"/status-404/body.bin", 1 << 20, true, "http"},
      {"/status-302/body.bin", 1 << 20, true, "http"},  // a redirect is not followed
      {"/body.bin", 100, true, "size"},
      {"/body.bin", 1 << 20, false, "transfer"},  // a certificate nobody the room trusts signed
  };
  // Both rules are set on every pass because rules_ outlives the pass; otherwise the 100-byte
  // limit of the third case would still apply in the fourth.
  for (const auto& c : cases) {
    rules_.maxBytes = c.maxBytes;
    rules_.caFile = c.trustTheServer ? server_->caFile() : "";
    const std::string to = folder_.path("out");
    const FetchResult got = fetch(c.path, to);
    EXPECT_FALSE(got.ok) << c.path;
    EXPECT_EQ(got.errorDomain, c.domain) << c.path << ": " << got.errorReason;
    EXPECT_FALSE(fs::exists(to)) << c.path;
  }
}

TEST_F(HttpsFetchTest, ALinkInPlaceOfTheFileIsReplacedNotFollowed) {
  const std::string target = folder_.path("elsewhere");
  std::ofstream(target) << "keep me";
  const std::string to = folder_.path("out");
  fs::create_symlink(target, to);
  ASSERT_TRUE(fetch("/body.bin", to).ok);
  // Both checks are needed: the first shows that the link itself was replaced, the second that
  // nothing was written through it to its target.
  EXPECT_FALSE(fs::is_symlink(to));
  EXPECT_EQ(readSmallFile(target).value_or(""), "keep me");
}

TEST_F(HttpsFetchTest, AJobsReportReachesTheMainQueueUnlessTheJobWasCancelled) {
  // Set on the worker thread and read here, hence atomic. The plain bool below is written only by
  // the posted report, which runs when this thread polls the main queue.
  std::atomic<bool> fetched{false};
  bool reported = false;
  auto work = [&](const std::string& path, const std::string& to) {
    // The path and destination are copied because the returned job outlives this call; the flags
    // are captured by reference and must outlive the job.
    return [&, path, to](std::stop_token stop, const BackgroundJob::Post& post) {
      const FetchResult got = fetchToFile(server_->url(path), to, rules_, stop, nullptr);
      fetched = true;
      // Posted whether or not the fetch was stopped, so it is the job that must hold back the
      // report after a cancel. The result is copied because the report runs after this function
      // may have returned.
      post([&reported, got] { reported = got.ok; });
    };
  };
  {
    BackgroundJob job;
    job.start(work("/body.bin", folder_.path("done")));
    ASSERT_TRUE(room::test::waitInRealTime(
        [&] {
          // Nothing else in this test runs the main queue, so the wait has to poll it or the
          // report would never arrive.
          platform::mainQueue().poll();
          return reported;
        },
        20s));
  }
  // A slow answer, cancelled while it runs: the worker stops, its file goes, its report never runs.
  fetched = false;
  reported = false;
  BackgroundJob job;
  job.start(work("/slow/body.bin", folder_.path("slow")));
  // The first job made one request, so a second means the slow one has reached the server and the
  // cancel meets a transfer under way.
  ASSERT_TRUE(room::test::waitInRealTime([&] { return server_->requests().size() == 2; }, 20s));
  job.cancel();
  // Checked without any wait: cancel() has to return only after the worker has finished.
  EXPECT_TRUE(fetched);
  EXPECT_FALSE(job.running());
  // Gives a report that was wrongly left in the queue its chance to run, so that the next check
  // means something.
  platform::mainQueue().poll();
  EXPECT_FALSE(reported);
  EXPECT_FALSE(fs::exists(folder_.path("slow")));
}

TEST_F(HttpsFetchTest, ARequestWhoseBodyIsDroppedStillReportsItsEnd) {
  // The folder already holds the server's files, so the entries are counted before and after
  // instead of expecting none.
  const size_t before = fs::exists(folder_.root()) ? std::distance(fs::directory_iterator(folder_.root()), {}) : 0;
  const FetchResult done = fetchDiscarding(server_->url("/body.bin"), rules_, std::stop_token());
  ASSERT_TRUE(done.ok) << done.errorDomain << ": " << done.errorReason;
  EXPECT_EQ(done.bytes, body_.size());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.root()), {}), static_cast<long>(before)) << "no file is made";

  const FetchResult missing = fetchDiscarding(server_->url("/status-404/x"), rules_, std::stop_token());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.errorDomain, "http");
  rules_.maxBytes = 10;
  EXPECT_EQ(fetchDiscarding(server_->url("/body.bin"), rules_, std::stop_token()).errorDomain, "size");
}

TEST(HttpsRequestAddressTest, OnlyReadableHttpsAddressesWithoutAUserAreRequested) {
  // The good address is compared for equality and the others only for inequality, so the wording
  // of a refusal is not fixed here.
  EXPECT_EQ(refuseRequestAddress("https://accounts.example.org/logout?continue=x"), "");
  EXPECT_NE(refuseRequestAddress("http://accounts.example.org/logout"), "");
  EXPECT_NE(refuseRequestAddress("https://someone@accounts.example.org/logout"), "");
  EXPECT_NE(refuseRequestAddress("file:///etc/passwd"), "");
  EXPECT_NE(refuseRequestAddress(""), "");
  EXPECT_NE(refuseAddress("http://rooms.example.com/x", "https://rooms.example.com"), "") << "the fetch rules keep them";
}

}  // namespace
}  // namespace platform::http
