#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/choice_controls.h"
#include "platform/appkit/controls.h"
#include "platform/foundation/main_queue.h"
#include "platform/appkit/progress_indicator.h"
#include "room/shell/meeting_list_protocols.h"

class JPMeetingListHelper;
class JMHistoryItemAdapter;

// One row of the desktop meeting list: an upcoming meeting or a history entry. Its controls are
// found by tag: 101-104 the upcoming row's actions (start, edit, delete, copy link), 105-111 the
// history row's recording actions and delete, 201-203 the title and content labels, 204 the
// personal meeting ID label and 205 the always-use-personal-meeting-ID check box. The pointer's
// hover shows the row's buttons. Main thread only.
class JPMeetingListItemView final : public appkit::View {
 public:
  enum Tag {
    kStart = 101, kEdit = 102, kDelete = 103, kCopyURL = 104,
    kPlay = 105, kPlayDropDown = 106, kPlayAudio = 107, kPlayAudioDropDown = 108,
    kOpen = 109, kOpenDropDown = 110, kHistoryDelete = 111,
    kTitle = 201, kContent1 = 202, kContent2 = 203, kPMILabel = 204, kAlwaysUsePMI = 205,
  };

  explicit JPMeetingListItemView(JPMeetingListHelper& helper);
  ~JPMeetingListItemView() override;

  appkit::View* viewWithTag(int tag) const;
  appkit::Button* buttonWithTag(int tag) const;
  appkit::PopUpButton* dropDownWithTag(int tag) const;
  appkit::TextField* labelWithTag(int tag) const;
  appkit::CheckBox& alwaysUsePMIBox() { return alwaysUsePMI_; }

  bool isShowingUpcoming() const { return isShowingUpcoming_; }
  bool alwaysShowActionButtons() const { return alwaysShow_; }
  const std::string& recordedFilePath() const { return recordedFilePath_; }
  bool isHovered() const { return hovered_; }

  void adjustUpcomingViewLayout();
  void adjustHistoryViewLayout();
  void updateMeetingButtonsByNumber(bool enabled);
  void updateMeetingButtonsByPMISettingsUpdate();
  void updateHistoryRecordingPaths(const std::vector<std::string>& paths);
  void showMeetingButtons(bool show);
  void showHistoryButtons(bool show);
  void mouseEntered();
  void mouseExited();
  void cleanUp();

  void setFrame(const appkit::Rect& frame) override;
  void draw(appkit::Canvas& canvas) override;

 private:
  void layOut();

  JPMeetingListHelper& helper_;
  bool alwaysShow_ = false;
  bool isShowingUpcoming_ = true;
  bool hovered_ = false;
  std::string recordedFilePath_;
  std::vector<std::unique_ptr<appkit::View>> owned_;
  std::map<int, appkit::View*> tagged_;
  appkit::CheckBox alwaysUsePMI_;
};

// The meeting-list page of the desktop main window: upcoming meetings (segment 0) or recorded
// meetings (segment 1) as rows, a refresh button and the pages "List", "Loading", "Error" and
// "NoItems". It asks the meeting-list helper for data and hands every row action to it; the helper
// calls it back through JMMeetingListControlProtocol.
//
//   JPMeetingListMainController page(helper);
//   helper.setMeetingListController(&page);
//   page.onRefreshMeetList();   // "Loading" until the engine's list arrives
//
// Row updates (layouts, button states) run 0.01 s later on the main queue. Main thread only.
class JPMeetingListMainController final : public JMMeetingListControlProtocol {
 public:
  static constexpr int kSegmentUpcoming = 0;
  static constexpr int kSegmentRecorded = 1;
  static constexpr double kRowHeight = 120;

  explicit JPMeetingListMainController(JPMeetingListHelper& helper);
  ~JPMeetingListMainController() override;

  // ---- JMMeetingListControlProtocol ----
  void refreshAfterMeetingListReady(const std::vector<std::shared_ptr<JPMeetingItemAdapter>>& items) override;
  void onListMeetingFailed(int32_t result) override;
  void startLoadingAnimation() override;
  void onSelectMeetingListTabView() override;
  int64_t getSelectedMeetingNumber(const appkit::View* row) const override;
  int64_t getFirstMeetingNumberOnUpcomingList() const override;
  void updateIncomingMeetingStatusOnList(int64_t activeMeetingNumber, int32_t callStatus) override;
  void refreshAfterMeetingHistoryReady(const std::vector<std::shared_ptr<JMHistoryItemAdapter>>& items);

  // ---- Controls ----
  void onSwitchMeetingListType(int segment);
  void onRefreshMeetList();
  void onAlwaysUsePMI(const appkit::CheckBox& box);
  // Row actions, given the control used (a control of a row).
  void onStartMeeting(const appkit::View& sender);
  void onEditMeeting(const appkit::View& sender);
  void onDeleteMeeting(const appkit::View& sender);
  void onCopyURL(const appkit::View& sender);
  void onHistoryDelete(const appkit::View& sender);
  void onHistoryPlayRecording(const appkit::View& sender);
  void onHistoryPlayRecordingDropDown(const appkit::PopUpButton& sender);
  void onHistoryPlayAudioRecording(const appkit::View& sender);
  void onHistoryPlayAudioRecordingDropDown(const appkit::PopUpButton& sender);
  void onHistoryOpenRecording(const appkit::View& sender);
  void onHistoryOpenRecordingDropDown(const appkit::PopUpButton& sender);

  // The row texts of a meeting item (upcoming) and of a history entry.
  static JPMeetingListContent upcomingContent(const JPMeetingItemAdapter& item, const std::string& timeZone);
  static JPMeetingListContent historyContent(const JMHistoryItemAdapter& item, const std::string& timeZone);

  appkit::View& view() { return page_; }
  int selectedSegment() const { return segment_; }
  std::string selectedPage() const { return tabView_.selectedIdentifier(); }
  const std::vector<JPMeetingListContent>& upcomingList() const { return upcomingList_; }
  const std::vector<JPMeetingListContent>& historyList() const { return historyList_; }
  const std::vector<JPMeetingListContent>* displayingList() const { return displaying_ ? &*displaying_ : nullptr; }
  // The rows the list shows (the collection view's items).
  const std::vector<std::unique_ptr<JPMeetingListItemView>>& rows() const { return rows_; }
  appkit::Button& refreshButton() { return refreshButton_; }
  ProgressIndicatorNotRead& progressIndicator() { return progress_; }
  appkit::TextField& noItemsTitle() { return noItemsTitle_; }

 private:
  void showList(const std::vector<JPMeetingListContent>& list);
  void showNoMeetingsPrompt();
  void showNoRecordingsPrompt();
  void selectPage(const std::string& identifier);
  // Runs the update for each shown row 0.01 s later.
  void laterForRows(std::function<void(JPMeetingListItemView&)> update);
  void updateButtonsByCallStatus();
  void updateRowsRecordingPaths(const std::vector<std::shared_ptr<JMHistoryItemAdapter>>& items);
  size_t shownRowCount() const;
  std::vector<std::string> recordingPathsOf(const appkit::View& sender) const;
  void layOutRows();

  JPMeetingListHelper& helper_;
  std::vector<JPMeetingListContent> upcomingList_;
  std::vector<JPMeetingListContent> historyList_;
  std::optional<std::vector<JPMeetingListContent>> displaying_;
  int segment_ = kSegmentUpcoming;

  appkit::View page_;
  appkit::Button upcomingSegment_;
  appkit::Button recordedSegment_;
  appkit::Button refreshButton_;
  ProgressIndicatorNotRead progress_;
  appkit::TabView tabView_;
  appkit::View listPage_;
  appkit::View loadingPage_;
  appkit::View errorPage_;
  appkit::TextField errorText_;
  appkit::View noItemsPage_;
  appkit::ImageView noItemsImage_;
  appkit::TextField noItemsTitle_;
  appkit::TextField noItemsContent_;
  std::vector<std::unique_ptr<JPMeetingListItemView>> rows_;
  std::vector<platform::TimerHandle> pending_;
};
