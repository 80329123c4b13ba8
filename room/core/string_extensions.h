#pragma once

#include <string>

// Text operations shared by the sign-in screens, the room screens, the shell windows and dial-out.
namespace room::text {

// The height a text needs when laid out at `width` points in a font of `fontSize` points. Layout
// model of the headless screens: lines of 1.2 x size, characters of 0.5 x size on average, words
// wrapped at spaces (a word longer than a line is broken), explicit line breaks kept.
float heightForStringWithFont(const std::string& text, float fontSize, float width);

// Without leading and trailing white space and line breaks.
std::string trimWhitespaceAndNewline(const std::string& text);

// Percent-encodes every byte except ASCII letters, digits and "-._~".
std::string stringByUrlEncoding(const std::string& text);

// Meeting numbers in three groups (9, 10 or 11 characters; "000-000-000" for anything else).
std::string formatMeetingNumber(const std::string& number);
std::string formatMeetingNumberWithSpace(const std::string& number);
std::string separatedMeetingNumber(const std::string& number);

// Whether the whole text is an e-mail address, by the strict or the loose pattern.
bool isValidEmailAddress(const std::string& text, bool strict);

bool isEqualToStringIgnoreCase(const std::string& a, const std::string& b);

}  // namespace room::text
