/*
 * Shows the room's pairing code as a row of single-character boxes, with a spinner while no code
 * is known. onPairingCodePrepare() stores each new code and draws it at once if the page is
 * visible; otherwise viewWillAppear() draws the stored code later. The same words and code also go
 * into a clear-text placeholder inside a separate view, placeholderView_, so that they can be read
 * out. Title and description must be set before updatePlaceholder() runs, because it takes its
 * words from those two labels.
 */
#include "room/signin/pages/pairing_code_view_controller.h"

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/signin/engine_access.h"

namespace {

using room::signin::text;

}  // namespace

JRPairingCodeViewController::JRPairingCodeViewController()
    : view_(std::make_unique<appkit::LayoutView>("JRPairingCodeViewController", [this] { adjustItemsLayout(); })),
      placeholderView_("pairingCodeTab"),
      placeholder_("pairingCodePlaceholder"),
      title_("titleLabel"),
      info_("infoLabel"),
      loadingBox_("loadingBox", appkit::Rect::make(0, 0, 100, 100)),
      spinner_("indicator", appkit::Rect::make(26, 26, 48, 48)),
      digitView_("digitBoxView",
                 appkit::Rect::make(0, 0, kDigits * kBoxWidth + (kDigits - 1) * kBoxSpacing, kBoxHeight)) {
  // The placeholder is read, not seen: clear text without border or background.
  placeholder_.setTextColor(appkit::Color::clear());
  // The placeholder belongs to placeholderView_, not to view_, so hiding the page's own view does
  // not touch it.
  placeholderView_.addSubview(&placeholder_);

  title_.setText(text("NEW_SET_UP_PAIRING_CODE_TITLE"));
  title_.setFont(appkit::Font::system(48));
  title_.setTextColor(appkit::Color::whiteColor());
  title_.setAlignment(appkit::TextAlignment::Center);
  info_.setText(text("NEW_SET_UP_PAIRING_CODE_DESC"));
  info_.setFont(appkit::Font::system(22));
  info_.setTextColor(appkit::Color::white(1, 0.8));
  info_.setAlignment(appkit::TextAlignment::Center);
  info_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  spinner_.setColor(appkit::Color::whiteColor());
  loadingBox_.addSubview(&spinner_);

  for (int i = 0; i < kDigits; ++i) {
    // Boxes are laid from the left with one gap after each; the row's width counts kDigits - 1
    // gaps, so the last box ends exactly at its right edge.
    const double x = i * (kBoxWidth + kBoxSpacing);
    auto box =
        std::make_unique<appkit::Box>("digitBox" + std::to_string(i), appkit::Rect::make(x, 0, kBoxWidth, kBoxHeight));
    box->setCornerRadius(kBoxCornerRadius);
    box->setFillColor(appkit::Color::rgb255(215, 233, 255, 0.03));
    auto digit = std::make_unique<appkit::TextField>("digit" + std::to_string(i),
                                                     appkit::Rect::make(0, (kBoxHeight - 100) / 2, kBoxWidth, 100));
    digit->setFont(appkit::Font::named("Helvetica", 80));
    digit->setTextColor(appkit::Color::whiteColor());
    digit->setAlignment(appkit::TextAlignment::Center);
    // The views are linked through raw pointers before the moves below, which leave `box` and
    // `digit` null; boxes_ and digits_ then keep the objects alive.
    box->addSubview(digit.get());
    digitView_.addSubview(box.get());
    boxes_[static_cast<size_t>(i)] = std::move(box);
    digits_[static_cast<size_t>(i)] = std::move(digit);
  }

  view_->addSubview(&title_);
  view_->addSubview(&info_);
  view_->addSubview(&loadingBox_);
  view_->addSubview(&digitView_);
  // The row stays hidden until a code long enough to fill it arrives.
  digitView_.setHidden(true);
  view_->setFrame(appkit::Rect::make(0, 0, 900, 700));
  showLoading(false);
  updatePlaceholder();
}

// Positions are measured from the page's middle, with y pointing up. At a height of 700 the title
// starts at y = 350 + 192 = 542, the description at 542 - 75 = 467, and the spinner box spans 300
// to 400. The digit row's upper edge is at 350 + 20 = 370 whatever its height.
void JRPairingCodeViewController::adjustItemsLayout() {
  const appkit::Rect b = view_->bounds();
  const double w = b.width();
  const double h = b.height();
  title_.setFrame(appkit::Rect::make(60, h / 2 + 192, w - 120, 76));
  info_.setFrame(appkit::Rect::make(60, title_.frame().y() - 75, w - 120, 35));
  loadingBox_.setFrame(appkit::Rect::make((w - 100) / 2, h / 2 - 50, 100, 100));
  // The row keeps the size computed in the constructor; only its origin changes here.
  const appkit::Size digits = digitView_.frame().size;
  digitView_.setFrame(
      appkit::Rect::make((w - digits.width) / 2, h / 2 - digits.height + 20, digits.width, digits.height));
  placeholder_.setFrame(placeholderView_.bounds());
}

void JRPairingCodeViewController::showLoading(bool loading) {
  loadingBox_.setHidden(!loading);
  if (loading) {
    spinner_.startAnimation();
  } else {
    spinner_.stopAnimation();
  }
}

// Without a code the digit row is hidden and the spinner turns until onPairingCodePrepare()
// delivers one.
void JRPairingCodeViewController::viewWillAppear() {
  adjustItemsLayout();
  if (code_.empty()) {
    digitView_.setHidden(true);
    showLoading(true);
    return;
  }
  showLoading(false);
  showPairingCode(code_);
}

void JRPairingCodeViewController::onPairingCodePrepare(const std::string& code) {
  code_ = code;
  // On a hidden page the code is only stored, and viewWillAppear() picks it up from code_.
  if (!view_->isHidden()) {
    showLoading(false);
    showPairingCode(code_);
    adjustItemsLayout();
  }
  updatePlaceholder();
}

// Fills one box per character and uses only the first characters of a longer code. A code shorter
// than kDigits is logged by length alone, and the row stays as it was.
void JRPairingCodeViewController::showPairingCode(const std::string& code) {
  if (code.size() < static_cast<size_t>(kDigits)) {
    LOG_WARNING_LINE << "[JRPairingCodeViewController showPairingCode:], a code of " << code.size()
                     << " characters is not shown";
    return;
  }
  for (size_t i = 0; i < digits_.size(); ++i) digits_[i]->setText(code.substr(i, 1));
  digitView_.setHidden(false);
}

// Rebuilds the whole text each time, so an old code never lingers; with no code it holds just the
// title and the description.
void JRPairingCodeViewController::updatePlaceholder() {
  std::string words = title_.text() + " " + info_.text();
  if (!code_.empty()) words += " " + code_;
  placeholder_.setText(words);
  placeholder_.setFrame(placeholderView_.bounds());
}
