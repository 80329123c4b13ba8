/*
 * Loads the touch window and switches which of its pages is in front. The window's load builds the
 * pages and brings the panel forward, so the panel and the overlay are null until then and null
 * again after cleanup. Each page sits in a slot, a pointer the window does not own; showView hides
 * the content's other subviews and unhides the slot it was asked for. The failure overlay is
 * outside the slots: it joins the content view only while a warning shows, and page switches leave
 * it alone. Host events are passed on to the panel.
 */
#include "room/screens/touch/touch_window_controller.h"

#include <utility>

#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/touch/touch_host.h"
#include "room/screens/touch/touch_panel.h"
#include "room/screens/touch/touch_warning.h"

// Opens a bracket that each use closes itself after the method's name.
#define TOUCH_LOG LOG_INFO_LINE << "[JMTouchWindowController "

namespace {

std::string describe(const appkit::Rect& r) {
  return "{{" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + "}, {" + std::to_string(r.width()) + ", " +
         std::to_string(r.height()) + "}}";
}

}  // namespace

// Starts at the window's content size; initWizardMainView then fits it to the real content bounds.
JMTouchWizardController::JMTouchWizardController()
    : view_("JMTouchWizardView",
            appkit::Rect::make(0, 0, JMTouchWindowController::kContentWidth, JMTouchWindowController::kContentHeight)) {
}

void JMTouchWizardController::cleanup() { LOG_INFO_LINE << "[JMTouchWizardController cleanup]"; }

JMTouchWindowController::JMTouchWindowController(JMTouchWindowHost& host)
    : host_(host) {
  TOUCH_LOG << "init]";
}

JMTouchWindowController::~JMTouchWindowController() { cleanup(); }

std::unique_ptr<appkit::Window> JMTouchWindowController::loadWindow() {
  auto window =
      std::make_unique<appkit::Window>("Touch window", appkit::Rect::make(0, 0, kContentWidth, kContentHeight));
  window->contentView().setBackgroundColor(appkit::Color::whiteColor());
  return window;
}

// The pages must be in their slots before showPTView, because showing an empty slot leaves the
// content with no page visible. The overlay is only created here, not added to the window.
void JMTouchWindowController::windowDidLoad() {
  TOUCH_LOG << "windowDidLoad]";
  initTouchWindow();
  initWizardMainView();
  initPTMainView();
  initWarningView();
  showPTView();
}

// showWindow only logs, so it is the window() call inside adjustTouchWindow that brings the load
// about. The load centres the window on the first screen and adjustTouchWindow then moves it to
// the touch screen, which is why ordering out comes last.
void JMTouchWindowController::showTouchWindow() {
  TOUCH_LOG << "showTouchWindow]";
  showWindow();
  adjustTouchWindow();
  if (appkit::Window* w = window()) w->orderOut();
}

void JMTouchWindowController::showWindow() { TOUCH_LOG << "showWindow]"; }

// Centres the content size on the first screen in the list. A 1920 x 1080 screen at the origin
// gives x = (1920 - 800) * 0.5 = 560 and y = (1080 - 480) * 0.5 = 300. With no screens the result
// is the zero rect, which initTouchWindow reads as "leave the frame alone".
appkit::Rect JMTouchWindowController::getTounchWindowRect() {
  const std::vector<appkit::Screen> screens = appkit::Screen::screens();
  if (screens.empty()) {
    TOUCH_LOG << "getTounchWindowRect], rect = " << describe(appkit::Rect{});
    return {};
  }
  const appkit::Rect& f = screens.front().frame();
  const appkit::Rect rect =
      appkit::Rect::make(f.x() + (f.width() - kContentWidth) * 0.5, f.y() + (f.height() - kContentHeight) * 0.5,
                         kContentWidth, kContentHeight);
  TOUCH_LOG << "getTounchWindowRect], rect = " << describe(rect);
  return rect;
}

void JMTouchWindowController::initTouchWindow() {
  TOUCH_LOG << "initTouchWindow]";
  const appkit::Rect rect = getTounchWindowRect();
  if (rect == appkit::Rect{}) return;
  window()->setFrame(rect);
}

// Keeps the window's current size and changes only its position. For an 800 x 480 window on a 1024
// x 768 screen whose origin is (1920, 0), x = 1920 + 112 = 2032 and y = 144.
void JMTouchWindowController::adjustTouchWindow() {
  appkit::Window* w = window();
  if (!w) return;
  const std::optional<appkit::Screen> screen = JMRoomUtilHelper::sharedUtilHelper()->getTouchWindowScreen();
  const appkit::Rect s = screen ? screen->frame() : appkit::Rect{};
  const appkit::Rect f = w->frame();
  w->setFrame(appkit::Rect::make(s.x() + (s.width() - f.width()) * 0.5, s.y() + (s.height() - f.height()) * 0.5,
                                 f.width(), f.height()));
  TOUCH_LOG << "adjustTouchWindow], frame = " << describe(w->frame());
}

void JMTouchWindowController::initWizardMainView() {
  TOUCH_LOG << "initWizardMainView]";
  wizardMainController_ = std::make_unique<JMTouchWizardController>();
  // The view is a member of its controller, so the slot's pointer is valid only as long as the
  // controller lives; cleanup empties the slot first for that reason.
  wizardMainController_->view().setFrame(window()->contentView().bounds());
  addWizardView(&wizardMainController_->view());
}

void JMTouchWindowController::initPTMainView() {
  TOUCH_LOG << "initPTMainView]";
  ptMainController_ = std::make_unique<JMPTMainViewController>(host_, this);
  ptMainController_->view().setFrame(window()->contentView().bounds());
  addPTView(&ptMainController_->view());
}

void JMTouchWindowController::initWarningView() {
  TOUCH_LOG << "initWarningView]";
  warningController_ = std::make_unique<JMPTWarningViewController>();
  warningController_->setWindowController(this);
}

// The index is recorded even when its slot is empty; in that case the other pages are still hidden
// and nothing is unhidden.
void JMTouchWindowController::showView(int index) {
  static constexpr const char* kNames[] = {"showView", "showWizardView", "showPTView", "showMeetingView",
                                           "showIdleView"};
  // The names follow the order of FrontView, so a new value needs its name at the same position.
  // An index outside 1 to 4 logs the plain "showView".
  TOUCH_LOG << (index > kFrontNone && index <= kFrontIdle ? kNames[index] : kNames[0]) << "]";
  frontViewType_ = index;
  hideOtherViews(index);
  if (appkit::View* view = getViewFromIndex(index)) view->setHidden(false);
}

appkit::View* JMTouchWindowController::getViewFromIndex(int index) const {
  TOUCH_LOG << "getViewFromIndex:], index = " << index;
  switch (index) {
    case kFrontWizard:
      return wizardView_;
    case kFrontPanel:
      return ptView_;
    case kFrontMeeting:
      return meetingView_;
    case kFrontIdle:
      return idleView_;
    default:
      return nullptr;
  }
}

// Changes only the hidden flags, so the subview list stays the same during the loop. An empty slot
// gives a null front, which matches no subview, and then everything but the overlay is hidden.
void JMTouchWindowController::hideOtherViews(int index) {
  TOUCH_LOG << "hideOtherViews:], index = " << index;
  if (!isWindowLoaded()) return;
  const appkit::View* front = getViewFromIndex(index);
  const appkit::View* overlay = warningController_ ? &warningController_->view() : nullptr;
  for (appkit::View* subview : window()->contentView().subviews()) {
    if (subview != front && subview != overlay) subview->setHidden(true);
  }
}

// Replaces whatever the slot held; a null view just empties it. The new view stays hidden until
// showView picks its slot.
void JMTouchWindowController::addSlotView(appkit::View*& slot, appkit::View* view) {
  removeSlotView(slot);
  slot = view;
  if (!view) return;
  window()->contentView().addSubview(view);
  view->setHidden(true);
}

// Takes the slot by reference so that the member itself becomes null. The view is detached, not
// deleted: it belongs to whoever supplied it.
void JMTouchWindowController::removeSlotView(appkit::View*& slot) {
  if (!slot) return;
  if (slot->superview()) slot->removeFromSuperview();
  slot = nullptr;
}

void JMTouchWindowController::addWizardView(appkit::View* view) {
  TOUCH_LOG << "addWizardView:]";
  addSlotView(wizardView_, view);
}

void JMTouchWindowController::addPTView(appkit::View* view) {
  TOUCH_LOG << "addPTView:]";
  addSlotView(ptView_, view);
}

void JMTouchWindowController::addMeetigView(appkit::View* view) {
  TOUCH_LOG << "addMeetigView:]";
  addSlotView(meetingView_, view);
  // The panel is told once the view is in the window, but before attachMeetingView brings it to
  // the front.
  if (ptMainController_) ptMainController_->onAttachMeetingController();
}

void JMTouchWindowController::removeWizardView() {
  TOUCH_LOG << "removeWizardView]";
  removeSlotView(wizardView_);
}

void JMTouchWindowController::removePTView() {
  TOUCH_LOG << "removePTView]";
  removeSlotView(ptView_);
}

void JMTouchWindowController::removeMeetingView() {
  TOUCH_LOG << "removeMeetingView]";
  removeSlotView(meetingView_);
}

void JMTouchWindowController::attachMeetingView(appkit::View* view) {
  TOUCH_LOG << "attachMeetingView]";
  addMeetigView(view);
  showMeetingView();
}

// The panel comes forward before the meeting view leaves, so the content is not left without a
// page. The panel hears of the detach last, when the slot is already empty.
void JMTouchWindowController::detachMeetingView() {
  TOUCH_LOG << "detachMeetingView]";
  showPTView();
  removeMeetingView();
  if (ptMainController_) ptMainController_->onDetachMeetingController();
}

void JMTouchWindowController::attachIdleView(appkit::View* view) {
  TOUCH_LOG << "attachIdleView]";
  // Unlike the other slots, a filled idle slot is not replaced: a second view is ignored until
  // detachIdleView.
  if (idleView_ || !view) return;
  idleView_ = view;
  window()->contentView().addSubview(view, appkit::View::Place::Above);
  showIdleView();
}

void JMTouchWindowController::detachIdleView() {
  TOUCH_LOG << "detachIdleView]";
  // Without this return, a detach with no idle view attached would bring the panel in front of a
  // running meeting.
  if (!idleView_) return;
  removeSlotView(idleView_);
  showPTView();
}

void JMTouchWindowController::onDovaBoxLoginFinshed() {
  TOUCH_LOG << "onDovaBoxLoginFinshed]";
  if (ptMainController_) ptMainController_->onDovaBoxLoginFinshed();
  updateLoginType();
}

void JMTouchWindowController::onDovaBoxLogoutFinshed() {
  TOUCH_LOG << "onDovaBoxLogoutFinshed]";
  // Before the load there is neither a panel to tell nor a window to order out.
  if (!isWindowLoaded()) return;
  if (ptMainController_) ptMainController_->onDovaBoxLogoutFinshed();
  window()->orderOut();
}

// Google is asked first, so a room with both calendars gets 1, one with Outlook alone gets 3, and
// one with neither gets 0.
void JMTouchWindowController::updateLoginType() {
  int32_t type = 0;
  if (host_.dovaHasGoogleCalendar()) {
    type = 1;
  } else if (host_.dovaHasOutlookCalendar()) {
    type = 3;
  }
  TOUCH_LOG << "updateLoginType], type = " << type;
  host_.setCalendarType(type);
}

void JMTouchWindowController::showWarningView() {
  TOUCH_LOG << "showWarningView]";
  if (!warningController_ || !isWindowLoaded()) return;
  appkit::View& overlay = warningController_->view();
  appkit::View& content = window()->contentView();
  // A second failure finds the overlay already in place, so it is added once; its frame is still
  // refreshed from the content's current bounds.
  if (!overlay.superview()) content.addSubview(&overlay, appkit::View::Place::Above);
  overlay.setFrame(content.bounds());
  overlay.setHidden(false);
  hideProgressIndicatorInView();
}

void JMTouchWindowController::hideWarningView() {
  TOUCH_LOG << "hideWarningView]";
  if (warningController_ && warningController_->view().superview()) warningController_->view().removeFromSuperview();
  // Reverses the hide in showWarningView, so the connecting page shows its progress again once the
  // message is gone.
  showProgressIndicatorInView();
}

void JMTouchWindowController::showUpgradeView() { TOUCH_LOG << "showUpgradeView]"; }
void JMTouchWindowController::hideUpgradeView() { TOUCH_LOG << "hideUpgradeView]"; }

// The connecting page is reached through the panel and its content manager. If one of these is
// missing, the call does nothing.
void JMTouchWindowController::showProgressIndicatorInView() {
  TOUCH_LOG << "showProgressIndicatorInView]";
  JMRoomPTContentsMgr* contents = ptMainController_ ? ptMainController_->ptViewController() : nullptr;
  if (JMConnectMeetingViewController* page = contents ? contents->connectingMeetingController() : nullptr) {
    page->showProgressIndicator();
  }
}

void JMTouchWindowController::hideProgressIndicatorInView() {
  TOUCH_LOG << "hideProgressIndicatorInView]";
  JMRoomPTContentsMgr* contents = ptMainController_ ? ptMainController_->ptViewController() : nullptr;
  if (JMConnectMeetingViewController* page = contents ? contents->connectingMeetingController() : nullptr) {
    page->hideProgressIndicator();
  }
}

// Null until the window's load has built the panel, and null again after cleanup, so callers have
// to check.
JMRoomPTConfUtilsHelper* JMTouchWindowController::getPTConfUtil() const {
  TOUCH_LOG << "getPTConfUtil]";
  return ptMainController_ ? ptMainController_->getPTConfUtil() : nullptr;
}

void JMTouchWindowController::cleanup() {
  // The destructor cleans up again after the owner did: the line names the first clean-up only.
  if (std::exchange(cleanedUp_, true)) return;
  TOUCH_LOG << "cleanup]";
  // The slots are emptied before the controllers are destroyed, since removeSlotView still calls
  // into the view and the wizard's view dies with its controller.
  removeWizardView();
  removePTView();
  removeMeetingView();
  if (ptMainController_) {
    ptMainController_->cleanup();
    ptMainController_.reset();
  }
  if (wizardMainController_) {
    wizardMainController_->cleanup();
    wizardMainController_.reset();
  }
  if (warningController_) {
    // The overlay has no slot, so it is taken out of the content view here, before its controller
    // goes.
    warningController_->view().removeFromSuperview();
    warningController_->cleanUp();
    warningController_.reset();
  }
  close();
}
