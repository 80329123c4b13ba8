#pragma once

// The signage player's playback: one window per screen, the commands of the room, and the playlist
// cycle across the windows.
//
// The room sends "p" (a list and the interface settings), "s" (stop and close the windows), "i" (room
// name, sharing code, signage token and the service address the token may go to) and "q" (quit).
// A list plays one item at a time on every window: the first available item from the current index
// is shown, and the next is due its show duration later (1 s when none was available, so the player
// notices content that has just been downloaded). Items whose content is missing are skipped;
// invalid items never play. Everything runs on the player's main thread.
//
//   JRDigitalSignageHelper helper({.screensFolder = dir});
//   helper.setup();
//   helper.onJRSentCommand({{"cmd", "p"}, {"pl", list}, {"ui", ui}});

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"
#include "room/operations/digital_signage_content_item.h"
#include "signage/signage_window_controller.h"

class JRDigitalSignageHelper final : public JRDigitalSignageWindowOwner {
 public:
  struct Options {
    // Where the displays are drawn as "signage-display-N.png" ("" draws nothing): after each item and
    // each page's first picture, every 2 s while a video or page moves; a display without a signage
    // window has no such file.
    std::string screensFolder;
    // Web pages are rendered by the web engine; off, they are only recorded (tests in process).
    bool renderWebPages = false;
    // The room service's certificate authority ("" for the system's only).
    std::string serviceCAFile;
  };

  // The web engine's page processes below the player are counted this often; more than the pages the
  // windows keep (and than the displays) is logged as "too much web content".
  static constexpr std::chrono::seconds kWebProcessCheckInterval{300};
  static constexpr const char* kWebProcessName = "WPEWebProcess";

  explicit JRDigitalSignageHelper(Options options);
  ~JRDigitalSignageHelper();
  JRDigitalSignageHelper(const JRDigitalSignageHelper&) = delete;
  JRDigitalSignageHelper& operator=(const JRDigitalSignageHelper&) = delete;

  void setup();
  void cleanup();
  // Runs when a quit command arrives (main: clean up and exit 0).
  void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

  void onJRSentCommand(const platform::Dictionary& command);
  void playWithList(const platform::Value& list, const platform::Value& uiConfig);
  void stop();
  void onRoomInfoUpdated();
  // The system's clock was set or its time zone changed: the overlays now, the minute timer afresh.
  // The windows show the time and the room's information again, and the displays' pictures are
  // drawn again (each minute, after a clock change, after the room's information).
  void refreshOverlays();
  void refreshTimer();
  // Whether the item can be shown now; its line is logged when that changed since it was last logged.
  bool isPlayerItemAvailable(const JRDigitalSignageContentItem& item);
  // The web processes below this process, and the check of their number (logged when too many).
  static int countWebProcesses();
  void checkWebProcesses();

  // What the windows read.
  int32_t currentUnmuteWindowPosition() const override { return currentUnmuteWindowPosition_; }
  void setCurrentUnmuteWindowPosition(int32_t position) override { currentUnmuteWindowPosition_ = position; }
  const std::string& displayingRoomName() const override { return displayingRoomName_; }
  const std::string& displayingSharingCode() const override { return displayingSharingCode_; }
  const std::string& dsJak() const override { return dsJak_; }
  std::string formattedCurrentTime() const override;
  std::optional<std::string> cachedPathOf(const JRDigitalSignageContentItem& item) const override;
  // The signage token may go with this page: https, and the host of the room's service.
  bool mayCarryToken(const std::string& url) const override;
  // A window showed an item: the displays are drawn a moment later (when a folder was given).
  void windowDidShow(JRDigitalSignageWindowController& window) override;
  bool rendersWebPages() const override { return options_.renderWebPages; }
  std::string serviceCAFile() const override { return options_.serviceCAFile; }
  // The room's displays of now ("ds" of the room-information command: number and frame of each):
  // the windows follow them. False (logged) when the list is not one of displays.
  bool applyDisplays(const platform::Value& displays);

  // State a test reads.
  const std::vector<std::unique_ptr<JRDigitalSignageWindowController>>& windows() const { return windowControllerList_; }
  int32_t playItemIndex() const { return playItemIndex_; }
  const std::vector<JRDigitalSignageContentItem>& playingList() const { return playingList_; }
  // Draws the displays now; false (logged) when a file could not be written.
  bool drawScreens();
  // Removes every display picture of the player (nothing is shown any more).
  void removeScreenPictures();

 private:
  void playItem();
  void playNextItem(double delay);
  void prepareNextPage();
  void reStartTimer();
  void stopTimer();
  void makeWindows();
  static std::string availabilityKey(const JRDigitalSignageContentItem& item);

  Options options_;
  int32_t currentUnmuteWindowPosition_ = 0;
  std::vector<std::unique_ptr<JRDigitalSignageWindowController>> windowControllerList_;
  std::string displayingRoomName_;
  std::string displayingSharingCode_;
  std::string dsJak_;
  std::string serviceAddress_;
  std::vector<JRDigitalSignageContentItem> playingList_;
  // What was last logged of each listed item's availability (by its ID, address and type): a list
  // whose content stays missing is searched every second, and only a change is written. Holds the
  // items of the list in play only.
  std::map<std::string, std::string> availabilityLogged_;
  int32_t playItemIndex_ = 0;
  platform::TimerHandle timer_;
  platform::TimerHandle frameTimer_;
  platform::TimerHandle webProcessTimer_;
  platform::Duration lastDrawn_{};
  // What the windows were last given, for windows made anew when the displays change.
  std::optional<platform::Dictionary> uiConfig_;
  std::optional<JRDigitalSignageContentItem> shownItem_;
  // The room's number of each display, in the order of the displays (empty: the player's own).
  std::vector<int> roomNumbers_;
  std::function<void()> quit_;
};
