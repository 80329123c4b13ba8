#pragma once

// What the television call screens (the room phone's call window and the call-out waiting screen)
// share: their blue, their white one-line texts and where a line stands. They are laid out for a
// display 1080 points high and scaled by the view's height.

#include "platform/appkit/controls.h"

namespace room::screens {

// The call screens' blue (33, 84, 126).
appkit::Color callScreenBackground();

// A white, left-aligned line of the system font at the size (already scaled), ending in an ellipsis
// when it does not fit.
appkit::TextStyle callScreenLineStyle(double size);

// Places a one-line field in its superview's bounds: its width capped at 70 % of the view, centred,
// its bottom edge at half its height above k/1080 of the view's height.
void placeCallScreenLine(appkit::TextField& field, const appkit::Rect& viewBounds, double k);

// The square of the circular picture: 250 points on a 1080-point display, centred, its bottom edge at
// 565/1080 of the height.
appkit::Rect callScreenAvatarSquare(const appkit::Rect& viewBounds);

}  // namespace room::screens
