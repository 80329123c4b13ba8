#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace appkit {
class View;
}
class JPMeetingItemAdapter;

// The user actions of the desktop meeting list, carried out by the meeting-list helper and its
// action object. Numbers are meeting numbers or history ids; paths are recording paths.
class JPMeetingListUserActionProtocol {
 public:
  virtual ~JPMeetingListUserActionProtocol() = default;
  virtual void onStartMeeting(int64_t meetingNumber) = 0;
  virtual void onEditMeeting(int64_t meetingNumber) = 0;
  virtual void onDeleteMeeting(int64_t meetingNumber) = 0;
  virtual void onCopyURL(int64_t meetingNumber) = 0;
  virtual void onDeleteHistory(int64_t historyID) = 0;
  virtual void onPlayRecording(const std::string& path) = 0;
  virtual void onRevealRecording(const std::string& path) = 0;
};

// What the meeting-list helper calls on the desktop meeting list window.
class JMMeetingListControlProtocol {
 public:
  // What getSelectedMeetingNumber answers for a view that is not a row of the list.
  static constexpr int64_t kNoRow = std::numeric_limits<int64_t>::max();

  virtual ~JMMeetingListControlProtocol() = default;
  virtual void refreshAfterMeetingListReady(const std::vector<std::shared_ptr<JPMeetingItemAdapter>>& items) = 0;
  virtual void onListMeetingFailed(int32_t result) = 0;
  virtual void startLoadingAnimation() = 0;
  virtual void onSelectMeetingListTabView() = 0;
  // The meeting number or history id of the entry the row shows, or kNoRow.
  virtual int64_t getSelectedMeetingNumber(const appkit::View* row) const = 0;
  // 0 when the upcoming list is empty.
  virtual int64_t getFirstMeetingNumberOnUpcomingList() const = 0;
  virtual void updateIncomingMeetingStatusOnList(int64_t activeMeetingNumber, int32_t callStatus) = 0;
};

// One history row of the desktop meeting list.
struct JPMeetingListContent {
  std::string meetingTopic;
  std::string meetingTime;
  std::string meetingInfos;
  std::string meetingNumberString;
  int64_t numberOfMeeting = 0;
};
