/*
 * Builds the country table from a map of codes to dial codes: displayName asks ICU for each name,
 * and buildFrom filters, fills and sorts the rows.
 */
#include "room/signin/pages/zeduzad_code_helper.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"

std::string JMZeduzadCodeHelper::displayName(const std::string& countryCode) {
  // A locale with a region and no language, which is enough to ask for the country's name.
  const icu::Locale region("", countryCode.c_str());
  icu::UnicodeString name;
  region.getDisplayCountry(icu::Locale::getDefault(), name);
  std::string text;
  name.toUTF8String(text);
  // ICU answers the code itself when it knows no name for it.
  if (text == countryCode) return "";
  if (text.find("Hong Kong") != std::string::npos || text.find("Hongkong") != std::string::npos) return "Hong Kong";
  return text;
}

bool JMZeduzadCodeHelper::initCountryCode() {
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  const auto info = app ? app->getHVCountryInfo() : std::nullopt;
  if (!info) return false;
  buildFrom(*info);
  return true;
}

void JMZeduzadCodeHelper::buildFrom(const std::map<std::string, std::string>& dialCodes) {
  dicCountryCodes_ = dialCodes;
  countryTable_.clear();
  for (const auto& [code, dial] : dialCodes) {
    if (code.empty() || dial.empty()) continue;
    const std::string name = displayName(code);
    // The flag name is the code itself. A country without a name keeps its flag and dial code, and
    // its empty name sorts to the top.
    countryTable_.push_back({code, dial, name, name.empty() ? "" : code});
  }
  std::stable_sort(countryTable_.begin(), countryTable_.end(),
                   [](const Row& a, const Row& b) { return a.countryName < b.countryName; });
}
