#include "room/shell/about_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/shell/shell_host.h"

namespace {

using appkit::Rect;

constexpr double kWidth = 400;
constexpr double kHeight = 260;
// The close button stands where a title bar has it: the top left corner.
// Wide enough for the cross inside the button's own margins.
constexpr double kCloseSize = 24;
constexpr double kCloseMargin = 8;

}  // namespace

JPAboutWindowController::JPAboutWindowController(room::JRShellHost& host)
    : host_(host),
      logoImage_("logoImage", Rect::make(136, 120, 128, 120)),
      versionText_("versionText", Rect::make(20, 84, kWidth - 40, 22)),
      legalNoticeText_("legalNoticeText", Rect::make(20, 30, kWidth - 40, 44)),
      closeButton_("closeButton",
                   Rect::make(kCloseMargin, kHeight - kCloseMargin - kCloseSize, kCloseSize, kCloseSize)) {
  closeButton_.setTitle("\u00d7");
  closeButton_.setFont(appkit::Font::boldSystem(12));
  closeButton_.setTitleColor(appkit::Color::white(1.0));
  closeButton_.setBezelColor(appkit::Color::rgb(0.93, 0.33, 0.3));
  closeButton_.setAction([this](appkit::Button&) { close(); });
  logoImage_.setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
  versionText_.setFont(appkit::Font::boldSystem(14));
  versionText_.setAlignment(appkit::TextAlignment::Center);
  versionText_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  legalNoticeText_.setFont(appkit::Font::system(11));
  legalNoticeText_.setTextColor(appkit::Color::white(0.35));
  legalNoticeText_.setAlignment(appkit::TextAlignment::Center);
  legalNoticeText_.setLineBreakMode(appkit::LineBreak::WordWrap);
}

JPAboutWindowController::~JPAboutWindowController() = default;

std::unique_ptr<appkit::Window> JPAboutWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>("AboutWindow", Rect::make(0, 0, kWidth, kHeight));
  for (appkit::View* view : std::initializer_list<appkit::View*>{&logoImage_, &versionText_, &legalNoticeText_, &closeButton_}) {
    window->contentView().addSubview(view);
  }
  return window;
}

void JPAboutWindowController::windowDidLoad() {
  const JPBundleHelper* texts = JPBundleHelper::sharedInstance();
  logoImage_.setImage(appkit::Image::named("ZeduzadRoomsLogo"));
  const std::string version = JPPTUtilHelper::sharedHelper()->getDovaVersionNumber().value_or("");
  versionText_.setText(room::util::replacePlaceholder(texts->localizedString("VERSION_NUMBER", "Version %@"), "%@",
                                                      version));
  legalNoticeText_.setText(texts->localizedString("ABOUT_LEGAL_NOTICE"));
  appkit::Window* w = window();
  // A person opened it: it stands above the television's full-screen alerts (the meeting-start
  // countdown dims the television one level above pop-ups), not under their dimming.
  w->setLevel(JPPTUtilHelper::sharedHelper()->getFloatingPopUpMenuLevel());
  // The window must not stay over a meeting or the televisions once the room's own activity takes
  // the front, nor outlive a person's wish to close it.
  w->setHidesOnDeactivate(true);
  w->setCancelOperationHandler([this] { close(); });
}

void JPAboutWindowController::showAbout() {
  LOG_INFO_LINE << "[JPAboutWindowController showAbout]";
  appkit::Window* w = window();
  // Key, so that Escape reaches it.
  w->makeKeyAndOrderFront();
  w->setFrame(appkit::Rect{host_.calcWindowInitialRect(w).origin, w->frame().size});
}
