#pragma once

#include <map>
#include <string>

// Localised texts of the room, looked up by key in the English strings table shipped as a resource
// file ("key" = "text"; lines). A missing key gives the key itself, or the caller's default.
class JPBundleHelper {
 public:
  static JPBundleHelper* sharedInstance();
  // Loads a strings table file, replacing the built-in one. Returns false when unreadable.
  bool loadStringsFile(const std::string& path);
  std::string localizedString(const std::string& key) const;
  std::string localizedString(const std::string& key, const std::string& defaultText) const;
  // Parses the "key" = "value"; form. Lines that do not match are skipped.
  static std::map<std::string, std::string> parseStrings(const std::string& text);

 private:
  JPBundleHelper();
  std::map<std::string, std::string> strings_;
};
