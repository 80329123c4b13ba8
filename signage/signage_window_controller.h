#pragma once

// One full-screen signage window per screen of the player. It shows the current playlist item (an
// image, a looping video or a web page), a loading placeholder while the content is not there yet,
// and optional overlays with the room name, the clock and the sharing code. Only one window of the
// player plays sound: the first whose video or page becomes ready while the interface settings allow
// sound; every other one is muted.
//
// The window lies above the room's windows (level 104) and covers its screen; a window whose screen
// is gone closes itself at the next item. Texts from the portal and the room (names, addresses) are
// drawn as plain text. Web pages are rendered by the web engine (JRSignageWebPage) into the web
// container, with the address shown until the first picture, and the reason when the page cannot be
// shown; the web-view stand-in keeps the load bookkeeping (the current address, the load finishing
// with the first picture). The signage token goes only to https pages of the room's service host,
// which the player fetches itself (the engine cannot send a header). Main thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/web_view.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"
#include "room/operations/digital_signage_content_item.h"

class JRSignageVideo;
class JRSignageWebPage;
class JRDigitalSignageWindowController;

// What a player window reads of the player that owns it (the player's helper answers).
class JRDigitalSignageWindowOwner {
 public:
  virtual ~JRDigitalSignageWindowOwner() = default;
  // The screen whose window plays sound (0: none yet).
  virtual int32_t currentUnmuteWindowPosition() const = 0;
  virtual void setCurrentUnmuteWindowPosition(int32_t position) = 0;
  virtual const std::string& displayingRoomName() const = 0;
  virtual const std::string& displayingSharingCode() const = 0;
  virtual const std::string& dsJak() const = 0;
  virtual std::string formattedCurrentTime() const = 0;
  virtual std::optional<std::string> cachedPathOf(const JRDigitalSignageContentItem& item) const = 0;
  // The signage token may go with this page: https, and the host of the room's service.
  virtual bool mayCarryToken(const std::string& url) const = 0;
  // A window showed an item, or a page's first picture or failure.
  virtual void windowDidShow(JRDigitalSignageWindowController& window) = 0;
  // Web pages are rendered by the web engine (the player), or only recorded (tests in process).
  virtual bool rendersWebPages() const = 0;
  // The certificate authority of the room's service ("" for the system's only): the player fetches the
  // service's own pages itself, trusting it.
  virtual std::string serviceCAFile() const = 0;
};

class JRDigitalSignageWindowController : public appkit::WindowController, public appkit::WebViewDelegate {
 public:
  static constexpr int64_t kWindowLevel = 104;
  static constexpr double kWebViewLifeSeconds = 300.0;

  JRDigitalSignageWindowController(JRDigitalSignageWindowOwner& helper, int32_t screenGeographicalPos);
  ~JRDigitalSignageWindowController() override;

  // A window holds the engines of up to this many pages (the one shown or last shown, whose next turn
  // loads it afresh in the same engine, and the next to come, started ahead during the item before it,
  // so a page's turn does not wait for the engine's start).
  static constexpr size_t kMaxPageEngines = 2;

  void showUiConfig(const platform::Dictionary& config);
  // Starts the page's engine ahead of its turn, due in `dueInSeconds` (nothing for an item that is not
  // a page, or when pages are not rendered); a page left earlier keeps its engine, unloaded, for a
  // fresh load at its turn, unless the web view is replaced by then. Its picture is shown when its turn comes.
  void preparePage(const JRDigitalSignageContentItem& item, double dueInSeconds = 0);
  // Ends the engines of pages that are not in the list (a new list arrived).
  void keepPagesOf(const std::vector<JRDigitalSignageContentItem>& list);
  // The page engines this window holds, and those of them that are unloaded (left until their next turn).
  size_t pageEngines() const { return pages_.size(); }
  size_t pausedPageEngines() const;
  // How long the shown page took from its turn to its first picture on this turn, and whether its
  // engine was started for this turn (a first play) or ahead of it; nullopt until it has drawn.
  struct PageTurn {
    std::chrono::milliseconds toFirstPicture;
    bool engineStartedForTurn;
  };
  const std::optional<PageTurn>& lastPageTurn() const { return lastPageTurn_; }
  void playWithItem(const JRDigitalSignageContentItem& item);
  void stopPlaying();
  void onRoomInfoUpdated();
  void cleanup();
  // Takes the newest video frame and web page picture (called on the player's frame timer); true
  // when the window's picture changed.
  bool pumpVideo();

  int32_t screenGeographicalPos() const { return screenGeographicalPos_; }
  bool showRoomName() const { return showRoomName_; }
  bool showCurrentTime() const { return showCurrentTime_; }
  bool showSharingCode() const { return showSharingCode_; }
  bool isMuted() const { return isMuted_; }
  const std::optional<JRDigitalSignageContentItem>& currentPlayingItem() const { return currentPlayingItem_; }
  // What the window shows now, for tests and the log: "image", "video", "web", "placeholder" or "".
  std::string showing() const;
  appkit::WebView* webView() const { return wkWebView_.get(); }
  // When the web view was made (seconds on the player's clock); it is replaced at its first load after
  // 300 s.
  double webViewLifeTime() const { return webViewLifeTime_; }
  // The page shown now (nullptr while an image or video shows).
  const JRSignageWebPage* webPage() const { return webPage_; }
  // The text the web container shows (the address while loading, the reason a page is not shown).
  std::string webNote() const;
  const JRSignageVideo* video() const { return video_.get(); }
  bool videoMuted() const;
  // The page's sound was switched off (another window holds the sound, or "mute").
  bool webPageMuted() const { return webPageMuted_; }
  const std::string& placeholderText() const;
  const std::string& digitalSignageJak() const { return digitalSignageJak_; }
  // The "dsJak" header value sent with the last token page load ("" when none was sent).
  const std::string& lastTokenHeaderSent() const { return lastTokenHeaderSent_; }

  // appkit::WebViewDelegate
  void didFinishLoad(appkit::WebView& webView, const std::string& url) override;

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  bool layoutToShow();
  void showContentItem(const JRDigitalSignageContentItem& item);
  void showImage(const std::string& path);
  void showVideo(const std::string& path, const std::string& reasonIfMissing);
  void showWebURL(const std::string& url, uint64_t contentType);
  void showPlaceholderIfNeeded(const std::string& reason);
  void placeLoadingContent();
  void removeImage();
  void unloadVideo();
  // The page leaves the screen; `turnEnded`: its time ended (not the room's stop of signage).
  void unloadWebViewContent(bool turnEnded = true);
  void mutePlayerViewIfNeeded();
  void muteWebViewIfNeeded();
  void layoutViews();
  void startRendering(const std::string& url, uint64_t contentType);
  // The engine of that page, started when there is none (or it failed); nullptr when pages are not
  // rendered here.
  // `renew`: a page left earlier gets a new engine rather than a fresh load in its old one; `ahead`:
  // asked before the page's turn (a page left earlier then stays paused until its turn).
  JRSignageWebPage* pageEngine(const std::string& url, uint64_t contentType, bool* started, bool renew = false,
                               bool ahead = false);
  // Whether a page of this type loaded at `atSeconds` finds the web view past its age, to be replaced.
  bool webViewDueForRenewal(uint64_t contentType, double atSeconds) const;
  void notePageTurnDrawn();
  void endPageEngines();
  // The shown page is left: it is unloaded (muted, paused, a blank page in its engine: nothing of it
  // runs) and its engine waits for the page's next turn, which loads the page anew in it; a turn whose time ended before its first picture is logged as a warning (a stop of
  // signage by the room is only noted).
  void leavePage(bool turnEnded = true);

  JRDigitalSignageWindowOwner& helper_;
  int32_t screenGeographicalPos_;
  bool showRoomName_ = false;
  bool showCurrentTime_ = false;
  bool showSharingCode_ = false;
  bool isMuted_ = false;
  std::optional<JRDigitalSignageContentItem> currentPlayingItem_;

  // Views, owned here and placed in the window's content view.
  std::unique_ptr<appkit::TextField> loadingContent_;
  std::unique_ptr<appkit::Box> infoView_;
  std::unique_ptr<appkit::TextField> roomName_, currentTime_, sharingTip_, sharingCode_;
  std::unique_ptr<appkit::ImageView> imageView_;
  std::unique_ptr<appkit::Box> webContainer_;
  std::unique_ptr<appkit::TextField> webAddress_;
  std::unique_ptr<appkit::WebView> wkWebView_;
  std::unique_ptr<appkit::ImageView> webPicture_;
  struct PageEngine {
    std::string key;
    std::unique_ptr<JRSignageWebPage> page;
    platform::Duration lastNeeded{};
    // Shown by the current web view (its engine ends when the view is replaced), and left since (its
    // next use loads the page afresh in this engine).
    bool shownInView = false;
    bool left = false;
  };
  std::vector<PageEngine> pages_;
  JRSignageWebPage* webPage_ = nullptr;
  platform::Duration pageTurnStartedAt_{};
  bool pageEngineStartedForTurn_ = false;
  bool pageTurnDrawn_ = false;
  std::optional<PageTurn> lastPageTurn_;
  std::string webFailureShown_;
  double webViewLifeTime_ = 0;
  std::unique_ptr<appkit::ImageView> playerView_;
  std::unique_ptr<JRSignageVideo> video_;
  bool webPageMuted_ = false;
  std::string digitalSignageJak_;
  std::string lastTokenHeaderSent_;
  double totalDuration_ = 0;
};
