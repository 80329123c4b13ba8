#pragma once

// The pictures the host's meeting window hands the room for its displays while a meeting runs, as a
// meeting engine hands over its video: one view per room display, each filled by the room with its
// television's content view. Every view draws the simulated meeting as it stands when it is drawn:
//
//  - the main television (the display of the main video position) shows what someone shares, with
//    the participants in a strip below it, or, without a share, every participant in a gallery;
//  - the other displays show the gallery.
//
// A participant's tile carries the participant's name; the active speaker's tile is framed, and a
// muted participant's name is marked with a struck-through microphone. The band the room's top banner
// covers on the main television (the room tells its height) is left black, so the banner never
// covers a tile.
//
// The room's conference data places the views: one for each display the room uses, at the size of
// the display of its geographic position, the main television's the view of the first of the room's
// sorted displays (the main video display comes first).
//
//   host::MeetingVideoViews views(model);
//   views.post();     // the meeting is ready: the room attaches the views to its televisions
//   ...
//   views.remove();   // the meeting is over: the room takes them out

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/meeting_model.h"
#include "platform/appkit/view.h"

namespace host {

// What the meeting window shows over the meeting on the main television, apart from the meeting's
// video: the share instructions a controller asked for, a card in the middle.
struct MeetingOverlay {
  // What the laptop instructions say in the place of the sharing page's address, in a room user's
  // words: there is no page to open here (the README tells how a laptop's share reaches this room).
  static constexpr const char* kNoSharingPage =
      "Sharing from a laptop is not offered in this room: there is no sharing page to open. The room's "
      "sharing key:";
  static constexpr int32_t kNoInstructions = 0;
  static constexpr int32_t kLaptopInstructions = 1;
  static constexpr int32_t kPhoneInstructions = 2;

  int32_t shareInstructions = kNoInstructions;
  std::string shareKey;      // the sharing key the laptop instructions give, as shown
  // The sharing page the room names for laptops. The card does not send people there: the simulated
  // service plays no sharing page, and the card says so in its place.
  std::string shareAddress;
  std::string roomName;      // the name the phone instructions tell people to pick
  std::string hdmiText;      // the room's own words on its HDMI cable, under the laptop instructions
};

class MeetingVideoView final : public appkit::View {
 public:
  // position: the geographic display position the view is for (1 to 3); mainPosition: the position
  // of the room's main television; overlay: what is shown over the main television's meeting (none
  // when null).
  MeetingVideoView(const MeetingModel& model, int position, int mainPosition, const MeetingOverlay* overlay = nullptr);

  void draw(appkit::Canvas& canvas) override;

  int position() const { return position_; }
  bool isMainTelevision() const { return position_ == mainPosition_; }
  // The height at the top the room's banner covers (0 without a banner); the tiles stay below it.
  void setTopInset(double inset);
  double topInset() const { return topInset_; }
  // The system's index of the display the view is for, as the room maps its position (-1: unknown).
  void setDisplayIndex(int index) { displayIndex_ = index; }
  int displayIndex() const { return displayIndex_; }
  // Whether the room's own camera picture was last drawn mirrored, as the room keeps its selected
  // camera's mirror setting (false before the view drew the room's picture).
  bool drewSelfVideoMirrored() const { return selfVideoMirrored_; }

  // The participants a tile is drawn for: everyone in the meeting but those waiting in the waiting
  // room, in meeting order.
  static std::vector<const MeetingParticipant*> shownParticipants(const MeetingModel& model);
  // Whose voice the room hears: the spotlit participant, else the first unmuted participant other
  // than the room, else nobody (0).
  static int32_t activeSpeaker(const MeetingModel& model);
  // Who shares, or nullptr.
  static const MeetingParticipant* sharer(const MeetingModel& model);

 private:
  void drawGallery(appkit::Canvas& canvas, const appkit::Rect& area) const;
  void drawShare(appkit::Canvas& canvas, const appkit::Rect& area, const MeetingParticipant& sharer) const;
  void drawTile(appkit::Canvas& canvas, const appkit::Rect& tile, const MeetingParticipant& p, bool speaking) const;
  void drawShareInstructions(appkit::Canvas& canvas, const appkit::Rect& area) const;

  const MeetingModel& model_;
  int position_;
  int mainPosition_;
  const MeetingOverlay* overlay_;
  double topInset_ = 0;
  int displayIndex_ = -1;
  mutable bool selfVideoMirrored_ = false;
};

class MeetingVideoViews {
 public:
  explicit MeetingVideoViews(const MeetingModel& model) : model_(model) {}
  ~MeetingVideoViews();
  MeetingVideoViews(const MeetingVideoViews&) = delete;
  MeetingVideoViews& operator=(const MeetingVideoViews&) = delete;

  // Makes one view per room display and posts them to the room (the room's meeting-views
  // notification, operation add); views posted before are taken back first.
  void post();
  // The host hands at most this many views (the scenario's video.viewCount), the first positions'.
  void setMaxViews(std::optional<int32_t> max) { maxViews_ = max; }
  // Tells the room to take the views out, then lets them go. Nothing happens when none is posted.
  void remove();
  bool posted() const { return !views_.empty(); }
  // What the main television shows over the meeting; the views are redrawn. Taking the views out
  // clears it.
  void setOverlay(MeetingOverlay overlay);
  // Asks the room again how high its top banner is (it shows one once it heard that the meeting is
  // ready, and moves it with its displays) and keeps the main television's tiles below it.
  void followTopBanner();
  double topInset() const { return topInset_; }
  const MeetingOverlay& overlay() const { return overlay_; }
  const std::vector<std::unique_ptr<MeetingVideoView>>& views() const { return views_; }

 private:
  // Tells the room which window shows the meeting (none: no conference window).
  static void announceConferenceWindow(appkit::Window* window);

  const MeetingModel& model_;
  std::vector<std::unique_ptr<MeetingVideoView>> views_;
  MeetingOverlay overlay_;
  double topInset_ = 0;
  std::optional<int32_t> maxViews_;
};

}  // namespace host
