#pragma once

// JMZeduzadCodeHelper: the country table behind the partner sign-in page's country chooser, built
// from the engine's country information (two-letter code -> dial code): one row per country with
// its flag name, dial code, code and name in the room's language (from ICU), sorted by name.

#include <map>
#include <string>
#include <vector>

class JMZeduzadCodeHelper {
 public:
  struct Row {
    std::string flag;
    std::string dialcode;
    std::string countryName;  // empty when the locale has no name for the code
    std::string countryCode;  // empty when the locale has no name for the code
  };

  // Rebuilds the table from the engine; NO (and the table as it was) while the engine has none.
  bool initCountryCode();
  // The same from given information (the engine's, or a test's).
  void buildFrom(const std::map<std::string, std::string>& dialCodes);
  void cleanup() {
    dicCountryCodes_.clear();
    countryTable_.clear();
  }

  const std::map<std::string, std::string>& dicCountryCodes() const { return dicCountryCodes_; }
  const std::vector<Row>& countryTable() const { return countryTable_; }
  // The country's name in the current locale; empty when the locale has none.
  static std::string displayName(const std::string& countryCode);

 private:
  std::map<std::string, std::string> dicCountryCodes_;
  std::vector<Row> countryTable_;
};
