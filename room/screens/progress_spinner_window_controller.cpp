/*
 * Covers a display with a background picture, a centred label and a role-change picture above it
 * while a webinar is rejoined. Starting it picks picture and label from the type, brings the
 * window forward, lays out the content and speaks the label. The container draws background and
 * label itself, while the picture is a subview on top. Layout depends on the window's frame and
 * the picture's size, so both must be set before the spinner is placed.
 */
#include "room/screens/progress_spinner_window_controller.h"

#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/screen_texts.h"

// ---- The content ----

ProgressContainerView::ProgressContainerView() : View("progressContainer") {}

void ProgressContainerView::setLabelText(std::string text) {
  labelText_ = std::move(text);
  // The label is painted by draw(), so new text needs a redraw to appear.
  setNeedsDisplay();
}

void ProgressContainerView::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.drawImage(appkit::Image::named("jovoboxVideoBKImage"), b);
  if (labelText_.empty()) return;
  appkit::TextStyle style;
  style.font = appkit::Font::system(28);
  // White: the background is the televisions' dark not-signed-in picture, on which black would not
  // read.
  style.color = appkit::Color::whiteColor();
  const appkit::AttributedText label(labelText_, style);
  const appkit::Size size = appkit::measureText(label);
  // Truncating puts the text's origin on whole points: a 301 point wide label in a 1920 point view
  // starts at 809, not 809.5.
  canvas.drawText(label, appkit::Rect::make(std::trunc((b.width() - size.width) / 2),
                                            std::trunc((b.height() - size.height) / 2), size.width, size.height));
}

// ---- The window ----

ProgressSpinnerWindowController::ProgressSpinnerWindowController(const appkit::Screen& screen)
    : parentScreen_(screen), spinner_("spinner") {
  LOG_INFO_LINE << "[ProgressSpinnerWindowController initInScreen], frame = " << appkit::toString(screen.frame());
  // The picture is not scaled; placeSpinner() makes the frame exactly as large as the image.
  spinner_.setImageScaling(appkit::ImageScaling::None);
}

ProgressSpinnerWindowController::~ProgressSpinnerWindowController() = default;

std::unique_ptr<appkit::Window> ProgressSpinnerWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("Progress spinner", parentScreen_.frame(),
                                          JPPTUtilHelper::sharedHelper()->getFloatingPopUpWindowLevel());
}

void ProgressSpinnerWindowController::windowDidLoad() {
  appkit::Window* w = window();
  w->setFrame(parentScreen_.frame());
  w->contentView().addSubview(&containerView_);
  // The spinner's frame is in the container's coordinates, which match the window's because the
  // container fills it from 0, 0.
  containerView_.addSubview(&spinner_);
  placeSpinner();
  w->orderFront();
}

void ProgressSpinnerWindowController::placeSpinner() {
  const auto& f = window()->frame();
  containerView_.setFrame(appkit::Rect{{0, 0}, f.size});
  const appkit::Size size = spinner_.image().size();
  // The extra 96 points lift the picture above the label, which sits at the centre. A 100 x 100
  // picture on a 1920 x 1080 display gets x = 910, y = 490 + 96 = 586.
  spinner_.setFrame(
      appkit::Rect::make((f.width() - size.width) / 2, (f.height() - size.height) / 2 + 96, size.width, size.height));
}

void ProgressSpinnerWindowController::startAnimation(int32_t type) {
  // The image is set before placeSpinner() runs, as its size decides the frame. Type 1 gives the
  // attendee picture and label, type 0 the panelist ones.
  spinner_.setImage(appkit::Image::named(type == 1 ? "changeRoleToAttendee" : "promoteToPanelist"));
  direction_ = type;
  window()->orderFront();
  placeSpinner();
  animating_ = true;
  const std::string label =
      room::screens::localized(type != 0 ? "webinar_rejoin_as_attendee" : "webinar_rejoin_as_panelist");
  containerView_.setLabelText(label);
  spinner_.setText(label);
  room::screens::speak(label);
}

void ProgressSpinnerWindowController::relayoutWithScreen(const appkit::Screen& screen) {
  if (!isWindowLoaded() || !window()->isVisible()) return;
  parentScreen_ = screen;
  // The window is resized first, because placeSpinner() reads its frame.
  window()->setFrame(screen.frame());
  placeSpinner();
}
