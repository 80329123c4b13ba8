#include "room/signin/pages/zeduzad_web_pages.h"

#include "platform/appkit/application.h"
#include "platform/commonkit/logging.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/signin/login_actions.h"

namespace {
// The title bars' height in the cards.
constexpr double kBarHeight = 60;
}  // namespace

JMRZeduzadWebPage::JMRZeduzadWebPage(JMRoomPTLoginActionsProtocol* actionMgr, std::string name, appkit::Size card,
                                     appkit::Size web, double barHeight)
    : actionMgr_(actionMgr),
      card_(card),
      view_(std::move(name)),
      webView_("webView", appkit::Rect::make(0, 0, web.width, web.height)),
      barView_("titleBar", appkit::Rect::make(0, web.height, web.width, barHeight)) {
  webView_.setDelegate(this);
  // The page shows no context menu of its own.
  webView_.setShowsContextMenu(false);
  view_.addSubview(&webView_);
  view_.addSubview(&barView_);
}

void JMRZeduzadWebPage::adjustItemsLayout() {
  const appkit::Rect page = view_.bounds();
  const int originX = page.width() > card_.width ? static_cast<int>((page.width() - card_.width) / 2) : 0;
  int originY = page.height() > card_.height ? static_cast<int>((page.height() - card_.height) / 2) : 0;
  const appkit::Size web = webView_.frame().size;
  webView_.setFrame(appkit::Rect::make(originX, originY, web.width, web.height));
  originY += static_cast<int>(web.height);
  const appkit::Size bar = barView_.frame().size;
  barView_.setFrame(appkit::Rect::make(originX, originY, bar.width, bar.height));
}

bool JMRZeduzadWebPage::loadPageWithFullURL(const std::string& url) {
  if (url.empty()) return false;
  webView_.setHidden(false);
  webView_.loadRequest({url, appkit::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, kLoadTimeout});
  adjustItemsLayout();
  return true;
}

void JMRZeduzadWebPage::onCancelButtonClick() {
  if (actionMgr_) actionMgr_->showLoginVoduzoView();
}

void JMRZeduzadWebPage::didFinishLoad(appkit::WebView&, const std::string& url) {
  // Only the host is logged: the query carries the flow's state.
  LOG_INFO_LINE << "[" << view_.name() << " didFinishLoadForFrame:], " << url.substr(0, url.find('?'));
}

void JMRZeduzadWebPage::didFailLoad(appkit::WebView&, const appkit::WebError& error, bool provisional) {
  LOG_WARNING_LINE << "[" << view_.name() << " didFail" << (provisional ? "Provisional" : "") << "LoadWithError:], "
                   << error.localizedDescription << ", code = " << error.code;
  if (error.code == appkit::WebError::kCancelled) return;
  onLoadFailed(error);
}

bool JMRZeduzadWebPage::decidePolicyForNewWindow(appkit::WebView&, const std::string& url, bool byUserAction) {
  if (!byUserAction) return true;
  // A link the person follows leaves the card for the default browser; only https goes there.
  if (url.rfind("https://", 0) == 0) {
    appkit::Application::shared().openURL(url);
  } else {
    LOG_WARNING_LINE << "[" << view_.name() << " decidePolicyForNewWindowAction:], not https, not opened";
  }
  return false;
}

// ---- Single sign-on ----

JMRZeduzadSSOLoginViewController::JMRZeduzadSSOLoginViewController(JMRoomPTLoginActionsProtocol* actionMgr)
    : JMRZeduzadWebPage(actionMgr, "JMRZeduzadSSOLoginViewController", {600, 700}, {600, 640}, kBarHeight),
      connectView_("hvConnectingView", appkit::Rect::make(200, 270, 200, 160)) {
  connectView_.setHidden(true);
  webView().addSubview(&connectView_);
}

void JMRZeduzadSSOLoginViewController::onCancelButtonClick() {
  JMRZeduzadWebPage::onCancelButtonClick();
  hideConnectView();
}

void JMRZeduzadSSOLoginViewController::onLoadFailed(const appkit::WebError& error) {
  // Reported as a failed single sign-on: the partner sign-in page shows the description.
  JPPTSinkEventHandler::asynNotifyDict(JPAuthSuccessfulNotification,
                                       {{"logged", platform::Value(false)},
                                        {"type", platform::Value("sso")},
                                        {"error", platform::Value(error.localizedDescription)}});
}

// ---- Forgot password ----

JMRZeduzadForgetPasswordViewController::JMRZeduzadForgetPasswordViewController(JMRoomPTLoginActionsProtocol* actionMgr)
    : JMRZeduzadWebPage(actionMgr, "JMRZeduzadForgetPasswordViewController", {626, 720}, {626, 660}, kBarHeight) {}
