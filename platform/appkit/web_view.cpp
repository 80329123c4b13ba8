/*
 * Runs each page load around the loading_ flag. loadRequest raises it and schedules two main-queue
 * timers, one for the time-out and one that passes the request to the shared page server.
 * Whichever of finishLoad and failLoad comes first lowers the flag and tells the delegate; a later
 * one returns at once. The separate query parser at the end touches no view.
 */
#include "platform/appkit/web_view.h"

#include "platform/appkit/canvas.h"
#include "platform/appkit/text.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace appkit {

namespace {

std::mutex& serverMutex() {
  static std::mutex m;
  return m;
}

WebView::PageServer& pageServer() {
  static WebView::PageServer server;
  return server;
}

}  // namespace

// Both timers capture this, so neither may outlive the view.
WebView::~WebView() {
  timeout_.cancel();
  serve_.cancel();
}

void WebView::setPageServer(PageServer server) {
  std::lock_guard lock(serverMutex());
  pageServer() = std::move(server);
}

std::optional<std::string> WebView::currentURL() const {
  if (loads_.empty()) return std::nullopt;
  return loads_.back().url;
}

void WebView::loadRequest(const URLRequest& request) {
  // Runs before the new request is recorded, so a delegate asking currentURL() still gets the
  // cancelled page. The reset of lastError_ below then drops the cancelled error.
  if (loading_) failLoad({WebError::kCancelled, "cancelled"}, true);
  loads_.push_back(request);
  loading_ = true;
  lastError_.reset();
  setText("");
  timeout_ = platform::mainQueue().scheduleAfter(request.timeout, [this] {
    failLoad({WebError::kTimedOut, "The request timed out."}, true);
  });
  serve_ = platform::mainQueue().scheduleAfter(platform::Duration::zero(), [this, request] {
    // The server is copied out so that it runs with the mutex released; a server that calls
    // setPageServer would otherwise lock the same mutex twice.
    PageServer server;
    {
      std::lock_guard lock(serverMutex());
      server = pageServer();
    }
    if (server) server(*this, request);
  });
}

void WebView::finishLoad(std::string pageText) {
  if (!loading_) return;
  loading_ = false;
  timeout_.cancel();
  setText(std::move(pageText));
  if (delegate_) delegate_->didFinishLoad(*this, loads_.back().url);
}

void WebView::failLoad(const WebError& error, bool provisional) {
  if (!loading_) return;
  // Lowered before the delegate is called, so a delegate that retries with loadRequest doesn't
  // cancel this load a second time.
  loading_ = false;
  lastError_ = error;
  timeout_.cancel();
  if (delegate_) delegate_->didFailLoad(*this, error, provisional);
}

void WebView::draw(Canvas& canvas) {
  if (text().empty()) return;
  constexpr double kMargin = 40;
  TextStyle style;
  style.font = Font::system(17);
  style.color = Color::white(0.2);
  style.lineBreak = LineBreak::WordWrap;
  const double width = std::max(0.0, bounds().width() - 2 * kMargin);
  const AttributedText page(text(), style);
  // The y axis points up: in a view 600 high, text 100 high gets y = 600 - 40 - 100 = 460, its top
  // 40 below the edge. Longer text is limited to 520.
  const double height = std::min(measureText(page, width).height, std::max(0.0, bounds().height() - 2 * kMargin));
  canvas.drawText(page, Rect::make(kMargin, bounds().height() - kMargin - height, width, height), true);
}

bool WebView::requestNewWindow(const std::string& url, bool byUserAction) {
  const bool allowed = !delegate_ || delegate_->decidePolicyForNewWindow(*this, url, byUserAction);
  if (allowed) openedWindows_.push_back(url);
  return allowed;
}

void WebView::postScriptMessage(const platform::Dictionary& message) {
  if (loading_ || loads_.empty() || lastError_) return;
  if (delegate_) delegate_->didReceiveScriptMessage(*this, message);
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> urlDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // An escape needs two digits after the percent sign, so "%4" at the end is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Empty parts are skipped and an item without "=" gets an empty value: "a=1&&b" gives a → "1", b →
// "". Keys are compared after decoding, so "a=1&%61=2" counts as a duplicate.
std::optional<std::map<std::string, std::string>> parseURLQuery(std::string_view query) {
  std::map<std::string, std::string> items;
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string_view part = query.substr(start, end - start);
    if (!part.empty()) {
      const size_t equals = part.find('=');
      const auto key = urlDecoded(part.substr(0, equals));
      const auto value = urlDecoded(equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1));
      if (!key || !value) return std::nullopt;
      if (!items.emplace(*key, *value).second) return std::nullopt;
    }
    // After the last item end is query.size(), so start passes it and the loop stops.
    start = end + 1;
  }
  return items;
}

}  // namespace appkit
