/*
 * Unhides the field and schedules its hiding on the main queue, with one pending timer at a time,
 * and draws its text centred over a background picture.
 */
#include "room/screens/overlays/flash_notification_text.h"

#include <chrono>

#include "platform/appkit/canvas.h"

JMFlashNotificationText::JMFlashNotificationText(std::string name, appkit::Rect frame)
    : TextField(std::move(name), frame), bkImage_(appkit::Image::named("bg_copy_tip")) {}

JMFlashNotificationText::~JMFlashNotificationText() { cleanup(); }

void JMFlashNotificationText::showInfoText() {
  setHidden(false);
  elapsedTimer_.cancel();
  // The callback captures this, so the destructor's cleanup has to cancel the timer before the
  // field is gone.
  elapsedTimer_ = platform::mainQueue().scheduleAfter(
      std::chrono::duration_cast<platform::Duration>(std::chrono::duration<float>(elapsedSeconds_)),
      [this] { setHidden(true); });
}

void JMFlashNotificationText::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.drawImage(bkImage_, b);
  appkit::TextStyle style;
  style.font = appkit::Font::system(13);
  style.color = appkit::Color::whiteColor();
  const appkit::AttributedText label(text(), style);
  const appkit::Size size = appkit::measureText(label);
  // A text 40 wide in a field 100 wide starts at x 30.
  canvas.drawText(
      label, appkit::Rect::make((b.width() - size.width) / 2, (b.height() - size.height) / 2, size.width, size.height));
}
