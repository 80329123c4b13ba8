#pragma once

// The partner's web pages inside the sign-in view, each a card of fixed size centred in its tab: a
// title bar with a back button above the embedded web view.
// - JMRZeduzadSSOLoginViewController: the single sign-on authorisation page. The sign-on ends with
//   the partner's redirect, which reaches the partner sign-in page through the host; this page
//   reports a failed load (the 30 s time-out included) as a failed single sign-on and carries the
//   busy overlay shown while the authorisation code is signed in. An account that signs in by single
//   sign-on gets its result from the page's script instead (a single sign-on token, or a refusal),
//   which the page posts as the authentication result.
// - JMRZeduzadForgetPasswordViewController: the partner's password-reset page; failures are logged.
// A link the page opens in a new window on a click goes to the default browser, https only.

#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/progress_indicator.h"
#include "platform/appkit/web_view.h"
#include "room/signin/zeduzad_background_view.h"

class JMRoomPTLoginActionsProtocol;

// The white title bar of the cards, its upper corners curved.
class JRZeduzadFilletView : public appkit::View {
 public:
  static constexpr double kRadius = 10;
  explicit JRZeduzadFilletView(std::string name, appkit::Rect frame = {}) : View(std::move(name), frame) {}
  void draw(appkit::Canvas& canvas) override;
};

class JMRZeduzadWebPage : public appkit::WebViewDelegate {
 public:
  static constexpr auto kLoadTimeout = std::chrono::seconds(30);

  JMRZeduzadWebPage(JMRoomPTLoginActionsProtocol* actionMgr, std::string name, appkit::Size card, appkit::Size web,
                    double barHeight, const char* title);
  ~JMRZeduzadWebPage() override = default;
  JMRZeduzadWebPage(const JMRZeduzadWebPage&) = delete;
  JMRZeduzadWebPage& operator=(const JMRZeduzadWebPage&) = delete;

  appkit::View* view() { return view_.get(); }
  appkit::WebView& webView() { return webView_; }
  const appkit::View& titleBar() const { return barView_; }
  const appkit::TextField& titleLabel() const { return titleLabel_; }
  appkit::Button& backButton() { return backButton_; }
  const appkit::View& separatorLine() const { return seperateLine_; }
  // Over the web view while its page loads or after it failed: a spinner and what the page is doing
  // (whose page loads, how long it is given), or why it did not load. Hidden once the page is there.
  const appkit::View& loadStateView() const { return loadState_; }
  // The web view's mask: its lower corners curved, the upper ones square.
  static appkit::Path webViewMask(appkit::Size size);
  void cleanup() { actionMgr_ = nullptr; }

  // Lays the card out in the page view (on every frame change and after every load request).
  void adjustItemsLayout();
  // The card's lower-left corner.
  appkit::Point cardOrigin() const { return webView_.frame().origin; }
  virtual void onCancelButtonClick();

  // ---- appkit::WebViewDelegate ----
  void didFinishLoad(appkit::WebView& webView, const std::string& url) override;
  void didFailLoad(appkit::WebView& webView, const appkit::WebError& error, bool provisional) override;
  bool decidePolicyForNewWindow(appkit::WebView& webView, const std::string& url, bool byUserAction) override;

 protected:
  // NO for a missing or empty URL; otherwise the load starts and the card is laid out.
  bool loadPageWithFullURL(const std::string& url);
  virtual void onLoadFailed(const appkit::WebError& /*error*/) {}
  JMRoomPTLoginActionsProtocol* actionMgr() const { return actionMgr_; }

 private:
  void showLoadState(const std::string& text, const std::string& detail, bool spinning);
  JMRoomPTLoginActionsProtocol* actionMgr_;
  appkit::Size card_;
  std::unique_ptr<appkit::LayoutView> view_;
  appkit::WebView webView_;
  JRZeduzadFilletView barView_;
  appkit::Button backButton_;
  appkit::TextField titleLabel_;
  appkit::Box seperateLine_;
  appkit::View loadState_;
  ProgressIndicatorNotRead loadSpinner_;
  appkit::TextField loadText_;
  appkit::TextField loadDetail_;
};

class JMRZeduzadSSOLoginViewController final : public JMRZeduzadWebPage {
 public:
  explicit JMRZeduzadSSOLoginViewController(JMRoomPTLoginActionsProtocol* actionMgr);
  bool loadSSOAuthorizePageWithFullURL(const std::string& url) { return loadPageWithFullURL(url); }
  void showConnectView();
  void hideConnectView();
  bool isShowingConnectView() const { return !connectView_.isHidden(); }
  const appkit::View& connectView() const { return connectView_; }
  const appkit::TextField& connectLabel() const { return label_; }
  void onCancelButtonClick() override;
  // The authentication result, posted through the notification queue: a failure with its text, or
  // the result the page's script handed over.
  static void postErrorNotification(const std::string& error);
  static void postNotification(const platform::Dictionary& info);
  void didReceiveScriptMessage(appkit::WebView& webView, const platform::Dictionary& message) override;

 private:
  void onLoadFailed(const appkit::WebError& error) override;
  JPZeduzadBackgroundView connectView_;
  JPZeduzadBusyLabel label_;
  ProgressIndicatorNotRead indicator_;
};

class JMRZeduzadForgetPasswordViewController final : public JMRZeduzadWebPage {
 public:
  explicit JMRZeduzadForgetPasswordViewController(JMRoomPTLoginActionsProtocol* actionMgr);
  bool loadForgetPasswordPageWithFullURL(const std::string& url) { return loadPageWithFullURL(url); }
};
