/*
 * Asks for confirmation before a meeting-list entry is deleted, then passes the answer on. A
 * request stores the entry's number and kind, refreshes the question, shows the window and only
 * then places it over the main window. Delete reads the stored pair to choose which callback of
 * the actions object gets the number, while Cancel just closes. One window serves successive
 * requests, so the stored pair always describes the latest one.
 */
#include "room/shell/meeting_item_deleting_confirm.h"

#include <algorithm>

#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/shell/meeting_list_protocols.h"
#include "room/shell/shell_host.h"
#include "room/shell/shell_windows.h"

namespace {

using appkit::Rect;

constexpr double kWidth = 420;
constexpr double kHeight = 150;
// How far the window stays from the screen's right edge, from the left of the desktop and above the
// screen's bottom.
constexpr double kRightMargin = 10;
constexpr double kLeftMinimum = 10;
constexpr double kBottomMargin = 100;

}  // namespace

JMMeetingItemDeletingConfirm::JMMeetingItemDeletingConfirm(room::JRShellHost& host,
                                                           JPMeetingListUserActionProtocol& actions)
    : host_(host),
      actions_(actions),
      infoText_("infoText", Rect::make(84, 66, 316, 64)),
      warningImage_("warningImage", Rect::make(20, 74, 48, 48)),
      deleteButton_("deleteButton", Rect::make(300, 16, 100, 32)),
      cancelButton_("cancelButton", Rect::make(190, 16, 100, 32)) {
  infoText_.setFont(appkit::Font::system(14));
  infoText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  deleteButton_.setTitle(JPBundleHelper::sharedInstance()->localizedString("PT_DELETE", "Delete"));
  cancelButton_.setTitle(JPBundleHelper::sharedInstance()->localizedString("PT_CANCEL", "Cancel"));
  deleteButton_.setAction([this](appkit::Button&) { onDelete(); });
  cancelButton_.setAction([this](appkit::Button&) { onCancel(); });
}

JMMeetingItemDeletingConfirm::~JMMeetingItemDeletingConfirm() = default;

std::unique_ptr<appkit::Window> JMMeetingItemDeletingConfirm::loadWindow() {
  auto window = std::make_unique<appkit::Window>("JMMeetingItemDeletingConfirm", Rect::make(0, 0, kWidth, kHeight));
  // The window receives pointers to controls that are members of this controller, so they keep
  // their state outside the window.
  for (appkit::View* view : std::initializer_list<appkit::View*>{&infoText_, &warningImage_, &deleteButton_,
                                                                 &cancelButton_}) {
    window->contentView().addSubview(view);
  }
  return window;
}

void JMMeetingItemDeletingConfirm::windowDidLoad() {
  window()->setLevel(kWindowLevel);
  updateInfoText();
  warningImage_.setImage(appkit::Image::named("warningIcon"));
}

void JMMeetingItemDeletingConfirm::showDeletingConfirmWindow(int64_t number, bool isMeetingList) {
  LOG_INFO_LINE << "[JMMeetingItemDeletingConfirm showDeletingConfirmWindow:type:], number = " << number
                << ", isMeetingList = " << (isMeetingList ? 1 : 0);
  // Both fields are set before the text is refreshed and the window shown, because the question
  // and the Delete button depend on them.
  isMeetingList_ = isMeetingList;
  itemNumber_ = number;
  // Loading also sets the text, but a reused window does not load again, so without this call it
  // would keep the previous question.
  updateInfoText();
  showWindow();
  // Must follow showWindow(): on the first request there is no loaded window before it, and the
  // placement would return early.
  adjustWindowLocation();
}

void JMMeetingItemDeletingConfirm::updateInfoText() {
  const JPBundleHelper* texts = JPBundleHelper::sharedInstance();
  infoString_ = isMeetingList_
                    ? texts->localizedString("PT_DELETE_MEETING_LIST_ITEM", "Do you want to delete this meeting?")
                    : texts->localizedString("PT_DELETE_MEETING_HISTORY_ITEM",
                                             "Do you want to delete this recorded file?");
  infoText_.setText(infoString_);
}

void JMMeetingItemDeletingConfirm::onDelete() {
  LOG_INFO_LINE << "[JMMeetingItemDeletingConfirm onDelete:], number = " << itemNumber_;
  // The number is a meeting number or a history id depending on the flag, so the two must change
  // together.
  if (isMeetingList_) {
    actions_.onDeleteMeeting(itemNumber_);
  } else {
    actions_.onDeleteHistory(itemNumber_);
  }
  close();
}

void JMMeetingItemDeletingConfirm::adjustWindowLocation() {
  // Without a main window to centre on, the current position is kept.
  if (!host_.isMainWindowAvailable() || !isWindowLoaded()) return;
  const Rect main = host_.mainWindowFrame();
  appkit::Window* w = window();
  const Rect own = w->frame();
  const Rect screen = room::shell::screenFrameOf(own);
  double x = main.x() + main.width() / 2 - own.width() / 2;
  // With a screen ending at x = 1440 and a main window centred at 1300, x starts at 1090; the
  // right edge, 1510, passes 1430, so x becomes 1010.
  if (x + own.width() > screen.maxX() - kRightMargin) x = screen.maxX() - kRightMargin - own.width();
  // Applied after the right-hand limit, so the left minimum wins when both cannot hold.
  x = std::max(x, kLeftMinimum);
  // A main window at y = 0 and 200 high gives 25, which is raised to 100 on a screen starting at
  // 0.
  const double y = std::max(main.y() + main.height() / 2 - own.height() / 2, screen.y() + kBottomMargin);
  w->setFrame(Rect{{x, y}, own.size});
  LOG_INFO_LINE << "[JMMeetingItemDeletingConfirm adjustWindowLocation], main = " << appkit::toString(main)
                << ", screen = " << appkit::toString(screen) << ", frame = " << appkit::toString(w->frame());
}
