/*
 * Answers the signage manager's questions about the room and carries its requests out to the
 * room's objects. createManager hands the manager this object as its host and the player link to
 * drive; after that each answer is looked up at the moment of the call, through the context, the
 * shared engine adapters or the platform. A source that is missing gives false, zero, an empty
 * value or no action. The one thing remembered between calls is when a person's window was last
 * seen open, which ties isJRIdleNow and idleInterval together. releaseManager has to run before
 * this object goes, because the room's event lists hold a plain pointer to the manager.
 */
#include "room/module/hub/room_signage_assembler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/appkit/application.h"
#include "platform/appkit/screen.h"
#include "platform/foundation/check.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/workspace.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/devices/media_event_hub.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_time.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/room_event_lists.h"
#include "room/operations/digital_signage_player_link.h"
#include "room/operations/operations_objects.h"
#include "room/screens/room_util_helper.h"

namespace {

JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

// Uptime, not wall time: idleInterval subtracts two of these readings, and setting the system's
// date in between must not change the result.
double uptimeSeconds() { return std::chrono::duration<double>(platform::clock().uptime()).count(); }

// The cast drops the fraction of a second: 10.9 s after the epoch gives 10.
int64_t epochSeconds(platform::WallTime t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

JMRoomSignageAssembler::JMRoomSignageAssembler(JMRoomSignageContext& context,
                                               std::unique_ptr<JRDigitalSignagePlayerLink> player)
    : context_(context), player_(std::move(player)) {
  // createManager dereferences the link without a test, so a null one has to be caught here.
  ROOM_CHECK(player_ != nullptr);
}

// Defined here because the header only forward-declares the manager and the link, and unique_ptr
// needs the full types to delete them. Members go in reverse order of declaration, so the manager
// is destroyed before the link it refers to.
JMRoomSignageAssembler::~JMRoomSignageAssembler() = default;

void JMRoomSignageAssembler::createManager() {
  // The manager gets references to this object and to the link, so both must stay in place for as
  // long as it lives.
  room::hub::makeOnce(manager_, *this, *player_);
  context_.roomEvents().add(JMRoomMember::digitalSignageManager, manager_.get());
}

void JMRoomSignageAssembler::releaseManager() {
  // Taken out while manager_ still holds the pointer: after the reset, get() would be null and the
  // lists would keep a dangling entry.
  context_.roomEvents().remove(manager_.get());
  manager_.reset();
}

// No profile and a profile without this option both come back as nullopt, so the caller cannot
// tell them apart. The same holds for the playlist and the schedule list.
std::optional<std::string> JMRoomSignageAssembler::digitalSignageOptionSettings() const {
  return userProfile() ? userProfile()->getDigitalSignageOptionSettings() : std::nullopt;
}

std::optional<std::string> JMRoomSignageAssembler::digitalSignageOptionPlaylist() const {
  return userProfile() ? userProfile()->getDigitalSignageOptionPlaylist() : std::nullopt;
}

std::optional<std::string> JMRoomSignageAssembler::digitalSignageOptionSchedulelist() const {
  return userProfile() ? userProfile()->getDigitalSignageOptionSchedulelist() : std::nullopt;
}

bool JMRoomSignageAssembler::isJRDigitalSignageOnly() const { return context_.isJRDigitalSignageOnly(); }

// A window a person opened keeps the room from being idle: signage would cover it, listed as open and
// key while nobody can see it.
bool JMRoomSignageAssembler::isJRIdleNow() const {
  // Asked first, and not only for the answer: the call also records the time that idleInterval
  // later counts from.
  if (personWindowOpen()) return false;
  return context_.roomIdleStatusHelper() && context_.roomIdleStatusHelper()->isJRIdleNow();
}

// The helper's idle time, capped by the time since a person's window was last seen open. With 600
// s idle, a window last seen at uptime 1000 and the uptime now 1045, the answer is min(600, 45) =
// 45. A negative personWindowSeen_ means no window has been seen yet, and the helper's value
// stands uncapped.
double JMRoomSignageAssembler::idleInterval() {
  const double idle = context_.roomIdleStatusHelper() ? context_.roomIdleStatusHelper()->getJRIdleInterval() : 0;
  // Must come before the next line, since this call may move personWindowSeen_.
  if (personWindowOpen()) return 0;
  return personWindowSeen_ < 0 ? idle : std::min(idle, uptimeSeconds() - personWindowSeen_);
}

bool JMRoomSignageAssembler::personWindowOpen() const {
  // A closed window leaves the old time in place, as idleInterval still needs it after the close.
  if (!context_.isShowingPersonWindow()) return false;
  personWindowSeen_ = uptimeSeconds();
  return true;
}

// Without the helper the room counts as within its hours, so a missing schedule does not report it
// as closed.
bool JMRoomSignageAssembler::isOutOfScheduledOperationTime() const {
  return context_.operationTimeHelper() && context_.operationTimeHelper()->isOutOfScheduledOperationTime();
}

bool JMRoomSignageAssembler::isShowingSharingInstructionOnJR() const {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common && common->isShowingSharingInstructionOnJR();
}

bool JMRoomSignageAssembler::isShowingAudioDiagTestUI() const {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  return media && media->isShowingAudioDiagTestUI();
}

bool JMRoomSignageAssembler::isManualTestMicrophone() const {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  return media && media->isManualTestMicrophone();
}

bool JMRoomSignageAssembler::isShowingNetworkDiagnostic() const { return context_.isShowingNetworkDiagnostic(); }

// A person hid the room's application (its menu's hide item): signage does not play over it.
bool JMRoomSignageAssembler::isApplicationHidden() const { return appkit::Application::shared().isHidden(); }

// Start and end as epoch seconds, in the calendar's own order; overlapping meetings are not
// merged. An empty list can mean no calendar as well as no meetings.
std::vector<std::pair<int64_t, int64_t>> JMRoomSignageAssembler::calendarMeetingTimes() const {
  std::vector<std::pair<int64_t, int64_t>> times;
  JMCalendarUtilHelper* calendars = context_.calendarUtilHelper();
  JMCalendarEngine* engine = calendars ? calendars->calendarEngine() : nullptr;
  if (!engine || !engine->calenderList()) return times;
  for (const auto& item : *engine->calenderList()) {
    if (!item) continue;
    const auto start = item->getStartDate();
    const auto end = item->getEndDate();
    // An item lacking either date has no usable span and is left out.
    if (start && end) times.emplace_back(epochSeconds(*start), epochSeconds(*end));
  }
  return times;
}

std::optional<int64_t> JMRoomSignageAssembler::roomTimeFromLocalText(const std::string& text) const {
  room::meetings::LocalTime local;
  char tail = 0;
  // The trailing %c detects extra text. "2024-03-05 09:30:00" fills six fields and passes; a "Z"
  // at the end makes seven and "2024-03-05 09:30" gives only five, so both are refused. The widths
  // are upper limits, so "9:30:00" is read as well.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.year, &local.month, &local.day, &local.hour,
                  &local.minute, &local.second, &tail) != 6) {
    return std::nullopt;
  }
  // The tests below zero are needed because %2d accepts a sign: an hour written "-1" is read as
  // minus one.
  if (local.hour > 23 || local.minute > 59 || local.second > 59 || local.hour < 0 || local.minute < 0 ||
      local.second < 0) {
    return std::nullopt;
  }
  return room::meetings::fromRoomLocalTime(local);
}

JMRoomSignageAssembler::LocalClock JMRoomSignageAssembler::roomLocalClock(int64_t seconds) const {
  const room::meetings::LocalTime local = room::meetings::roomLocalTime(seconds);
  LocalClock out;
  // 1970-01-01 was a Thursday (weekday 5 when Sunday is 1).
  const int64_t days = (room::meetings::startOfRoomDay(seconds) + room::meetings::roomZoneOffset(seconds)) / 86400;
  // Shifts the day count so that Sunday is 1. Day 0 gives 4 + 1 = 5, and day 3 gives 7 % 7 + 1 =
  // 1. The remainder of a negative number is negative in C++, hence the second +7 and % 7: day -5
  // gives -1, then 6, then 7, a Saturday.
  out.weekday = static_cast<int32_t>(((days + 4) % 7 + 7) % 7) + 1;
  out.hour = local.hour;
  out.minute = local.minute;
  out.second = local.second;
  return out;
}

int32_t JMRoomSignageAssembler::getCountOfCurrentScreens() const {
  return JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens();
}

std::vector<room::operations::JRDigitalSignageHost::Display> JMRoomSignageAssembler::currentDisplays() const {
  std::vector<Display> out;
  for (const auto& screen : appkit::Screen::screens()) {
    const appkit::Rect& f = screen.frame();
    // The numbers are copied out, so the list is a snapshot that does not follow later changes to
    // the displays.
    out.push_back({screen.number(), f.origin.x, f.origin.y, f.size.width, f.size.height});
  }
  return out;
}

int32_t JMRoomSignageAssembler::getMainVideoScreenGeographicalPos() const {
  return JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreenGeographicalPos();
}

// This and the three screen saver calls below go through the controller link; without a link the
// request is dropped, not kept for later.
void JMRoomSignageAssembler::dismissScreenSaver() {
  if (auto* link = context_.remoteControlHelper()) link->dismissScreenSaver();
}

void JMRoomSignageAssembler::disableScreenSaver() {
  if (auto* link = context_.remoteControlHelper()) link->disableScreenSaver();
}

void JMRoomSignageAssembler::enableScreenSaver() {
  if (auto* link = context_.remoteControlHelper()) link->enableScreenSaver();
}

void JMRoomSignageAssembler::notifyScreenSaverAction(bool started) {
  if (auto* link = context_.remoteControlHelper()) link->notifyScreenSaverAction(started);
}

std::string JMRoomSignageAssembler::getDisplayingRoomName() const { return context_.getDisplayingRoomName(); }

std::string JMRoomSignageAssembler::getDisplayingSharingCode() const { return context_.getDisplayingSharingCode(); }

std::string JMRoomSignageAssembler::getDigitalSignageJak() const {
  JPPTAppHelperAdapter* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!adapter) return "";
  const auto jak = adapter->getDigitalSignageJak();
  // c_str() points into the local jak, so the text is copied into a string of its own before jak
  // goes.
  return jak ? std::string(jak->c_str()) : std::string();
}

std::string JMRoomSignageAssembler::serviceAddress() const {
  JPPTAppHelperAdapter* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return adapter ? adapter->getDovaDomain().value_or("") : "";
}

// With no adapter no download starts and the answer is empty.
std::string JMRoomSignageAssembler::downloadDigitalSignage(const std::string& url, const std::string& localPath) {
  JPPTAppHelperAdapter* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return adapter ? adapter->downloadDigitalSignage(url, localPath, true, true) : std::string();
}

void JMRoomSignageAssembler::cancelDownloadDigitalSignage(const std::string& requestID) {
  if (JPPTAppHelperAdapter* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance())
    adapter->cancelDownloadDigitalSignage(requestID);
}

std::string JMRoomSignageAssembler::signagePlayerExecutable() const {
  // The player is an app bundle within the private frameworks folder; the result is the path of
  // the program inside that bundle, not of the bundle.
  return platform::Workspace::bundleExecutable(platform::Workspace::privateFrameworksPath() +
                                               "/ZeduzadRoomsDigitalSignage.app");
}
