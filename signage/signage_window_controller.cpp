#include "signage/signage_window_controller.h"

#include <algorithm>
#include <cmath>
#include <chrono>

#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/jcommonui/bundle_helper.h"
#include "signage/signage_video.h"
#include "signage/signage_web_page.h"

namespace {

#define WINDOW_LOG(op) LOG_INFO_LINE << "[JRDigitalSignageWindowController " op "] "

// The room's own texts, from its strings table: the hint reads as on the television.
std::string loadingText() {
  return JPBundleHelper::sharedInstance()->localizedString("DIGITAL_SIGNAGE_CONTENT_LOADING", "Loading content...");
}
std::string sharingTipText() {
  return JPBundleHelper::sharedInstance()->localizedString("share_laptop_direct_presentation_passcode");
}

double nowSeconds() { return std::chrono::duration<double>(platform::clock().monotonic()).count(); }

appkit::TextStyle overlayStyle(double size, bool bold) {
  appkit::TextStyle style;
  style.font = bold ? appkit::Font::boldSystem(size) : appkit::Font::system(size);
  style.color = appkit::Color::whiteColor();
  style.alignment = appkit::TextAlignment::Left;
  style.lineBreak = appkit::LineBreak::TruncateTail;
  return style;
}

}  // namespace

JRDigitalSignageWindowController::JRDigitalSignageWindowController(JRDigitalSignageWindowOwner& helper,
                                                                   int32_t screenGeographicalPos)
    : helper_(helper), screenGeographicalPos_(screenGeographicalPos) {}

JRDigitalSignageWindowController::~JRDigitalSignageWindowController() { cleanup(); }

std::unique_ptr<appkit::Window> JRDigitalSignageWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("Digital Signage " + std::to_string(screenGeographicalPos_),
                                          appkit::Rect{{0, 0}, {1920, 1080}}, kWindowLevel);
}

void JRDigitalSignageWindowController::windowDidLoad() {
  appkit::Window& w = *window();
  w.setBackgroundColor(appkit::Color::black());
  w.setOpaque(true);
  appkit::View& content = w.contentView();
  imageView_ = std::make_unique<appkit::ImageView>("imageView");
  imageView_->setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
  playerView_ = std::make_unique<appkit::ImageView>("playerView");
  playerView_->setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
  webContainer_ = std::make_unique<appkit::Box>("webContainer");
  webContainer_->setFillColor(appkit::Color::white(0.12));
  webPicture_ = std::make_unique<appkit::ImageView>("webPicture");
  webPicture_->setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
  webPicture_->setHidden(true);
  webAddress_ = std::make_unique<appkit::TextField>("webAddress");
  webAddress_->setStyle(overlayStyle(28, false));
  webAddress_->setAlignment(appkit::TextAlignment::Center);
  loadingContent_ = std::make_unique<appkit::TextField>("loadingContent");
  loadingContent_->setStyle(overlayStyle(36, false));
  loadingContent_->setAlignment(appkit::TextAlignment::Center);
  loadingContent_->setText(loadingText());
  infoView_ = std::make_unique<appkit::Box>("infoView");
  infoView_->setFillColor(appkit::Color::rgb(0, 0, 0, 0.55));
  infoView_->setCornerRadius(12);
  roomName_ = std::make_unique<appkit::TextField>("roomName");
  roomName_->setStyle(overlayStyle(34, true));
  currentTime_ = std::make_unique<appkit::TextField>("currentTime");
  currentTime_->setStyle(overlayStyle(34, false));
  sharingTip_ = std::make_unique<appkit::TextField>("sharingTip");
  sharingTip_->setStyle(overlayStyle(22, false));
  sharingTip_->setText(sharingTipText());
  sharingCode_ = std::make_unique<appkit::TextField>("sharingCode");
  sharingCode_->setStyle(overlayStyle(34, true));

  content.addSubview(imageView_.get());
  content.addSubview(playerView_.get());
  content.addSubview(webContainer_.get());
  webContainer_->addSubview(webPicture_.get());
  webContainer_->addSubview(webAddress_.get());
  content.addSubview(loadingContent_.get());
  content.addSubview(infoView_.get());
  for (auto* field : {roomName_.get(), currentTime_.get(), sharingTip_.get(), sharingCode_.get()})
    infoView_->addSubview(field);
  for (appkit::View* view :
       {static_cast<appkit::View*>(imageView_.get()), static_cast<appkit::View*>(playerView_.get()),
        static_cast<appkit::View*>(webContainer_.get()), static_cast<appkit::View*>(loadingContent_.get()),
        static_cast<appkit::View*>(infoView_.get())}) {
    view->setHidden(true);
  }
}

void JRDigitalSignageWindowController::layoutViews() {
  appkit::Window& w = *window();
  const appkit::Rect bounds{{0, 0}, w.frame().size};
  imageView_->setFrame(bounds);
  playerView_->setFrame(bounds);
  webContainer_->setFrame(bounds);
  if (wkWebView_) wkWebView_->setFrame(webContainer_->bounds());
  webPicture_->setFrame(webContainer_->bounds());
  webAddress_->setFrame({{40, bounds.size.height / 2 - 24}, {bounds.size.width - 80, 48}});
  placeLoadingContent();
  // The overlay panel sits in the lower left corner and holds one row per shown field, from the top:
  // the room name, the clock, the sharing hint with its code.
  const int rows = int{showRoomName_} + int{showCurrentTime_} + int{showSharingCode_};
  const double panelWidth = std::min(720.0, bounds.size.width - 80);
  const double panelHeight = 32 + 48.0 * std::max(rows, 1);
  infoView_->setFrame({{40, 40}, {panelWidth, panelHeight}});
  const double inner = panelWidth - 48;
  double y = panelHeight - 16 - 44;
  for (appkit::TextField* field : {roomName_.get(), currentTime_.get()}) {
    if (!(field == roomName_.get() ? showRoomName_ : showCurrentTime_)) continue;
    field->setFrame({{24, y}, {inner, 44}});
    y -= 48;
  }
  sharingTip_->setFrame({{24, y + 6}, {180, 30}});
  sharingCode_->setFrame({{210, y}, {inner - 186, 44}});
}

bool JRDigitalSignageWindowController::layoutToShow() {
  const auto screens = appkit::Screen::screens();
  if (screenGeographicalPos_ < 1 || screenGeographicalPos_ > static_cast<int32_t>(screens.size())) {
    if (isWindowLoaded()) close();
    return false;
  }
  window()->setFrame(screens[static_cast<size_t>(screenGeographicalPos_ - 1)].frame());
  layoutViews();
  window()->orderFront();
  onRoomInfoUpdated();
  return true;
}

void JRDigitalSignageWindowController::showUiConfig(const platform::Dictionary& config) {
  platform::DelayedCalls::shared().cancelPrevious(this);
  showRoomName_ = platform::valueFor(config, "showRoomName").asBool();
  showCurrentTime_ = platform::valueFor(config, "showCurrentTime").asBool();
  showSharingCode_ = platform::valueFor(config, "showSharingCode").asBool();
  isMuted_ = platform::valueFor(config, "mute").asBool();
  layoutToShow();
}

void JRDigitalSignageWindowController::playWithItem(const JRDigitalSignageContentItem& item) {
  if (!layoutToShow()) return;
  showContentItem(item);
}

void JRDigitalSignageWindowController::showContentItem(const JRDigitalSignageContentItem& item) {
  if (!item.isValid()) return;
  if (helper_.currentUnmuteWindowPosition() == screenGeographicalPos_) helper_.setCurrentUnmuteWindowPosition(0);
  loadingContent_->setHidden(true);
  currentPlayingItem_ = item;
  const auto cached = helper_.cachedPathOf(item);
  switch (item.contentType()) {
    case JRDigitalSignageContentItem::kTypeImage:
      if (cached) {
        showImage(*cached);
      } else {
        showPlaceholderIfNeeded("the image is not downloaded yet");
      }
      break;
    case JRDigitalSignageContentItem::kTypeVideo:
      showVideo(cached.value_or(""), "the video is not downloaded yet");
      break;
    case JRDigitalSignageContentItem::kTypeWebPage:
      showWebURL(item.contentPath(), item.contentType());
      break;
    case JRDigitalSignageContentItem::kTypeWebPageWithToken:
      showWebURL(item.contentPath(), item.contentType());
      totalDuration_ = item.showDuration();
      break;
    default:
      break;
  }
  helper_.windowDidShow(*this);
}

void JRDigitalSignageWindowController::showImage(const std::string& path) {
  std::string whyNot;
  appkit::Image image = appkit::Image::fromFile(path, &whyNot);
  if (!image.isValid()) {
    showPlaceholderIfNeeded(whyNot);
    return;
  }
  unloadVideo();
  unloadWebViewContent();
  platform::DelayedCalls::shared().cancelPrevious(this, "removeImage");
  imageView_->setHidden(false);
  imageView_->setImage(image);
}

void JRDigitalSignageWindowController::showVideo(const std::string& path, const std::string& reasonIfMissing) {
  std::string reason = reasonIfMissing;
  bool playable = false;
  if (!path.empty()) {
    playable = JRSignageVideo::isPlayable(path, &reason);
    if (!playable) {
      WINDOW_LOG("showContentItem:") << "video not playable: " << reason;
    }
  }
  auto video = std::make_unique<JRSignageVideo>();
  video->setMuted(true);
  if (!playable || !video->start(path, &reason)) {
    showPlaceholderIfNeeded(reason);
    return;
  }
  unloadVideo();
  video_ = std::move(video);
  playerView_->setHidden(false);
  mutePlayerViewIfNeeded();
  removeImage();
  unloadWebViewContent();
}

bool JRDigitalSignageWindowController::pumpVideo() {
  bool changed = false;
  if (video_) {
    const uint64_t before = video_->framesShown();
    video_->pump();
    if (video_ && video_->currentFrame().isValid()) playerView_->setImage(video_->currentFrame());
    changed = video_ && video_->framesShown() != before;
  }
  // The engines started ahead of their turn are looked at too: they draw (or fail, or get a fresh
  // engine) while another item shows.
  for (auto& engine : pages_) {
    if (engine.page.get() != webPage_ && engine.page->isLoaded()) engine.page->pump();
  }
  if (webPage_ && (webPage_->isLoaded() || !webPage_->failure().empty())) {
    const uint64_t before = webPage_->framesShown();
    webPage_->pump();
    if (!webPage_->failure().empty() && webFailureShown_ != webPage_->failure()) {
      // The page cannot be shown: the window says why (the log has it too).
      webFailureShown_ = webPage_->failure();
      webPicture_->setHidden(true);
      webAddress_->setHidden(false);
      webAddress_->setText("This page cannot be shown: " + webFailureShown_);
      helper_.windowDidShow(*this);
      return true;
    }
    if (webPage_->hasPicture() && (webPage_->framesShown() != before || !pageTurnDrawn_)) {
      webPicture_->setImage(webPage_->currentFrame());
      webPicture_->setHidden(false);
      webAddress_->setHidden(true);
      changed = true;
      if (!pageTurnDrawn_) {
        // The turn's first picture: the page has loaded (the sound rule runs), and the displays are drawn.
        notePageTurnDrawn();
        if (wkWebView_ && wkWebView_->isLoading()) wkWebView_->finishLoad();
        helper_.windowDidShow(*this);
      }
    }
  }
  return changed;
}

void JRDigitalSignageWindowController::notePageTurnDrawn() {
  pageTurnDrawn_ = true;
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().monotonic() - pageTurnStartedAt_);
  lastPageTurn_ = PageTurn{waited, pageEngineStartedForTurn_};
  WINDOW_LOG("showWebURL:contentID:contentType:")
      << "position " << screenGeographicalPos_ << " " << webPage_->url() << " shown " << waited.count()
      << " ms after its turn ("
      << (pageEngineStartedForTurn_               ? "engine started at the turn"
          : webPage_->awaitsFreshDocument() ? "its previous picture, until the fresh load in its kept engine paints"
                                            : "engine started ahead")
      << ")";
}

JRSignageWebPage* JRDigitalSignageWindowController::pageEngine(const std::string& url, uint64_t contentType,
                                                               bool* started, bool renew, bool ahead) {
  if (started) *started = false;
  if (!helper_.rendersWebPages() || url.empty()) return nullptr;
  // Pages of the room's own service come over the room's https road: its certificate authority, and
  // the token header for token pages. The token is part of the key: a new token loads the page anew.
  JRSignageWebPage::Load load;
  load.url = url;
  if (helper_.mayCarryToken(url)) {
    load.fetchFirst = true;
    load.caFile = helper_.serviceCAFile();
    if (contentType == JRDigitalSignageContentItem::kTypeWebPageWithToken && !digitalSignageJak_.empty())
      load.headers.emplace_back("dsJak", Kit::CSensitiveString(digitalSignageJak_));
  }
  std::string key = std::to_string(contentType) + " " + url;
  if (!load.headers.empty()) key += " " + digitalSignageJak_;
  const platform::Duration now = platform::clock().monotonic();
  for (auto it = pages_.begin(); it != pages_.end(); ++it) {
    if (it->key != key) continue;
    if (it->page->failure().empty() && !(renew && it->left)) {
      it->lastNeeded = now;
      // A page left earlier waits, paused, for its turn: a fresh load in a running engine takes well
      // under a second, while a running engine draws its page all along (the largest part of what a
      // page costs, with a moving page on several displays).
      if (it->left && ahead) return it->page.get();
      if (it->left) {
        // The web view left the page (about:blank): its next load is a fresh one, in the engine the
        // page has, so no new web process starts for it. The page stays muted until the sound rule has
        // decided for this turn.
        it->left = false;
        it->page->setMuted(true);
        it->page->setPaused(false);
        std::string reason;
        if (!it->page->reload(&reason)) {
          WINDOW_LOG("showWebURL:contentID:contentType:")
              << "position " << screenGeographicalPos_ << " the page cannot be shown: " << reason;
        }
      }
      it->page->setPaused(false);
      return it->page.get();
    }
    // A page the engine could not show is tried again when it comes round; a page whose web view is
    // replaced by its turn gets an engine of its own for the new view.
    if (it->page.get() == webPage_) webPage_ = nullptr;
    pages_.erase(it);
    break;
  }
  // Room for it: the engine needed longest ago goes, never the one shown.
  while (pages_.size() >= kMaxPageEngines) {
    auto oldest = pages_.end();
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
      if (it->page.get() == webPage_) continue;
      if (oldest == pages_.end() || it->lastNeeded < oldest->lastNeeded) oldest = it;
    }
    if (oldest == pages_.end()) break;
    pages_.erase(oldest);
  }
  const appkit::Size size = window()->frame().size;
  load.width = static_cast<int>(size.width);
  load.height = static_cast<int>(size.height);
  auto page = std::make_unique<JRSignageWebPage>();
  // Silent until the page is shown and the sound rule has decided.
  page->setMuted(true);
  std::string reason;
  if (!page->load(load, &reason)) {
    WINDOW_LOG("showWebURL:contentID:contentType:")
        << "position " << screenGeographicalPos_ << " the page cannot be shown: " << reason;
  }
  if (started) *started = true;
  pages_.push_back({std::move(key), std::move(page), now});
  return pages_.back().page.get();
}

void JRDigitalSignageWindowController::preparePage(const JRDigitalSignageContentItem& item, double dueInSeconds) {
  if (!item.isValid() || !isWindowLoaded() || window()->isClosed()) return;
  if (item.contentType() != JRDigitalSignageContentItem::kTypeWebPage &&
      item.contentType() != JRDigitalSignageContentItem::kTypeWebPageWithToken)
    return;
  bool started = false;
  const bool renew = wkWebView_ && webViewDueForRenewal(item.contentType(), nowSeconds() + dueInSeconds);
  pageEngine(item.contentPath(), item.contentType(), &started, renew, true);
  if (started) {
    WINDOW_LOG("preparePage:") << "position " << screenGeographicalPos_ << " " << item.contentPath()
                               << " started ahead of its turn";
  }
}

void JRDigitalSignageWindowController::keepPagesOf(const std::vector<JRDigitalSignageContentItem>& list) {
  std::vector<std::string> urls;
  for (const auto& item : list) urls.push_back(item.contentPath());
  std::erase_if(pages_, [&](const PageEngine& engine) {
    if (engine.page.get() == webPage_) return false;
    return std::find(urls.begin(), urls.end(), engine.page->url()) == urls.end();
  });
}

size_t JRDigitalSignageWindowController::pausedPageEngines() const {
  return static_cast<size_t>(
      std::count_if(pages_.begin(), pages_.end(), [](const PageEngine& engine) { return engine.page->isPaused(); }));
}

void JRDigitalSignageWindowController::leavePage(bool turnEnded) {
  if (!webPage_) return;
  if (!pageTurnDrawn_ && webPage_->failure().empty()) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().monotonic() - pageTurnStartedAt_);
    if (turnEnded) {
      LOG_WARNING_LINE << "[JRDigitalSignageWindowController] position " << screenGeographicalPos_ << " "
                       << webPage_->url() << ": the page's time ended before its first picture (" << waited.count()
                       << " ms after its turn)";
    } else {
      WINDOW_LOG("stopPlaying") << "position " << screenGeographicalPos_ << " " << webPage_->url()
                                << ": signage stopped " << waited.count() << " ms after the page's turn, before its "
                                << "first picture";
    }
  }
  // The web view has left the page: its engine loads a blank page (the page's scripts, timers, network
  // and sound end there) and waits, paused, for the page's next turn, which loads it anew (a fresh
  // fetch) in the same engine. The engine ends with the web view (or when it failed: a page the engine
  // could not show gets a new engine when it comes round).
  for (auto& engine : pages_) {
    if (engine.page.get() != webPage_) continue;
    engine.left = true;
    engine.page->unload();
  }
  webPage_ = nullptr;
}

void JRDigitalSignageWindowController::endPageEngines() {
  webPage_ = nullptr;
  pages_.clear();
}

void JRDigitalSignageWindowController::startRendering(const std::string& url, uint64_t contentType) {
  if (!helper_.rendersWebPages()) return;
  leavePage();
  webFailureShown_.clear();
  webPicture_->setHidden(true);
  webPicture_->setImage(appkit::Image());
  webAddress_->setHidden(false);
  pageTurnStartedAt_ = platform::clock().monotonic();
  pageTurnDrawn_ = false;
  lastPageTurn_.reset();
  bool started = false;
  webPage_ = pageEngine(url, contentType, &started);
  pageEngineStartedForTurn_ = started;
  if (!webPage_) return;
  for (auto& engine : pages_) {
    if (engine.page.get() == webPage_) engine.shownInView = true;
  }
  // Silent until the page has loaded and the sound rule has decided.
  webPage_->setMuted(true);
  if (!webPage_->failure().empty()) {
    webFailureShown_ = webPage_->failure();
    webAddress_->setText("This page cannot be shown: " + webFailureShown_);
    return;
  }
  if (webPage_->hasPicture()) {
    // Drawn ahead of its turn: shown at once.
    webPicture_->setImage(webPage_->currentFrame());
    webPicture_->setHidden(false);
    webAddress_->setHidden(true);
    notePageTurnDrawn();
  }
}

std::string JRDigitalSignageWindowController::webNote() const { return webAddress_ ? webAddress_->text() : ""; }

bool JRDigitalSignageWindowController::videoMuted() const { return video_ && video_->isMuted(); }

void JRDigitalSignageWindowController::showWebURL(const std::string& url, uint64_t contentType) {
  if (url.empty()) {
    if (wkWebView_ && wkWebView_->currentURL()) unloadWebViewContent();
    return;
  }
  unloadVideo();
  removeImage();
  if (webViewDueForRenewal(contentType, nowSeconds())) unloadWebViewContent();
  webContainer_->setHidden(false);
  if (!wkWebView_) {
    wkWebView_ = std::make_unique<appkit::WebView>("wkWebView", webContainer_->bounds());
    wkWebView_->setDelegate(this);
    webContainer_->addSubview(wkWebView_.get());
    webViewLifeTime_ = nowSeconds();
  }
  // A page the engine could not show is tried again when it comes round.
  const bool failedBefore = webPage_ && !webPage_->failure().empty();
  if (wkWebView_->currentURL().value_or("") != url || failedBefore) {
    lastTokenHeaderSent_.clear();
    if (contentType == JRDigitalSignageContentItem::kTypeWebPageWithToken) {
      // The token goes only to https pages of the room's own service; any other page loads without it.
      if (helper_.mayCarryToken(url)) {
        lastTokenHeaderSent_ = digitalSignageJak_;
        WINDOW_LOG("showWebURL:contentID:contentType:") << "dsJak = " << logging::MaskToken(digitalSignageJak_);
      } else {
        WINDOW_LOG("showWebURL:contentID:contentType:") << "the token is not sent to " << url;
      }
    }
    appkit::URLRequest request;
    request.url = url;
    wkWebView_->loadRequest(request);
    webPageMuted_ = false;
    webAddress_->setText(url);
    startRendering(url, contentType);
    // A page drawn ahead of its turn has loaded already (the sound rule runs now).
    if (pageTurnDrawn_ && wkWebView_->isLoading()) wkWebView_->finishLoad();
  }
  wkWebView_->setHidden(false);
}

bool JRDigitalSignageWindowController::webViewDueForRenewal(uint64_t contentType, double atSeconds) const {
  const double age = atSeconds - webViewLifeTime_;
  if (contentType != JRDigitalSignageContentItem::kTypeWebPageWithToken) return age > kWebViewLifeSeconds;
  if (appkit::Screen::screens().size() <= 1) return false;
  const double limit = totalDuration_ < 300 ? 600 : 2 * totalDuration_;
  return age > limit;
}

void JRDigitalSignageWindowController::didFinishLoad(appkit::WebView&, const std::string& url) {
  if (url == "about:blank") return;
  muteWebViewIfNeeded();
  if (currentPlayingItem_ && currentPlayingItem_->contentType() == JRDigitalSignageContentItem::kTypeWebPage) {
    unloadVideo();
    platform::DelayedCalls::shared().cancelPrevious(this, "removeImage");
    imageView_->setHidden(true);
    imageView_->setImage(appkit::Image());
  }
}

// The loading text in the middle of the window, as high as its lines need (the reason under it takes a
// second line, or more on a narrow display).
void JRDigitalSignageWindowController::placeLoadingContent() {
  const appkit::Size size = window()->frame().size;
  const double width = size.width - 80;
  const double height = std::max(60.0, std::ceil(loadingContent_->fittingSize(width).height));
  loadingContent_->setFrame({{40, (size.height - height) / 2}, {width, height}});
}

void JRDigitalSignageWindowController::showPlaceholderIfNeeded(const std::string& reason) {
  WINDOW_LOG("showContentItem:") << "position " << screenGeographicalPos_ << " placeholder: " << reason;
  if (imageView_->isHidden() && webContainer_->isHidden() && playerView_->isHidden()) {
    const std::string name = currentPlayingItem_ ? currentPlayingItem_->contentID() + ": " : std::string();
    loadingContent_->setText(loadingText() + (reason.empty() ? "" : "\n(" + name + reason + ")"));
    placeLoadingContent();
    loadingContent_->setHidden(false);
  }
}

void JRDigitalSignageWindowController::removeImage() {
  // Without animation here the image goes at once; the fading is not drawn.
  platform::DelayedCalls::shared().cancelPrevious(this, "removeImage");
  imageView_->setHidden(true);
  imageView_->setImage(appkit::Image());
}

void JRDigitalSignageWindowController::unloadVideo() {
  video_.reset();
  if (playerView_) {
    playerView_->setHidden(true);
    playerView_->setImage(appkit::Image());
  }
}

void JRDigitalSignageWindowController::unloadWebViewContent(bool turnEnded) {
  if (!wkWebView_) {
    if (webContainer_) webContainer_->setHidden(true);
    return;
  }
  wkWebView_->setHidden(true);
  wkWebView_->loadRequest({.url = "about:blank"});
  // The page's engine is kept for its next turn, silent.
  leavePage(turnEnded);
  webPicture_->setHidden(true);
  webPicture_->setImage(appkit::Image());
  webAddress_->setHidden(false);
  if (nowSeconds() - webViewLifeTime_ > kWebViewLifeSeconds) {
    wkWebView_->removeFromSuperview();
    wkWebView_.reset();
    // The engines of the pages this view showed go with it (their web processes end); a page started
    // ahead of its turn and not shown yet keeps its engine for the next view.
    std::erase_if(pages_, [](const PageEngine& engine) { return engine.shownInView; });
  }
  webContainer_->setHidden(true);
}

void JRDigitalSignageWindowController::mutePlayerViewIfNeeded() {
  if (helper_.currentUnmuteWindowPosition() == 0 && !isMuted_) {
    helper_.setCurrentUnmuteWindowPosition(screenGeographicalPos_);
    if (video_) video_->setMuted(false);
  } else if (video_) {
    WINDOW_LOG("mutePlayerViewIfNeeded") << "mute video: " << screenGeographicalPos_;
    video_->setMuted(true);
  }
}

void JRDigitalSignageWindowController::muteWebViewIfNeeded() {
  if (helper_.currentUnmuteWindowPosition() == 0 && !isMuted_) {
    helper_.setCurrentUnmuteWindowPosition(screenGeographicalPos_);
    webPageMuted_ = false;
    if (webPage_) webPage_->setMuted(false);
  } else {
    WINDOW_LOG("muteWebViewIfNeeded") << "mute: " << screenGeographicalPos_;
    webPageMuted_ = true;
    // The page's rule script mutes its media elements at once, every second and as the page adds or
    // plays any, in this document and in every one the engine loads for it while it stays muted.
    if (webPage_) webPage_->setMuted(true);
  }
}

void JRDigitalSignageWindowController::onRoomInfoUpdated() {
  if (!isWindowLoaded() || !window()->isVisible()) return;
  digitalSignageJak_ = helper_.dsJak();
  roomName_->setHidden(!showRoomName_);
  currentTime_->setHidden(!showCurrentTime_);
  sharingCode_->setHidden(!showSharingCode_);
  sharingTip_->setHidden(!showSharingCode_);
  if (!showRoomName_ && !showCurrentTime_ && !showSharingCode_) {
    infoView_->setHidden(true);
    return;
  }
  infoView_->setHidden(false);
  roomName_->setText(helper_.displayingRoomName());
  currentTime_->setText(helper_.formattedCurrentTime());
  sharingCode_->setText(helper_.displayingSharingCode());
  layoutViews();
}

std::string JRDigitalSignageWindowController::showing() const {
  if (!isWindowLoaded()) return "";
  const appkit::Window* w = const_cast<JRDigitalSignageWindowController*>(this)->window();
  if (w->isClosed() || !w->isVisible()) return "";
  if (!playerView_->isHidden()) return "video";
  if (!webContainer_->isHidden()) return "web";
  if (!imageView_->isHidden()) return "image";
  if (!loadingContent_->isHidden()) return "placeholder";
  return "";
}

const std::string& JRDigitalSignageWindowController::placeholderText() const {
  static const std::string none;
  return loadingContent_ ? loadingContent_->text() : none;
}

void JRDigitalSignageWindowController::stopPlaying() {
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (!isWindowLoaded()) return;
  loadingContent_->setHidden(true);
  removeImage();
  unloadWebViewContent(false);
  unloadVideo();
  // The web view is blank now: the next start of signage loads its pages afresh.
  endPageEngines();
  currentPlayingItem_.reset();
  close();
}

void JRDigitalSignageWindowController::cleanup() {
  stopPlaying();
  endPageEngines();
  if (wkWebView_) {
    wkWebView_->setDelegate(nullptr);
    wkWebView_->removeFromSuperview();
    wkWebView_.reset();
  }
  digitalSignageJak_.clear();
}
