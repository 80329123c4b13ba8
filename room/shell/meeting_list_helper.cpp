/*
 * Stands between the engine and the meeting list window. Engine notifications arrive through
 * observers keyed by this object, and the handlers for listed, updated and deleted meetings read
 * the list again from the engine and hand it to the window. In the other direction the window asks
 * about its rows: a row view is turned into a number by the window and the number into an item by
 * the engine. User actions are forwarded to the action object, which exists until cleanup. The
 * window is not owned, so each use fetches it through meetingListController and copes with null.
 */
#include "room/shell/meeting_list_helper.h"

#include <utility>

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/history_item_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/objects/history_participant_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/meeting_item_deleting_confirm.h"
#include "room/shell/meeting_list_action_imp.h"
#include "room/shell/shell_engine_access.h"
#include "room/shell/shell_host.h"

namespace {

using room::shell::meetings;

// A recurring meeting without a fixed time.
constexpr int32_t kRecurringScheduleType = 3;

}  // namespace

JPMeetingListHelper::JPMeetingListHelper(room::JRShellHost& host, room::JRDesktopWorkspace& desktop) : host_(host) {
  // The observers below are registered under this pointer, which is also the key that lets cleanup
  // remove them with one call.
  LOG_INFO_LINE << "[JPMeetingListHelper init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_PT_List_Meeting, [this](const platform::Notification& n) { onListMeeting(n); });
  // The list window reads the history itself when it asks for it; the ready notification is logged.
  center.addObserver(this, kNoti_PT_List_History, [this](const platform::Notification&) { onListHistory(); });
  center.addObserver(this, kNoti_PT_Update_Meeting,
                     [this](const platform::Notification& n) { onUpdateOrDeleteMeeting("onUpdateMeeting", n); });
  // Updates and deletions share a handler; the name passed along is used in the log line alone.
  center.addObserver(this, kNoti_PT_Delete_Meeting,
                     [this](const platform::Notification& n) { onUpdateOrDeleteMeeting("onDeleteMeeting", n); });
  actions_ = std::make_unique<JPMeetingListActionImp>(host, desktop);
  deleteConfirm_ = std::make_unique<JMMeetingItemDeletingConfirm>(host, *this);
}

JPMeetingListHelper::~JPMeetingListHelper() { cleanup(); }

void JPMeetingListHelper::cleanup() {
  // The owner may call cleanup before the destructor does; the flag turns the second call into
  // nothing.
  if (std::exchange(cleanedUp_, true)) return;
  LOG_INFO_LINE << "[JPMeetingListHelper cleanup]";
  // The callback is moved out before it runs, so it cannot run twice even if it leads back here.
  // It comes first because the window's destructor still calls the helper, which must have its
  // controller pointer and objects intact.
  if (std::function<void()> going = std::exchange(onGoing_, nullptr)) going();
  // Observers go before the objects below, so no later engine event reaches a helper that is half
  // taken down.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (actions_) {
    actions_->cleanup();
    actions_.reset();
  }
  if (deleteConfirm_) {
    deleteConfirm_->cleanup();
    deleteConfirm_.reset();
  }
  // Not owned, so the pointer is merely forgotten.
  listController_ = nullptr;
}

JMMeetingListControlProtocol* JPMeetingListHelper::meetingListController() const {
  // The host is asked at each call, not when the window registers, so a registered window drops
  // out of reach while the main window is unavailable and comes back without registering again.
  return host_.isMainWindowAvailable() ? listController_ : nullptr;
}

std::vector<std::shared_ptr<JPMeetingItemAdapter>> JPMeetingListHelper::getMeetingListArray() const {
  std::vector<std::shared_ptr<JPMeetingItemAdapter>> items;
  auto* m = meetings();
  // Without the engine the count is zero, so the loop never touches the null pointer. Items are
  // passed on as the engine gives them, and the window checks them for null.
  const int32_t count = m ? m->getMeetingCount() : 0;
  for (int32_t i = 0; i < count; ++i) items.push_back(m->getMeetingItemByIndex(i));
  return items;
}

std::vector<std::shared_ptr<JMHistoryItemAdapter>> JPMeetingListHelper::getMeetingHistoryArray() const {
  std::vector<std::shared_ptr<JMHistoryItemAdapter>> items;
  auto* m = meetings();
  const int32_t count = m ? m->getHistoryCount() : 0;
  LOG_INFO_LINE << "[JPMeetingListHelper getMeetingHistoryArray], count = " << count;
  for (int32_t i = 0; i < count; ++i) items.push_back(m->getHistoryAtIndex(i));
  return items;
}

void JPMeetingListHelper::onListHistory() const {
  LOG_INFO_LINE << "[JPMeetingListHelper onListHistory]";
  for (const auto& item : getMeetingHistoryArray()) {
    if (!item) continue;
    // The count is 64 bits wide while the engine takes a 32-bit index, hence the cast in the loop.
    const int64_t count = item->getParticipantCount();
    LOG_INFO_LINE << "[JPMeetingListHelper onListHistory] meeting = " << item->getMeetingNumber()
                  << ", topic = " << item->getMeetingTopic().value_or("") << ", participants = " << count;
    for (int64_t i = 0; i < count; ++i) {
      const auto person = item->getParticipantAtIndex(static_cast<uint32_t>(i));
      if (!person) continue;
      LOG_INFO_LINE << "[JPMeetingListHelper onListHistory] participant = " << person->displayName.value_or("")
                    << ", snsType = " << person->snsType;
    }
  }
}

void JPMeetingListHelper::refreshMeetingList() {
  if (auto* m = meetings()) m->listMeetingUpcoming();
}

void JPMeetingListHelper::check4MeetingUpdate() {
  if (auto* m = meetings()) m->checkIfNeedToListUpcomingMeeting();
}

bool JPMeetingListHelper::isLoadingMeetingList() const {
  auto* m = meetings();
  return m && m->isLoadingMeetingList();
}

std::shared_ptr<JMHistoryItemAdapter> JPMeetingListHelper::getHistoryInfoByNumber(int64_t historyID) const {
  auto* m = meetings();
  return m ? m->getHistoryByID(historyID) : nullptr;
}

std::optional<int64_t> JPMeetingListHelper::getActiveMeetingNumber() const {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  const std::optional<int64_t> number = facade ? facade->GetActiveMeetingNo() : std::nullopt;
  // A zero from the engine means no meeting. It is folded into the empty answer here, so callers
  // have one case to test.
  if (!number || *number == 0) return std::nullopt;
  return number;
}

bool JPMeetingListHelper::isInMeeting() const { return host_.isInMeeting(); }

// ---- Rows ----

std::shared_ptr<JPMeetingItemAdapter> JPMeetingListHelper::itemOfRow(const appkit::View* row, bool skipZero) const {
  JMMeetingListControlProtocol* list = meetingListController();
  if (!list) return nullptr;
  const int64_t number = list->getSelectedMeetingNumber(row);
  // With skipZero a row numbered 0 counts as having no meeting, and the engine is not asked.
  // Without it 0 is looked up like other numbers.
  if (skipZero && number == 0) return nullptr;
  auto* m = meetings();
  return m ? m->getMeetingItemByNO(number) : nullptr;
}

bool JPMeetingListHelper::isTodaysMeeting(const appkit::View* row) const {
  auto item = itemOfRow(row, true);
  return item && item->isTodayMeeting();
}

bool JPMeetingListHelper::isPersonalMeetingID(const appkit::View* row) const {
  auto item = itemOfRow(row, true);
  return item && item->isPersonalMeetingID();
}

bool JPMeetingListHelper::isWebinarMeetingID(const appkit::View* row) const {
  auto item = itemOfRow(row, true);
  return item && item->isWebinarMeeting();
}

bool JPMeetingListHelper::isRecurringMeeting(const appkit::View* row) const {
  // The one row question that lets the number 0 go through to the engine's lookup.
  auto item = itemOfRow(row, false);
  return item && item->getScheduleType() == kRecurringScheduleType;
}

bool JPMeetingListHelper::isFirstMeetingNumberOnUpcomingList(const appkit::View* row) const {
  JMMeetingListControlProtocol* list = meetingListController();
  if (!list) return false;
  const int64_t first = list->getFirstMeetingNumberOnUpcomingList();
  // The window answers 0 for an empty upcoming list. Without the first test a row whose number is
  // 0 would pass for the first meeting.
  return first != 0 && list->getSelectedMeetingNumber(row) == first;
}

// ---- Engine events ----

void JPMeetingListHelper::onListMeeting(const platform::Notification& notification) {
  // The notification carries just a result code, with 0 for success; the meetings themselves are
  // read from the engine afterwards. Other codes go to the window, which shows its error page.
  const auto result = static_cast<int32_t>(JPPTSinkEventHandler::parseNotify(notification).asInt());
  LOG_INFO_LINE << "[JPMeetingListHelper onListMeeting], result = " << result;
  JMMeetingListControlProtocol* list = meetingListController();
  if (!list) return;
  if (result == 0) {
    list->refreshAfterMeetingListReady(getMeetingListArray());
  } else {
    list->onListMeetingFailed(result);
  }
}

void JPMeetingListHelper::onUpdateOrDeleteMeeting(const char* what, const platform::Notification& notification) {
  const int64_t result = platform::valueFor(notification.userInfo, kParam_PT_Scheduler_Result).asInt();
  LOG_INFO_LINE << "[JPMeetingListHelper " << what << "], result = " << result;
  // The list is shown again whatever the result: a failed change leaves it as the engine has it.
  if (JMMeetingListControlProtocol* list = meetingListController())
    list->refreshAfterMeetingListReady(getMeetingListArray());
}

void JPMeetingListHelper::onCallStatusChanged(int32_t callStatus) {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // No engine and no active meeting both become 0 for the window.
  const int64_t active = facade ? facade->GetActiveMeetingNo().value_or(0) : 0;
  if (JMMeetingListControlProtocol* list = meetingListController()) {
    list->updateIncomingMeetingStatusOnList(active, callStatus);
  }
}

void JPMeetingListHelper::onSelectMeetingListTabView() {
  if (JMMeetingListControlProtocol* list = meetingListController()) list->onSelectMeetingListTabView();
}

void JPMeetingListHelper::showDeleteingItemConfirmWindow(int64_t number, bool isMeetingList) {
  // The confirmation is gone after cleanup, so a late request opens nothing.
  if (deleteConfirm_) deleteConfirm_->showDeletingConfirmWindow(number, isMeetingList);
}

void JPMeetingListHelper::closeDeleteingItemConfirmWindow() {
  if (deleteConfirm_) deleteConfirm_->closeConfirmWindow();
}

// ---- User actions ----

void JPMeetingListHelper::onStartMeeting(int64_t meetingNumber) {
  // The action object is gone after cleanup; a click that still arrives then is ignored, here and
  // in the actions below.
  if (actions_) actions_->onStartMeeting(meetingNumber);
}
void JPMeetingListHelper::onEditMeeting(int64_t meetingNumber) {
  if (actions_) actions_->onEditMeeting(meetingNumber);
}
void JPMeetingListHelper::onDeleteMeeting(int64_t meetingNumber) {
  if (actions_) actions_->onDeleteMeeting(meetingNumber);
  // The window goes to its loading page once the deletion is requested. The delete notification
  // later rebuilds the upcoming rows in onUpdateOrDeleteMeeting, whether the deletion succeeded or
  // failed.
  if (JMMeetingListControlProtocol* list = meetingListController()) list->startLoadingAnimation();
}
void JPMeetingListHelper::onCopyURL(int64_t meetingNumber) {
  if (actions_) actions_->onCopyURL(meetingNumber);
}
void JPMeetingListHelper::onDeleteHistory(int64_t historyID) {
  if (actions_) actions_->onDeleteHistory(historyID);
}
void JPMeetingListHelper::onPlayRecording(const std::string& path) {
  if (actions_) actions_->onPlayRecording(path);
}
void JPMeetingListHelper::onRevealRecording(const std::string& path) {
  if (actions_) actions_->onRevealRecording(path);
}
