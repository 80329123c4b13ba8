// What the host's meeting window does with the room's screens beyond the meeting's video: a new
// screen order confirmed from a controller, the share instructions on the main television, and a
// phone that joined by call-out.

#include "host/meeting_window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/conf_data/pt_data_protocol.h"

namespace host {

// The room has laid its own windows out on the new order already; views of a running meeting are
// handed over again, so the room attaches each to the television now at its position.
void MeetingWindow::handleAdjustScreenConfirm() {
  ++screenOrderConfirmations_;
  LOG_INFO_LINE << "[ViroDizazare meeting window] handleAdjustScreenConfirm: the room's screens have a new order"
                << (videoViews_.posted() ? ", the meeting's views follow it" : "");
  if (videoViews_.posted()) videoViews_.post();
}

void MeetingWindow::showShareInstructionsOnScreens() {
  MeetingOverlay overlay = videoViews_.overlay();
  overlay.shareInstructions = shareInstruction_;
  auto* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  if (!data || data->isDirectPresentationCodeAllowedToShow()) {
    overlay.shareKey = getFormattedDirectPresentationCode().value_or("");
  }
  const MeetingParticipant* room = model_.participant(MeetingModel::kRoomUserId);
  overlay.roomName = room ? room->userName : std::string();
  LOG_INFO_LINE << "[ViroDizazare meeting window] share instructions "
                << (shareInstruction_ == MeetingOverlay::kLaptopInstructions ? "for laptops shown"
                    : shareInstruction_ == MeetingOverlay::kPhoneInstructions ? "for phones shown"
                                                                              : "hidden");
  videoViews_.setOverlay(std::move(overlay));
}

void MeetingWindow::phoneJoined(const std::string& number) {
  const int32_t userId = model_.joinByPhone(number);
  if (userId == 0) return;
  // The room hears of the new participant like of any other and shows its own notice of it.
  LOG_INFO_LINE << "[ViroDizazare meeting window] a phone joined by call-out, user " << userId;
}

}  // namespace host
