// What the host's meeting window does with the room's screens beyond the meeting's video: a new
// screen order confirmed from a controller, the share instructions on the main television (unless
// the room keeps them off it), and a phone that joined by call-out.

#include "host/meeting_window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/conf_data/pt_data_protocol.h"

namespace host {

// The room has laid its own windows out on the new order already; views of a running meeting are
// handed over again, so the room attaches each to the television now at its position.
void MeetingWindow::handleAdjustScreenConfirm() {
  ++screenOrderConfirmations_;
  LOG_INFO_LINE << "[ViroDizazare meeting window] handleAdjustScreenConfirm: the room's screens have a new order";
  viewsFollowDisplays("handleAdjustScreenConfirm");
}

void MeetingWindow::showShareInstructionsOnScreens() {
  MeetingOverlay overlay = videoViews_.overlay();
  auto* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  // The room may keep the instructions off its television; the controller shows them still.
  const bool keptOffTelevision = data && shareInstruction_ != 0 && data->shouldHideShareInstructionFromTV();
  overlay.shareInstructions = keptOffTelevision ? MeetingOverlay::kNoInstructions : shareInstruction_;
  if (!data || data->isDirectPresentationCodeAllowedToShow()) {
    overlay.shareKey = getFormattedDirectPresentationCode().value_or("");
  }
  // The sharing page of the room's service, and the receiver's name phones list: the room's full
  // name (its name in the meeting is the short one).
  overlay.shareAddress = data ? data->getDovaShareURL().value_or("") : std::string();
  overlay.hdmiText = data ? data->getCustomHDMIText().value_or("") : std::string();
  const std::optional<std::string> fullName = data ? data->fullRoomName() : std::nullopt;
  const MeetingParticipant* room = model_.participant(MeetingModel::kRoomUserId);
  overlay.roomName = fullName && !fullName->empty() ? *fullName : room ? room->userName : std::string();
  LOG_INFO_LINE << "[ViroDizazare meeting window] share instructions "
                << (keptOffTelevision ? "kept off the television, as the room chose"
                    : shareInstruction_ == MeetingOverlay::kLaptopInstructions ? "for laptops shown"
                    : shareInstruction_ == MeetingOverlay::kPhoneInstructions ? "for phones shown"
                                                                              : "hidden");
  videoViews_.setOverlay(std::move(overlay));
  reportShareInstructionChange();
}

void MeetingWindow::reportShareInstructionChange() {
  if (shareInstruction_ == reportedShareInstruction_) return;
  reportedShareInstruction_ = shareInstruction_;
  if (JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyAirPlayBlackMagicInfoUpdated();
  }
}

void MeetingWindow::phoneJoined(const std::string& number) {
  const int32_t userId = model_.joinByPhone(number);
  if (userId == 0) return;
  // The room hears of the new participant like of any other and shows its own notice of it.
  LOG_INFO_LINE << "[ViroDizazare meeting window] a phone joined by call-out, user " << userId;
}

}  // namespace host
