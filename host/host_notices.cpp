#include "host/host_notices.h"

#include <algorithm>

#include "platform/appkit/application.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace host {

namespace {

// A feedback text is cut to this many bytes, as the conference window's text box allows.
constexpr size_t kFeedbackMaxBytes = 2000;
// A contact's messaging id in a notice.
constexpr size_t kJidMaxBytes = 1000;

// The text cut to at most max bytes, never inside a UTF-8 character.
std::string cutText(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::span<const HostNotice> hostNotices() {
  static const HostNotice notices[] = {
      {"openSettings", kNoti_ConfNotifyPTOpenSetting, "the settings button of the meeting window (value: the tab)"},
      {"openRecordSettings", kNoti_OpenRecord_Setting, "the recording settings link of the meeting window"},
      {"sendFeedback", kNoti_ConfNotifyPTSendFeedback, "the feedback sent from the meeting window (text)"},
      {"startLogin", kNoti_ConfStartLoginWindow, "the sign-in link of the meeting window"},
      {"showUpdate", kNoti_ConfNotifyUpdateWindow, "the meeting window's offer to update the room"},
      {"forceQuit", kNoti_ConfRequestPTForceQuitting, "the meeting window's quit, which quits the host"},
      {"dockClick", kNoti_PTDockClick2ReopenWindows, "a click on the host's icon in the dock"},
      {"applicationActivated", kNoti_ActiveConferenceDueToPTActivated, "the host application came to the front"},
      {"applicationResignsActive", kNoti_DovaApplicationWillResignActive, "another application came to the front"},
      {"activateMainWindow", kActivateMainVideoWindow, "the host brings the main television's window to the front"},
      {"askConferenceStatus", kNoti_MBRequestPTConfStatus, "the host asks whether the room can join a meeting now"},
      {"systemPowerOff", kWorkspaceWillPowerOffNotification, "the computer is about to power off"},
      {"friendRequestRemoved", kFriendRequestRemoveNotification, "a contact's friend request went away"},
      {"closeInvite", kNoti_Conf_Close_Invite, "the invite dialog of the meeting window was closed"},
  };
  return notices;
}

bool postHostNotice(const engine::sim::ScenarioEvent& event) {
  const auto all = hostNotices();
  const auto it = std::find_if(all.begin(), all.end(),
                               [&](const HostNotice& n) { return event.notice == n.scenarioName; });
  if (it == all.end()) {
    LOG_WARNING_LINE << "[ViroDizazare] unknown host notice refused, length = " << event.notice.size();
    return false;
  }
  platform::Dictionary info;
  const std::string name = it->scenarioName;
  if (name == "openSettings") {
    // The tab as asked: the settings window itself answers an index it has no tab for.
    info[kParam_ConfNotifyPTOpenSetting] = platform::Value(event.value);
  } else if (name == "sendFeedback") {
    info[kParam_ConfNotifyPTSendFeedback] = platform::Value(cutText(event.text, kFeedbackMaxBytes));  } else if (name == "friendRequestRemoved") {
    // The contact whose request went away, by its messaging id, as the host's contact window names it.
    info["JID"] = platform::Value(cutText(event.text, kJidMaxBytes));
  }
  if (name == "applicationActivated" || name == "dockClick") {
    // A person brought the application to the front, or clicked its dock icon: it is the active one,
    // and a hidden application shows its windows again.
    appkit::Application::shared().setActive(true);
  }
  if (name == "applicationResignsActive" || name == "activateMainWindow") {
    // Another application has the front (the host's own, when it is the one bringing the television
    // forward): the room's application is no longer active until the television activates it again.
    appkit::Application::shared().setActive(false);
  }
  LOG_INFO_LINE << "[ViroDizazare] host notice " << name << ": " << it->notification;
  platform::NotificationCenter::defaultCenter().post(it->notification, nullptr, std::move(info));
  return true;
}

}  // namespace host
