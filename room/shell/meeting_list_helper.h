#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/shell/meeting_list_protocols.h"

namespace appkit {
class View;
}
namespace platform {
struct Notification;
}
namespace room {
class JRShellHost;
class JRDesktopWorkspace;
}  // namespace room
class JPMeetingItemAdapter;
class JMHistoryItemAdapter;
class JPMeetingListActionImp;
class JMMeetingItemDeletingConfirm;

// The application-level holder of the desktop meeting list's data and actions. The loader creates
// it at start-up and keeps it as its meetingListController.
//
// It turns the engine's meeting-list events into calls on the desktop meeting list window (only
// while the legacy main window is loaded and a list window has registered), hands out the upcoming
// and history lists from the engine, answers questions about a row of the list and about the room's
// meeting state, and carries out the list's user actions through its action object, asking first
// through the delete confirmation before a deletion.
//
//   JPMeetingListHelper list(host, room::JRDesktopWorkspace::system());
//   list.refreshMeetingList();        // the engine answers with "Noti_PT_List_Meeting"
//   ...
//   list.cleanup();
//
// Main thread only.
class JPMeetingListHelper final : public JPMeetingListUserActionProtocol {
 public:
  JPMeetingListHelper(room::JRShellHost& host, room::JRDesktopWorkspace& desktop);
  ~JPMeetingListHelper() override;

  void cleanup();

  // The list window, while the legacy main window is loaded; otherwise null.
  JMMeetingListControlProtocol* meetingListController() const;
  void setMeetingListController(JMMeetingListControlProtocol* controller) { listController_ = controller; }
  // Runs once as the helper goes (at its cleanup, or its end), while it still works: the owner of the
  // list window drops the window, which refers to the helper.
  void setOnGoing(std::function<void()> onGoing) { onGoing_ = std::move(onGoing); }

  std::vector<std::shared_ptr<JPMeetingItemAdapter>> getMeetingListArray() const;
  std::vector<std::shared_ptr<JMHistoryItemAdapter>> getMeetingHistoryArray() const;
  void refreshMeetingList();
  void check4MeetingUpdate();
  bool isLoadingMeetingList() const;
  std::shared_ptr<JMHistoryItemAdapter> getHistoryInfoByNumber(int64_t historyID) const;
  // The engine's active meeting number; none without the engine or without a meeting.
  std::optional<int64_t> getActiveMeetingNumber() const;
  bool isInMeeting() const;

  // Questions about the meeting a row of the list window shows.
  bool isTodaysMeeting(const appkit::View* row) const;
  bool isPersonalMeetingID(const appkit::View* row) const;
  bool isWebinarMeetingID(const appkit::View* row) const;
  bool isRecurringMeeting(const appkit::View* row) const;
  bool isFirstMeetingNumberOnUpcomingList(const appkit::View* row) const;

  // The legacy main window reports every call-status change.
  void onCallStatusChanged(int32_t callStatus);
  void onSelectMeetingListTabView();
  void showDeleteingItemConfirmWindow(int64_t number, bool isMeetingList);
  void closeDeleteingItemConfirmWindow();

  // ---- JPMeetingListUserActionProtocol ----
  void onStartMeeting(int64_t meetingNumber) override;
  void onEditMeeting(int64_t meetingNumber) override;
  void onDeleteMeeting(int64_t meetingNumber) override;
  void onCopyURL(int64_t meetingNumber) override;
  void onDeleteHistory(int64_t historyID) override;
  void onPlayRecording(const std::string& path) override;
  void onRevealRecording(const std::string& path) override;

  JMMeetingItemDeletingConfirm* deleteConfirm() const { return deleteConfirm_.get(); }

 private:
  void onListMeeting(const platform::Notification& notification);
  // The history list is ready: logs each past meeting with the people who were in it.
  void onListHistory() const;
  void onUpdateOrDeleteMeeting(const char* what, const platform::Notification& notification);
  // The engine's item for the row's meeting number; null for none.
  std::shared_ptr<JPMeetingItemAdapter> itemOfRow(const appkit::View* row, bool skipZero) const;

  room::JRShellHost& host_;
  JMMeetingListControlProtocol* listController_ = nullptr;
  std::function<void()> onGoing_;
  // Cleaned up once: by its owner, or else as it ends.
  bool cleanedUp_ = false;
  std::unique_ptr<JPMeetingListActionImp> actions_;
  std::unique_ptr<JMMeetingItemDeletingConfirm> deleteConfirm_;
};
