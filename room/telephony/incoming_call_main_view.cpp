#include "room/telephony/incoming_call_main_view.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/graphics.h"
#include "platform/appkit/text.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/screens/overlays/call_screen_layout.h"
#include "room/telephony/telephony_access.h"

namespace {

using room::telephony::localized;

// A line centred on the view, its bottom edge at `bottom`; a line wider than the view starts at its
// left edge and ends in an ellipsis. The caller scales the font with the display like the lines, so
// an 800-point-high television does not draw a 70-point name over the number 38 points below it.
void drawLine(appkit::Canvas& canvas, const std::string& text, double fontSize, double bottom, double width) {
  if (text.empty()) return;
  const appkit::AttributedText line(text, room::screens::callScreenLineStyle(fontSize));
  const appkit::Size size = appkit::measureText(line);
  const double left = std::max(0.0, (width - size.width) / 2);
  canvas.drawText(line, appkit::Rect::make(left, bottom, std::min(width, width - left), size.height), true);
}

}  // namespace

JMIncomingCallMainView::JMIncomingCallMainView() : View("JMIncomingCallMainView") {
  callingInfo_ = localized("JMBOX_INCOMING_CALL_INFO");
}

void JMIncomingCallMainView::updateUserWithName(const std::string& name, const std::string& phoneNumber,
                                                appkit::Image avatar, bool isVideoCall) {
  userName_ = name;
  userPhoneNumber_ = phoneNumber;
  userAvatar_ = std::move(avatar);
  isVideoCall_ = isVideoCall;
  callingInfo_ = localized(isVideoCall ? "JMBOX_INCOMING_MEETING_INVITATION_INFO" : "JMBOX_INCOMING_CALL_INFO");
  displayingCallingInfo_ = callingInfo_;
  // The window dump names the caller on the card; the placeholder draws nothing.
  setText(isFakeCall_ ? std::string() : name);
  setNeedsDisplay();
}

void JMIncomingCallMainView::clearCallInfo() {
  userName_.clear();
  userPhoneNumber_.clear();
  userAvatar_ = {};
  displayingCallingInfo_.clear();
  setText({});
  setNeedsDisplay();
}

void JMIncomingCallMainView::cleanup() {
  clearCallInfo();
  callingInfo_.clear();
  isVideoCall_ = isFakeCall_ = isDefaultAvatar_ = false;
}

void JMIncomingCallMainView::draw(appkit::Canvas& canvas) {
  if (isFakeCall_) return;
  const appkit::Rect b = bounds();
  canvas.fillRect(b, room::screens::callScreenBackground());
  const double w = b.width();
  const double s = b.height() / 1080;
  const bool sipCall = !isVideoCall_;
  const double info = std::trunc(216 * s);
  const double number = std::trunc(info + 52 * s);
  const double name = std::trunc(sipCall ? number + 53 * s : info + 52 * s);
  const double avatar = std::trunc(name + 246 * s);
  if (userAvatar_.isValid()) {
    if (sipCall && isDefaultAvatar_) {
      const appkit::Size own = userAvatar_.size();
      const double aw = own.width * s, ah = own.height * s;
      canvas.drawImage(userAvatar_, appkit::Rect::make((w - aw) / 2, avatar, aw, ah));
    } else {
      const double side = kAvatarSide * s;
      const appkit::Rect square = appkit::Rect::make((w - side) / 2, avatar, side, side);
      canvas.save();
      canvas.clipToPath(appkit::Path::oval(square));
      canvas.drawImage(userAvatar_, square);
      canvas.restore();
    }
  }
  drawLine(canvas, userName_, kNameFontSize * s, name, w);
  if (sipCall) drawLine(canvas, userPhoneNumber_, kNumberFontSize * s, number, w);
  drawLine(canvas, displayingCallingInfo_, kInfoFontSize * s, info, w);
  if (clearShapes_) {
    for (const appkit::Path& shape : clearShapes_()) canvas.clearPath(shape);
  }
}
