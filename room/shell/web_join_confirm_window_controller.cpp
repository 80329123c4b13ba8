/*
 * Puts the question about a web-launched meeting to the user and passes the answer, with the
 * meeting item held at that moment, to the shell host. The caller sets the item and then calls
 * showWindow, which words the question by the room's current state. Both buttons lead to answer,
 * which hides the window and reports to the host; the window and its views stay for the next
 * request.
 */
#include "room/shell/shell_texts.h"
#include "room/shell/web_join_confirm_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/shell/shell_host.h"
#include "room/shell/shell_windows.h"

namespace {

using appkit::Rect;

using room::shell::localized;

}  // namespace

JPWebJoinConfirmWindowController::JPWebJoinConfirmWindowController(room::JRShellHost& host)
    : host_(host),
      imageView_("imageView", Rect::make(20, 74, 48, 48)),
      messageText_("messageText", Rect::make(84, 66, 316, 64)),
      okButton_("okButton", Rect::make(300, 16, 100, 32)),
      cancelButton_("cancelButton", Rect::make(190, 16, 100, 32)) {
  messageText_.setFont(appkit::Font::system(14));
  messageText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  okButton_.setTitle(localized("WEB_JOIN_CONFIRM_OK", "Join"));
  cancelButton_.setTitle(localized("WEB_JOIN_CONFIRM_CANCEL", "Cancel"));
  // Capturing this is sound as long as the button, a member, does not outlive the controller.
  okButton_.setAction([this](appkit::Button&) { onYES(); });
  cancelButton_.setAction([this](appkit::Button&) { onNO(); });
}

JPWebJoinConfirmWindowController::~JPWebJoinConfirmWindowController() = default;

std::unique_ptr<appkit::Window> JPWebJoinConfirmWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>("WebJoinConfirmWindow", Rect::make(0, 0, 420, 150));
  for (appkit::View* view :
       std::initializer_list<appkit::View*>{&imageView_, &messageText_, &cancelButton_, &okButton_}) {
    // The views are members of this controller, which owns them; the window is only lent their
    // addresses.
    window->contentView().addSubview(view);
  }
  return window;
}

void JPWebJoinConfirmWindowController::windowDidLoad() {
  // It waits for a person's answer: it stands at the level of the windows a person opens (the About
  // box), the newest of them in front, so neither hides it, nor does a full-screen alert's dimming.
  window()->setLevel(JPPTUtilHelper::sharedHelper()->getFloatingPopUpMenuLevel());
  room::shell::placeAtHalfScreenDifference(*window());
  imageView_.setImage(appkit::Image::named("warningIcon"));
}

// The text is chosen on each call, not at load, because the window is reused and the room may have
// entered or left a meeting since the last request.
void JPWebJoinConfirmWindowController::showWindow() {
  LOG_INFO_LINE << "[JPWebJoinConfirmWindowController showWindow:], meetingNumber = "
                << (meetingItem_ ? meetingItem_->getMeetingNumber() : 0);
  // The question says what joining does now: only a meeting in progress is ended by it.
  messageText_.setText(host_.isInMeeting()
                           ? localized("WEB_JOIN_CONFIRM_MESSAGE",
                                       "Joining this meeting will end the current one. Do you want to join it?")
                           : localized("WEB_JOIN_CONFIRM_IDLE_MESSAGE", "Do you want to join this meeting?"));
  appkit::WindowController::showWindow();
}

void JPWebJoinConfirmWindowController::answer(bool join) {
  LOG_INFO_LINE << "[JPWebJoinConfirmWindowController " << (join ? "onYES:" : "onNO:") << "]";
  // onYES and onNO are public and may run before a window was loaded, hence the check. Hiding
  // comes first, so the question is gone before the host acts on the answer.
  if (isWindowLoaded()) window()->orderOut();
  // The item may be null if none was set, and it is kept after the answer until setMeetingItem
  // replaces it or cleanUp drops it.
  host_.webJoinConfirm(meetingItem_, join);
}

void JPWebJoinConfirmWindowController::onYES() { answer(true); }

void JPWebJoinConfirmWindowController::onNO() { answer(false); }

void JPWebJoinConfirmWindowController::cleanUp() {
  close();
  // This gives up the controller's share only; a host that kept the pointer from an answer still
  // has a valid item.
  meetingItem_.reset();
}
