/*
 * Shows the partner's web pages in a card with a title bar, a back button and a load message, in a
 * shared base with one page for single sign-on and one for a forgotten password.
 * loadPageWithFullURL starts a request and puts up the load message; the web view then reports
 * back as delegate, and didFinishLoad or didFailLoad settles what is shown. The single sign-on
 * page also takes script messages and load failures and posts them as authentication results,
 * which JMZeduzadLoginViewCtr observes. Coordinates grow upwards, so the bar sits at the web
 * view's height.
 */
#include "room/signin/pages/zeduzad_web_pages.h"

#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/signin/engine_access.h"
#include "room/signin/login_actions.h"

namespace {

// The title bars' height in the cards.
constexpr double kBarHeight = 60;
constexpr double kBackButtonWidth = 60;
// A quarter circle as a cubic curve: the control points stand this fraction of the radius out.
constexpr double kArc = 0.5523;

using room::signin::text;

}  // namespace

// Fills the bar in white with square corners at y = 0, where it meets the web view, and round ones
// at the top. The path needs a width of at least twice the radius, or the two arcs overlap.
void JRZeduzadFilletView::draw(appkit::Canvas& canvas) {
  const double w = bounds().width();
  const double h = bounds().height();
  const double r = kRadius;
  appkit::Path bar;
  bar.moveTo({0, 0});
  bar.lineTo({w, 0});
  bar.lineTo({w, h - r});
  // The control points lie r * kArc beyond the points where the straight edges end. With a radius
  // of 10 that is 5.523, which comes very close to a true quarter circle.
  bar.curveTo({w, h - r + r * kArc}, {w - r + r * kArc, h}, {w - r, h});
  bar.lineTo({r, h});
  bar.curveTo({r - r * kArc, h}, {0, h - r + r * kArc}, {0, h - r});
  bar.close();
  canvas.fillPath(bar, appkit::Color::whiteColor());
}

// The counterpart of the bar: it rounds the two corners at y = 0 and leaves the upper ones square.
// For 600 by 640, the right arc runs from (590, 0) to (600, 10) with control points (595.523, 0)
// and (600, 4.477).
appkit::Path JMRZeduzadWebPage::webViewMask(appkit::Size size) {
  const double w = size.width;
  const double h = size.height;
  const double r = 10;
  appkit::Path mask;
  mask.moveTo({r, 0});
  mask.lineTo({w - r, 0});
  mask.curveTo({w - r + r * kArc, 0}, {w, r - r * kArc}, {w, r});
  mask.lineTo({w, h});
  mask.lineTo({0, h});
  mask.lineTo({0, r});
  mask.curveTo({0, r - r * kArc}, {r - r * kArc, 0}, {r, 0});
  mask.close();
  return mask;
}

// Builds the view tree with fixed sizes; adjustItemsLayout later moves the parts but does not
// resize them. In a web view 640 high, the spinner starts at y = 350, the text at 280 and the
// detail at 220, so they stand one below the other around the middle.
JMRZeduzadWebPage::JMRZeduzadWebPage(JMRoomPTLoginActionsProtocol* actionMgr, std::string name, appkit::Size card,
                                     appkit::Size web, double barHeight, const char* title)
    : actionMgr_(actionMgr),
      card_(card),
      view_(std::make_unique<appkit::LayoutView>(std::move(name), [this] { adjustItemsLayout(); })),
      webView_("webView", appkit::Rect::make(0, 0, web.width, web.height)),
      barView_("titleBar", appkit::Rect::make(0, web.height, web.width, barHeight)),
      backButton_("backButton", appkit::Rect::make(0, (barHeight - 40) / 2, kBackButtonWidth, 40)),
      titleLabel_("titleLabel"),
      seperateLine_("seperateLine", appkit::Rect::make(0, web.height, web.width, 1)),
      loadState_("pageLoadState", appkit::Rect::make(0, 0, web.width, web.height)),
      loadSpinner_("pageLoadSpinner", appkit::Rect::make((web.width - 48) / 2, web.height / 2 + 30, 48, 48)),
      loadText_("pageLoadText", appkit::Rect::make(40, web.height / 2 - 40, web.width - 80, 56)),
      loadDetail_("pageLoadDetail", appkit::Rect::make(40, web.height / 2 - 100, web.width - 80, 48)) {
  // The web view calls back into this object, as do the layout and button callbacks that capture
  // this, so the page must stay at one address while its views live.
  webView_.setDelegate(this);
  // The page shows no context menu of its own.
  webView_.setShowsContextMenu(false);
  webView_.setMaskPath(webViewMask(web));
  // White until the partner's page paints, as an empty web view is.
  webView_.setBackgroundColor(appkit::Color::whiteColor());
  backButton_.setBordered(false);
  backButton_.setImagePosition(appkit::ImagePosition::ImageOnly);
  backButton_.setImage(appkit::Image::named("Back_Normail"));
  backButton_.setAlternateImage(appkit::Image::named("Back_Pressed"));
  backButton_.setAction([this](appkit::Button&) { onCancelButtonClick(); });
  titleLabel_.setText(text(title));
  titleLabel_.setFont(appkit::Font::boldSystem(18));
  titleLabel_.setAlignment(appkit::TextAlignment::Center);
  titleLabel_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  const appkit::Size titleSize = titleLabel_.fittingSize(web.width - 2 * kBackButtonWidth);
  // The same width is kept free on both sides although only the left has a button, so the title is
  // centred in the whole bar. At 600 wide it starts at 60 and is 480 wide.
  titleLabel_.setFrame(appkit::Rect::make(kBackButtonWidth, (barHeight - titleSize.height) / 2,
                                          web.width - 2 * kBackButtonWidth, titleSize.height));
  seperateLine_.setFillColor(appkit::Color::white(0.85));
  barView_.addSubview(&backButton_);
  barView_.addSubview(&titleLabel_);
  for (appkit::TextField* field : {&loadText_, &loadDetail_}) {
    field->setAlignment(appkit::TextAlignment::Center);
    field->setLineBreakMode(appkit::LineBreak::WordWrap);
  }
  loadText_.setFont(appkit::Font::system(18));
  loadText_.setTextColor(appkit::Color::white(0.2));
  loadDetail_.setFont(appkit::Font::system(14));
  loadDetail_.setTextColor(appkit::Color::white(0.45));
  loadSpinner_.setColor(appkit::Color::white(0.45));
  loadState_.addSubview(&loadSpinner_);
  loadState_.addSubview(&loadText_);
  loadState_.addSubview(&loadDetail_);
  loadState_.setHidden(true);
  // The load message is a child of the web view, so it moves with it and covers the page until it
  // is hidden.
  webView_.addSubview(&loadState_);
  view_->addSubview(&webView_);
  view_->addSubview(&barView_);
  view_->addSubview(&seperateLine_);
}

// Centres the card in the page and stacks the bar on the web view. With a page of 1000 by 800 and
// a card of 600 by 700, the web view goes to (200, 50) and, being 640 high, puts the bar at 690.
void JMRZeduzadWebPage::adjustItemsLayout() {
  const appkit::Rect page = view_->bounds();
  // A page smaller than the card gives 0 instead of a negative origin. The cast keeps the origin
  // on whole points.
  const int originX = page.width() > card_.width ? static_cast<int>((page.width() - card_.width) / 2) : 0;
  int originY = page.height() > card_.height ? static_cast<int>((page.height() - card_.height) / 2) : 0;
  const appkit::Size web = webView_.frame().size;
  webView_.setFrame(appkit::Rect::make(originX, originY, web.width, web.height));
  originY += static_cast<int>(web.height);
  const appkit::Size bar = barView_.frame().size;
  barView_.setFrame(appkit::Rect::make(originX, originY, bar.width, bar.height));
  const appkit::Size line = seperateLine_.frame().size;
  // The line shares the bar's origin and was added after it, so it is drawn over the bar's lowest
  // point.
  seperateLine_.setFrame(appkit::Rect::make(originX, originY, line.width, line.height));
}

// Returns false for an empty address and changes nothing then. True says only that the request was
// started.
bool JMRZeduzadWebPage::loadPageWithFullURL(const std::string& url) {
  if (url.empty()) return false;
  webView_.setHidden(false);
  // The local cache is passed over, so each visit gets the page from the server.
  webView_.loadRequest({url, appkit::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, kLoadTimeout});
  // Only the address's host is shown: its query carries the flow's state.
  const size_t start = url.find("://") == std::string::npos ? 0 : url.find("://") + 3;
  // An address that ends with the host makes find_first_of return npos; the length is then larger
  // than what is left, and substr takes the rest. A port remains part of the text.
  const std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
  showLoadState("Loading the page of " + host + "\u2026",
                "The page has " + std::to_string(kLoadTimeout.count()) + " s to answer.", true);
  adjustItemsLayout();
  return true;
}

// Used for waiting and for failure alike; only the spinner tells them apart. didFinishLoad is what
// hides it again.
void JMRZeduzadWebPage::showLoadState(const std::string& text, const std::string& detail, bool spinning) {
  loadText_.setText(text);
  loadDetail_.setText(detail);
  loadSpinner_.setHidden(!spinning);
  if (spinning) {
    loadSpinner_.startAnimation();
  } else {
    loadSpinner_.stopAnimation();
  }
  loadState_.setHidden(false);
}

void JMRZeduzadWebPage::onCancelButtonClick() {
  if (actionMgr_) actionMgr_->showLoginVoduzoView();
}

void JMRZeduzadWebPage::didFinishLoad(appkit::WebView&, const std::string& url) {
  // Only the host is logged: the query carries the flow's state.
  LOG_INFO_LINE << "[" << view_->name() << " didFinishLoadForFrame:], " << url.substr(0, url.find('?'));
  loadSpinner_.stopAnimation();
  loadState_.setHidden(true);
}

void JMRZeduzadWebPage::didFailLoad(appkit::WebView&, const appkit::WebError& error, bool provisional) {
  LOG_WARNING_LINE << "[" << view_->name() << " didFail" << (provisional ? "Provisional" : "") << "LoadWithError:], "
                   << error.localizedDescription << ", code = " << error.code;
  // A cancelled load is no failure to report: the load message stays as it is and onLoadFailed is
  // not called.
  if (error.code == appkit::WebError::kCancelled) return;
  showLoadState("The page could not be loaded: " + error.localizedDescription, "Go back and try again.", false);
  // The hook for a page's own reaction; it comes after the message is on the card.
  onLoadFailed(error);
}

// A window that the page opens without a click gets true. A click gets false whether or not the
// address was handed to the browser, so the link does not open here as well.
bool JMRZeduzadWebPage::decidePolicyForNewWindow(appkit::WebView&, const std::string& url, bool byUserAction) {
  if (!byUserAction) return true;
  // A link the person follows leaves the card for the default browser; only https goes there.
  if (url.rfind("https://", 0) == 0) {
    appkit::Application::shared().openURL(url);
  } else {
    LOG_WARNING_LINE << "[" << view_->name() << " decidePolicyForNewWindowAction:], not https, not opened";
  }
  return false;
}

// ---- Single sign-on ----

JMRZeduzadSSOLoginViewController::JMRZeduzadSSOLoginViewController(JMRoomPTLoginActionsProtocol* actionMgr)
    : JMRZeduzadWebPage(actionMgr, "JMRZeduzadSSOLoginViewController", {600, 700}, {600, 640}, kBarHeight,
                        "Single Sign-on"),
      connectView_("hvConnectingView", appkit::Rect::make(0, 0, 240, 170)),
      label_("label", appkit::Rect::make(10, 24, 220, 30)),
      indicator_("indicator", appkit::Rect::make(96, 80, 48, 48)) {
  connectView_.setHasFillet(true);
  connectView_.setColor(appkit::Color::black().withAlpha(static_cast<float>(0.8)));
  label_.setText(text("Please wait..."));
  label_.setFont(appkit::Font::system(20));
  label_.setTextColor(appkit::Color::whiteColor());
  label_.setAlignment(appkit::TextAlignment::Center);
  indicator_.setColor(appkit::Color::whiteColor());
  connectView_.addSubview(&indicator_);
  connectView_.addSubview(&label_);
  // Centred over the web view and the bar above it.
  const appkit::Size web = webView().frame().size;
  // The bar's height is added because the overlay lies in the web view's coordinates but is
  // centred on the whole card: (640 + 60 - 170) / 2 = 265, and x is (600 - 240) / 2 = 180.
  const appkit::Size overlay = connectView_.frame().size;
  connectView_.setFrame(appkit::Rect::make(static_cast<float>((web.width - overlay.width) / 2),
                                           static_cast<float>((web.height + kBarHeight - overlay.height) / 2),
                                           overlay.width, overlay.height));
  connectView_.setHidden(true);
  // Added after the base has added its load message, so the overlay lies above it.
  webView().addSubview(&connectView_);
}

void JMRZeduzadSSOLoginViewController::showConnectView() {
  connectView_.setHidden(false);
  indicator_.startAnimation();
}

void JMRZeduzadSSOLoginViewController::hideConnectView() {
  connectView_.setHidden(true);
  indicator_.stopAnimation();
}

// The overlay is put away too, or it would still cover the web view the next time this page is
// shown.
void JMRZeduzadSSOLoginViewController::onCancelButtonClick() {
  JMRZeduzadWebPage::onCancelButtonClick();
  hideConnectView();
}

void JMRZeduzadSSOLoginViewController::onLoadFailed(const appkit::WebError& error) {
  // Reported as a failed single sign-on: the partner sign-in page shows the description.
  postErrorNotification(error.localizedDescription);
}

// Carries no "err_id", so the login page does not take it for a cancelled sign-on and shows the
// text.
void JMRZeduzadSSOLoginViewController::postErrorNotification(const std::string& error) {
  postNotification(
      {{"logged", platform::Value(false)}, {"type", platform::Value("sso")}, {"error", platform::Value(error)}});
}

// Successes and refusals go out under the same notification name; the "logged" entry tells the
// receiver which one it is.
void JMRZeduzadSSOLoginViewController::postNotification(const platform::Dictionary& info) {
  JPPTSinkEventHandler::asynNotifyDict(JPAuthSuccessfulNotification, info);
}

void JMRZeduzadSSOLoginViewController::didReceiveScriptMessage(appkit::WebView&, const platform::Dictionary& message) {
  // The page's word, taken as an authentication result of this page's own kind: only the keys such a
  // result has pass, each as text or flag, and the token is never logged.
  platform::Dictionary info{{"type", platform::Value("sso")}};
  const platform::Value logged = platform::valueFor(message, "logged");
  // Only a real boolean true counts. A string "true", a number or a missing key all give false,
  // which the login page treats as a refusal.
  info["logged"] = platform::Value(logged.isBool() && logged.asBool());
  for (const char* key : {"error", "err_id", "ssoToken"}) {
    const platform::Value value = platform::valueFor(message, key);
    // A value that is not a string is left out rather than converted, so the receiver finds the
    // key missing.
    if (value.isString()) info[key] = value;
  }
  LOG_INFO_LINE << "[JMRZeduzadSSOLoginViewController postNotification:], logged = " << info["logged"].asBool()
                << ", token " << (info.count("ssoToken") ? "given" : "none");
  postNotification(info);
}

// ---- Forgot password ----

JMRZeduzadForgetPasswordViewController::JMRZeduzadForgetPasswordViewController(JMRoomPTLoginActionsProtocol* actionMgr)
    : JMRZeduzadWebPage(actionMgr, "JMRZeduzadForgetPasswordViewController", {626, 720}, {626, 660}, kBarHeight,
                        "Forgot your password") {}
