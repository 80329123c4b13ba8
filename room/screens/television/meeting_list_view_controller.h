#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "room/screens/television/meeting_list_table_cell_view.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/screens/screens_host.h"

// The frosted panel behind the meeting list: the part of the background picture that lies behind it
// (or plain white without one), with rounded corners and a shadow.
class MeetingListBackground : public appkit::View {
 public:
  explicit MeetingListBackground(std::string name, appkit::Rect frame = {});
  const appkit::Image& backgroundImage() const { return backgroundImage_; }
  void updateBackground(const appkit::Image& image);
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image backgroundImage_;
};

// The frost over the panel: what lies behind it (the panel's background and the picture around it)
// blurred by the blur radius, under the tint.
class MeetingListBlurView : public appkit::View {
 public:
  explicit MeetingListBlurView(std::string name, appkit::Rect frame = {});
  const appkit::Color& tintColor() const { return tintColor_; }
  void setTintColor(const std::optional<appkit::Color>& color);
  float blurRadius() const { return blurRadius_; }
  void setBlurRadius(float radius);
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Color tintColor_ = appkit::Color::white(1.0, 0.8);
  float blurRadius_ = 24;
};

// The main television's idle content: the clock, today's next meetings (at most three) on a frosted
// panel or, with nothing to list, a guide that tells people to tap the controller; in join-only mode
// the clock alone. It keeps the clock running on the shared minute tick, keeps the clock readable
// over the background, and decides whether the next-meeting alert should be up.
//
// The main television window owns it and adds its view to its content view. Main thread only.
class MeetingListViewController : public JRCommonTimerSinkProtocol {
 public:
  static constexpr double kRowHeight = 120;
  static constexpr double kIntercellSpacing = 2;
  static constexpr size_t kMaxDisplayedMeetings = 3;

  explicit MeetingListViewController(JMRoomScreensHost& host);
  ~MeetingListViewController() override;
  MeetingListViewController(const MeetingListViewController&) = delete;
  MeetingListViewController& operator=(const MeetingListViewController&) = delete;

  appkit::View* view() { return view_.get(); }

  void wantsToShow(bool show);
  void wantsToShow(bool show, bool inMeeting);
  void onMeetingListUpdated();
  void onControllerDeviceUpdated();
  // The minute tick: the clock, then the list.
  void onTimerFired(int64_t tick) override;
  int64_t checkTimeIntervalInMinutes() const { return 1; }
  void reStartTimer();
  void stopTimer();
  bool isTimerRegistered() const { return timerRegistered_; }
  void hideMeetingListView(bool hide);
  // The check-in reminder stands where the clock is; the clock gives way while it is up.
  void setClockCovered(bool covered) { currentTime_.setHidden(covered); }
  void relayoutViews();
  void cleanup();

  size_t numberOfRowsInTableView() const { return displayedMeetingList_.size(); }
  // The row's cell, filled; null past the end.
  MeetingListTableCellView* tableViewViewForRow(size_t row);
  const std::vector<JMRoomMeetingListItem>& displayedMeetingList() const { return displayedMeetingList_; }

  double getNewTableWidth();
  std::string getDisplayingTitleByCalendarItem(const JMRoomMeetingListItem& item) const;
  static std::string getTitleFromName(const std::string& name);
  // The time text of a row: "All day" for an event of exactly today, else "start - end".
  std::string timeTextOf(const JMRoomMeetingListItem& item) const;

  appkit::TextField& currentTime() { return currentTime_; }
  appkit::TextField& userGuide() { return userGuide_; }
  appkit::View& listPanel() { return panel_; }
  MeetingListBackground& backgroundImageView() { return backgroundImageView_; }
  MeetingListBlurView& blurView() { return blurView_; }

 private:
  struct Flags {
    bool showUserGuide = false;
    bool showMeetingListView = false;
    bool showNextMeetingAlert = false;
  };
  Flags checkShouldShowUserGuide();
  bool needToShowJRCNextMeetingAlert() const;
  std::vector<JMRoomMeetingListItem> meetingListForDisplay() const;
  void refreshMeetingList();
  void reloadRows();
  void layoutPanel();
  void viewFrameDidChange();
  void bgDidRedraw(const void* object, const appkit::Image* image);
  void showMeetingAlert(bool show);

  JMRoomScreensHost& host_;
  std::recursive_mutex lock_;
  std::unique_ptr<appkit::View> view_;
  appkit::TextField currentTime_;
  appkit::TextField userGuide_;
  appkit::TextField noMeeting_;
  MeetingListBackground backgroundImageView_;
  MeetingListBlurView blurView_;
  appkit::View panel_;
  appkit::View tableView_;
  std::vector<std::unique_ptr<MeetingListTableCellView>> cells_;
  std::vector<JMRoomMeetingListItem> displayedMeetingList_;
  double tableWidth_ = 1000;
  double tableHeight_ = kRowHeight + kIntercellSpacing;
  bool timerRegistered_ = false;
};
