#pragma once

// One web page of the signage player, rendered headless by the system's web engine through GStreamer
// (the WPE source, package gstreamer1.0-wpe): the page is laid out at the window's size and its
// pictures arrive as frames (a few a second, as they change), which the window draws. The engine's web
// processes play the page's sound themselves, on the system's sound output: no sound stream reaches
// the player, and $ROOM_SIGNAGE_AUDIO_OUTPUT (the videos' output) does not apply to pages. The player
// rules a page's sound by the engine's view itself (setMuted): muted, nothing the page plays is heard
// (media elements wherever they are, in frames and shadow trees, Web Audio), from before its first
// document on. A page left (unload) loads a blank page in its engine, which ends its scripts, timers,
// network and sound; its engine stays for the page's next turn.
//
// Pages of the room's own service are fetched by the player itself (https, the service's own
// certificate authority, the signage token header for token pages) and handed to the engine with the
// page's address as the document's own: its links and frames resolve on the service, and the engine
// trusts the service's certificate for them when the room's own verification accepted it. A page that
// reloads itself (location.reload(), a refresh to its own address) is fetched again by the player:
// the engine can send no header of its own and trusts only the system's certificate authorities.
// Every other page is loaded by the engine from its address.
//
//   JRSignageWebPage page;
//   page.load({.url = url, .width = 1920, .height = 1080});
//   page.pump();                          // on the main queue: fetch results, engine messages, frames
//   if (page.hasPicture()) draw(page.currentFrame());
//   if (!page.failure().empty()) show(page.failure());
//
// Where the engine cannot start (no EGL display, the plugin missing) load() fails at once with the
// reason. Main thread only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/image.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/clock.h"

class JRSignageWebPage {
 public:
  // A page whose engine gives no picture this long after it started is reported as failed.
  static constexpr std::chrono::seconds kFirstPictureLimit{60};
  // A safety net: a page with no picture this long after its engine started is given a fresh engine,
  // once. (The engine's first view in a process used to be lost at the engine's start, see
  // web_engine_thread_guard.cpp; an engine whose processes hang would be caught here.) An engine's
  // start (its page and network processes, the engine's libraries, the software renderer's shaders)
  // took 14 s to its first picture with two displays on a busy machine, so a shorter limit would end
  // engines that were about to draw and start the same work again.
  static constexpr std::chrono::seconds kEngineRestartLimit{45};
  // The engine draws pages without a background of its own, so until the page has painted anything
  // its frames are empty (fully transparent): those are not the page's picture (a white frame would
  // flash before the page). Frames are shown over white, as a browser shows a page without a
  // background. A page that stays empty this long after its first frame is shown as it is: blank.
  static constexpr std::chrono::seconds kEmptyPageGrace{10};
  // A page of the service that reloads itself is fetched again at most this often.
  static constexpr std::chrono::seconds kSelfReloadSpacing{1};

  struct Load {
    std::string url;
    int width = 1920;
    int height = 1080;
    // Fetch the document here first: https only, trusting caFile besides the system, with the
    // headers given (the signage token); the engine then gets the document with url as its base.
    bool fetchFirst = false;
    std::string caFile;
    std::vector<std::pair<std::string, Kit::CSensitiveString>> headers;
  };

  JRSignageWebPage();
  ~JRSignageWebPage();
  JRSignageWebPage(const JRSignageWebPage&) = delete;
  JRSignageWebPage& operator=(const JRSignageWebPage&) = delete;

  // Why no page can be rendered in this process, "" when the engine can start. Looked at once.
  static std::string engineUnavailableReason();

  // The folder of this process's own (0700, in $TMPDIR or /tmp) where a fetched document waits for the
  // engine, made on first use: "" when it cannot be made. The player removes it as it ends
  // (removeDocumentFolder) and, as it starts, the folders of players that were killed and could not.
  static std::string documentFolder();
  static void removeDocumentFolder();
  static void removeFoldersOfEndedPlayers();

  // A page's engine and fetch are ended on threads of their own. The process waits for them before it
  // ends (its exit frees what they still use): true once none runs, false when `limit` passed first.
  static bool waitForEndings(std::chrono::milliseconds limit);
  static int endingsInFlight();

  // Starts loading; false with the reason when the engine cannot start.
  bool load(const Load& load, std::string* reason);
  // Loads the page once more, afresh (a page of the room's service is fetched again), in the engine it
  // runs in: its web process stays, and its last picture shows until the page paints again. A page
  // without a running engine (it failed, or was never loaded) is loaded as at first.
  bool reload(std::string* reason);
  // From a reload until the engine gives a frame after the fresh document was handed to it: the
  // picture shown meanwhile is the one before the reload.
  bool awaitsFreshDocument() const { return awaitingFresh_; }
  // Engines started in this process (a reload starts none): each starts web processes of its own.
  static uint64_t enginesStarted();
  void stop();
  // The page's sound, ruled by the engine's view: muted (or paused), nothing of the page is heard.
  void setMuted(bool muted);
  bool isMuted() const { return muted_; }
  // A paused page keeps its engine and its last picture, and draws nothing more until it is resumed.
  // The time limits for a first picture count only the time the page ran.
  void setPaused(bool paused);
  bool isPaused() const { return paused_; }
  // The page is left: muted, paused, and its engine loads a blank page, which ends whatever the page
  // ran (scripts, timers, network, sound) and costs nothing while other items show. The engine and the
  // last picture stay: the page's next turn loads it afresh in it (reload()), instead of paying an
  // engine's start of seconds again.
  void unload();
  // How often the page asked for itself again (reloads, refreshes to its own address) in its engine.
  int reloadsAskedByPage() const;
  void pump();

  const std::string& url() const { return url_; }
  bool isLoaded() const { return running_ != nullptr; }
  bool hasPicture() const { return frames_ > 0; }
  const appkit::Image& currentFrame() const { return frame_; }
  uint64_t framesShown() const { return frames_; }
  // Every frame the engine gave, the empty ones before the page painted included.
  uint64_t framesReceived() const { return framesReceived_; }
  // One frame of the engine, width x height in BGRA with its colours multiplied by their alpha (as
  // pump() takes them from the engine; tests hand frames in directly). An empty frame (nothing painted
  // yet) is not the page's picture until kEmptyPageGrace has passed; the picture is laid over white.
  void takeFrame(int width, int height, const uint8_t* bgra, size_t size);
  // Why the page is not shown ("" while it loads or shows).
  const std::string& failure() const { return failure_; }

 public:
  struct Running;

 private:
  void startEngine(const std::string& document);
  // Fetches the page over the room's https road; the document then starts the engine, or goes to the
  // engine that runs already.
  bool startFetch(std::string* reason);
  void fail(const std::string& reason);
  // Sends the page's mute to its engine's view when it changed.
  void applySoundRule();
  bool effectiveMute() const { return muted_ || paused_; }

  std::shared_ptr<Running> running_;
  std::string url_;
  int width_ = 0, height_ = 0;
  appkit::Image frame_;
  uint64_t frames_ = 0;
  uint64_t framesReceived_ = 0;
  std::optional<platform::Duration> emptySince_;
  bool muted_ = false;
  bool paused_ = false;
  std::string failure_;
  // What load() was asked, for a reload.
  Load load_;
  // The document the player fetched ("" when the engine loads the address itself), and when the
  // engine started.
  std::string document_;
  platform::Duration engineStartedAt_{};
  // Whether the running engine was asked to load the page afresh and has drawn nothing since the fresh
  // document was handed to it (a page the player fetches is handed over once fetched).
  bool awaitingFresh_ = false;
  bool freshHandedOver_ = false;
  bool engineRestarted_ = false;
  // When the player last fetched the page for a reload the page asked for itself.
  platform::Duration lastReloadFetchAt_{};
};
