#pragma once

// appkit::WebView: the embedded web page of the sign-in screens, as a stand-in. It renders nothing
// and fetches nothing: it records each load request (URL, time-out, cache policy) and reports to its
// delegate what the outside world does to the page, which the simulated engine or a test fires:
// the load finishing, failing, a new window asked for by the page, a message the page's script hands
// the application. A load that neither finishes nor
// fails within its time-out fails with the time-out error, on the main queue's clock. A new load
// cancels the one in progress, which reports the cancelled error as a real web view does.
//
// One process-wide page server (the simulated engine) may answer loads: it is called on the main
// queue after each load request, never from the caller's stack. A page server that finishes a load
// with the page's text stands in for the page: the view draws that text (and the window dump shows
// it) until the next load. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/view.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"

namespace appkit {

struct URLRequest {
  enum class CachePolicy { UseProtocolCachePolicy, ReloadIgnoringLocalCacheData };
  std::string url;
  CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
  platform::Duration timeout = std::chrono::seconds(60);
};

struct WebError {
  static constexpr int kCancelled = -999;
  static constexpr int kTimedOut = -1001;
  int code = 0;
  std::string localizedDescription;
};

class WebView;

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual void didFinishLoad(WebView& /*webView*/, const std::string& /*url*/) {}
  // `provisional`: the page failed before anything of it was shown.
  virtual void didFailLoad(WebView& /*webView*/, const WebError& /*error*/, bool /*provisional*/) {}
  // A page asks for a new window; `byUserAction` when a click on one of its elements asked. YES lets
  // the web view open it (this stand-in then only records it).
  virtual bool decidePolicyForNewWindow(WebView& /*webView*/, const std::string& /*url*/, bool /*byUserAction*/) {
    return true;
  }
  // The page's script hands the application a result (a sign-on page its outcome).
  virtual void didReceiveScriptMessage(WebView& /*webView*/, const platform::Dictionary& /*message*/) {}
};

class WebView : public View {
 public:
  using PageServer = std::function<void(WebView&, const URLRequest&)>;

  explicit WebView(std::string name, Rect frame = {}) : View(std::move(name), frame) {}
  ~WebView() override;

  void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }
  void setShowsContextMenu(bool shows) { showsContextMenu_ = shows; }
  bool showsContextMenu() const { return showsContextMenu_; }

  void loadRequest(const URLRequest& request);

  // What was asked of the page.
  const std::vector<URLRequest>& loads() const { return loads_; }
  bool isLoading() const { return loading_; }
  std::optional<std::string> currentURL() const;
  // How the last load ended: its error, when it failed (a cancelled one included); none while it runs
  // or when it finished.
  const std::optional<WebError>& lastError() const { return lastError_; }
  // New windows the page was allowed to open.
  const std::vector<std::string>& openedWindows() const { return openedWindows_; }

  // What the outside world does to the page (the page server or a test). `pageText`: what the page
  // says, drawn in its place.
  void finishLoad(std::string pageText = {});
  void failLoad(const WebError& error, bool provisional = true);
  // Answers whether the delegate let the page open the window.
  bool requestNewWindow(const std::string& url, bool byUserAction);
  // The shown page's script hands the application a message; a page still loading or never loaded
  // has no script running, so nothing reaches the delegate then.
  void postScriptMessage(const platform::Dictionary& message);

  // The process's page server, or none; installing one replaces the last.
  static void setPageServer(PageServer server);

  // The page's text, when the page server gave one, wrapped from the view's top left.
  void draw(Canvas& canvas) override;

 private:
  WebViewDelegate* delegate_ = nullptr;
  bool showsContextMenu_ = true;
  bool loading_ = false;
  std::optional<WebError> lastError_;
  std::vector<URLRequest> loads_;
  std::vector<std::string> openedWindows_;
  platform::TimerHandle timeout_;
  platform::TimerHandle serve_;
};

// The items of a URL query ("a=1&b=x%20y", without the "?"), split into exact keys and URL-decoded;
// nullopt when an item does not decode or a key comes twice (ambiguous: refused, not guessed).
std::optional<std::map<std::string, std::string>> parseURLQuery(std::string_view query);

}  // namespace appkit
