#pragma once

#include <cstdint>
#include <string>

#include "platform/appkit/text.h"

// Texts and announcements of the room screens.
//
// Localised texts are templates, never format strings: a text's printf-style placeholder ("%@",
// "%d", "%ld" ...) and its named ones ("@{MIN}", "@{TIME}" ...) are replaced as plain text, so a text
// from the strings table, the engine, a calendar or a controller can never make the screens read
// memory it does not give them. Everything runs on the main thread.
namespace room::screens {

std::string localized(const std::string& key);
std::string localized(const std::string& key, const std::string& defaultText);

// The text with its first printf-style placeholder replaced by value ("%%" reads as "%"); a text
// without one comes back unchanged.
std::string fillFirst(const std::string& text, const std::string& value);
std::string fillFirst(const std::string& text, int64_t value);

// The first occurrence of placeholder replaced by value; false (text unchanged) when there is none.
bool replaceFirst(std::string& text, const std::string& placeholder, const std::string& value);

// A text style: the font in the colour, aligned and broken as given, every line exactly lineHeight
// high when it is above 0.
appkit::TextStyle textStyle(const appkit::Font& font, const appkit::Color& color,
                            appkit::TextAlignment alignment = appkit::TextAlignment::Left,
                            appkit::LineBreak lineBreak = appkit::LineBreak::WordWrap, double lineHeight = 0);

// Asks the screen reader to read the text (the utility object's accessibilityReadString).
void speak(const std::string& text);

}  // namespace room::screens
