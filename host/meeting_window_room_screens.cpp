// What the host's meeting window does with the room's screens beyond the meeting's video: a new
// screen order confirmed from a controller, the share instructions on the main television, and the
// notice of a phone that joined.

#include <chrono>

#include "host/meeting_window.h"
#include "platform/commonkit/logging.h"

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
  overlay.shareKey = getFormattedDirectPresentationCode().value_or("");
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
  LOG_INFO_LINE << "[ViroDizazare meeting window] a phone joined by call-out, user " << userId;
  showNotice(model_.participant(userId)->userName + " joined by phone");
}

void MeetingWindow::showNotice(const std::string& text) {
  MeetingOverlay overlay = videoViews_.overlay();
  overlay.notice = text;
  videoViews_.setOverlay(std::move(overlay));
  noticeTimer_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(kNoticeSeconds), [this] {
    MeetingOverlay cleared = videoViews_.overlay();
    cleared.notice.clear();
    videoViews_.setOverlay(std::move(cleared));
  });
}

}  // namespace host
