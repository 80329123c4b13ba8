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

}  // namespace

JPAboutWindowController::JPAboutWindowController(room::JRShellHost& host)
    : host_(host),
      logoImage_("logoImage", Rect::make(136, 120, 128, 120)),
      versionText_("versionText", Rect::make(20, 84, kWidth - 40, 22)),
      legalNoticeText_("legalNoticeText", Rect::make(20, 30, kWidth - 40, 44)) {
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
  for (appkit::View* view : std::initializer_list<appkit::View*>{&logoImage_, &versionText_, &legalNoticeText_}) {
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
  window()->setLevel(JPPTUtilHelper::sharedHelper()->getPopUpWindowLevel());
}

void JPAboutWindowController::showAbout() {
  LOG_INFO_LINE << "[JPAboutWindowController showAbout]";
  showWindow();
  appkit::Window* w = window();
  w->setFrame(appkit::Rect{host_.calcWindowInitialRect(w).origin, w->frame().size});
}
