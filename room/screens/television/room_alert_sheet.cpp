/*
 * Builds a rounded message panel with a row of buttons in its own window and shows it over a
 * parent window. beginSheetModalForWindow() keeps the completion and brings the window up; a click
 * goes through performButton(), which closes the sheet and hands the button's code to that
 * completion. showing_ ties the two together: it is set on showing and cleared by the first
 * answer, so one showing gives at most one response.
 */
#include "room/screens/television/room_alert_sheet.h"

#include "platform/appkit/window.h"
#include "room/signin/rooms_login_button.h"

namespace {

constexpr double kWidth = 760;
constexpr double kHeight = 300;
constexpr double kAlertButtonWidth = 240;
constexpr double kAlertButtonHeight = 64;

}  // namespace

JMRoomAlertSheet::JMRoomAlertSheet(std::string messageText, std::string informativeText,
                                   std::vector<std::string> buttonTitles)
    : messageText_(std::move(messageText)),
      informativeText_(std::move(informativeText)),
      titles_(std::move(buttonTitles)),
      panel_("alertPanel"),
      message_("messageText"),
      informative_("informativeText") {}

// Defined here because the header only forward-declares JMRoomsLoginButton, and destroying
// buttons_ needs the complete type.
JMRoomAlertSheet::~JMRoomAlertSheet() = default;

std::unique_ptr<appkit::Window> JMRoomAlertSheet::loadWindow() {
  return std::make_unique<appkit::Window>("Alert", appkit::Rect::make(0, 0, kWidth, kHeight));
}

void JMRoomAlertSheet::windowDidLoad() {
  appkit::Window* w = window();
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  panel_.setFrame(w->contentView().bounds());
  // Opaque: what lies behind the sheet must not show through its message.
  panel_.setFillColor(appkit::Color::rgb255(24, 30, 44));
  panel_.setCornerRadius(18);
  w->contentView().addSubview(&panel_);
  appkit::TextStyle style;
  style.font = appkit::Font::system(32, 0.23);
  style.color = appkit::Color::whiteColor();
  style.alignment = appkit::TextAlignment::Center;
  style.lineBreak = appkit::LineBreak::WordWrap;
  message_.setStyle(style);
  message_.setText(messageText_);
  style.font = appkit::Font::system(24);
  style.color = appkit::Color::white(1.0, 0.7);
  informative_.setStyle(style);
  informative_.setText(informativeText_);
  const double messageHeight = message_.fittingSize(kWidth - 80).height;
  // The texts are stacked from the top edge down, with y growing upwards: a message 40 high gets y
  // = 300 - 48 - 40 = 212, and an informative text 30 high under it gets y = 212 - 12 - 30 = 170.
  message_.setFrame(appkit::Rect::make(40, kHeight - 48 - messageHeight, kWidth - 80, messageHeight));
  const double infoHeight = informative_.fittingSize(kWidth - 80).height;
  informative_.setFrame(appkit::Rect::make(40, message_.frame().y() - 12 - infoHeight, kWidth - 80, infoHeight));
  panel_.addSubview(&message_);
  panel_.addSubview(&informative_);
  const double gap = 40;
  const double total = titles_.size() * kAlertButtonWidth + (titles_.size() > 1 ? (titles_.size() - 1) * gap : 0);
  // Centres the row: two buttons take 2 * 240 + 40 = 520, so they start at x = 120 and x = 400.
  double x = (kWidth - total) / 2;
  for (size_t i = 0; i < titles_.size(); ++i) {
    auto button = std::make_unique<JMRoomsLoginButton>("alertButton" + std::to_string(i),
                                                       appkit::Rect::make(x, 40, kAlertButtonWidth, kAlertButtonHeight));
    button->setTitle(titles_[i]);
    button->setAction([this, i](appkit::Button&) { performButton(i); });
    panel_.addSubview(button.get());
    // Moving the unique_ptr leaves the button at its address, so the pointer given to panel_ stays
    // valid.
    buttons_.push_back(std::move(button));
    x += kAlertButtonWidth + gap;
  }
}

void JMRoomAlertSheet::beginSheetModalForWindow(appkit::Window* parent, std::function<void(int)> completion) {
  completion_ = std::move(completion);
  appkit::Window* w = window();
  if (parent) {
    const auto& p = parent->frame();
    w->setFrame(
        appkit::Rect::make(p.x() + (p.width() - kWidth) / 2, p.y() + (p.height() - kHeight) / 2, kWidth, kHeight));
    w->setLevel(parent->level() + 1);
  }
  showing_ = true;
  w->makeKeyAndOrderFront();
}

void JMRoomAlertSheet::performButton(size_t index) {
  // A second click, or a call while the sheet is not up, ends here without touching the
  // completion.
  if (!showing_ || index >= titles_.size()) return;
  showing_ = false;
  close();
  // The completion may drop this sheet: take it first.
  auto completion = std::move(completion_);
  if (completion) completion(kFirstButtonReturn + static_cast<int>(index));
}
