// The embedded web view's stand-in on the manual clock: it records its loads, reports what is
// fired at it to its delegate, times a load out and answers through the process's page server.

#include "platform/appkit/web_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/manual_time.h"

namespace {

using namespace std::chrono_literals;
using appkit::URLRequest;
using appkit::WebError;
using appkit::WebView;

// Each callback appends one line of text to a single list, so one comparison checks which
// callbacks came, with what values and in what order.
class RecordingDelegate : public appkit::WebViewDelegate {
 public:
  void didFinishLoad(WebView&, const std::string& url) override { events.push_back("finished " + url); }
  void didFailLoad(WebView&, const WebError& error, bool provisional) override {
    // A provisional time-out reads "failed -1001 provisional The request timed out."; otherwise a
    // single space takes the word's place, as in "failed -1009 offline".
    events.push_back("failed " + std::to_string(error.code) + (provisional ? " provisional " : " ") +
                     error.localizedDescription);
  }
  bool decidePolicyForNewWindow(WebView&, const std::string& url, bool byUserAction) override {
    events.push_back("new window " + url + (byUserAction ? " by click" : ""));
    // Refuses windows opened by a click and allows the others, so a test can get either answer
    // through the flag alone.
    return !byUserAction;
  }
  std::vector<std::string> events;
};

class WebViewTest : public room::test::ManualTimeTest {
 protected:
  void TearDown() override {
    // The page server is set on the class, not on one view, and a test's server may capture that
    // test's locals by reference, so it must not outlast the test.
    WebView::setPageServer(nullptr);
    ManualTimeTest::TearDown();
  }
  RecordingDelegate delegate_;
};

TEST_F(WebViewTest, ALoadIsRecordedAndTimesOutUnlessItFinishes) {
  WebView view("web");
  view.setDelegate(&delegate_);
  view.loadRequest({"https://a.example/1", URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, 30s});
  ASSERT_EQ(view.loads().size(), 1u);
  EXPECT_EQ(view.loads()[0].cachePolicy, URLRequest::CachePolicy::ReloadIgnoringLocalCacheData);
  EXPECT_TRUE(view.isLoading());
  // One millisecond short of the 30 s limit; the next step lands exactly on it, which pins the
  // time-out to the limit itself.
  advance(29999ms);
  EXPECT_TRUE(delegate_.events.empty());
  advance(1ms);
  EXPECT_EQ(delegate_.events, (std::vector<std::string>{"failed -1001 provisional The request timed out."}));
  EXPECT_FALSE(view.isLoading());

  // A load that finishes in time never times out; finishing twice reports once.
  delegate_.events.clear();
  view.loadRequest({"https://a.example/2", URLRequest::CachePolicy::UseProtocolCachePolicy, 30s});
  advance(10s);
  view.finishLoad();
  view.finishLoad();
  // Now 70 s after the load began, well past its 30 s, so a timer still running would have added a
  // failure to the list.
  advance(60s);
  EXPECT_EQ(delegate_.events, (std::vector<std::string>{"finished https://a.example/2"}));
  EXPECT_EQ(view.currentURL(), "https://a.example/2");
}

TEST_F(WebViewTest, ANewLoadCancelsTheOneInProgress) {
  WebView view("web");
  view.setDelegate(&delegate_);
  view.loadRequest({"https://a.example/1", URLRequest::CachePolicy::UseProtocolCachePolicy, 30s});
  view.loadRequest({"https://a.example/2", URLRequest::CachePolicy::UseProtocolCachePolicy, 30s});
  // The clock has not moved, so the cancellation is reported from within the second loadRequest.
  EXPECT_EQ(delegate_.events, (std::vector<std::string>{"failed -999 provisional cancelled"}));
  view.failLoad({-1009, "offline"}, false);
  EXPECT_EQ(delegate_.events.back(), "failed -1009 offline");
  // Passes the 30 s limit of both loads; the count stays at two, the cancellation and the offline
  // failure.
  advance(31s);
  EXPECT_EQ(delegate_.events.size(), 2u) << "the failed load's time-out is gone";
}

TEST_F(WebViewTest, ThePageServerAnswersOnTheMainQueueNotTheCallersStack) {
  std::vector<std::string> served;
  WebView::setPageServer([&](WebView& view, const URLRequest& request) {
    served.push_back(request.url);
    view.finishLoad();
  });
  WebView view("web");
  view.setDelegate(&delegate_);
  view.loadRequest({"https://a.example/p", URLRequest::CachePolicy::UseProtocolCachePolicy, 30s});
  EXPECT_TRUE(served.empty());
  // Runs the work already queued without moving the clock on.
  advance(0ms);
  EXPECT_EQ(served, (std::vector<std::string>{"https://a.example/p"}));
  EXPECT_EQ(delegate_.events, (std::vector<std::string>{"finished https://a.example/p"}));
}

TEST_F(WebViewTest, TheDelegateDecidesOnNewWindows) {
  WebView view("web");
  view.setDelegate(&delegate_);
  EXPECT_TRUE(view.requestNewWindow("https://a.example/popup", false));
  EXPECT_FALSE(view.requestNewWindow("https://a.example/link", true));
  // Only the address the delegate allowed is recorded; the refused click leaves no trace here.
  EXPECT_EQ(view.openedWindows(), (std::vector<std::string>{"https://a.example/popup"}));
}

}  // namespace
