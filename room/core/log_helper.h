#pragma once

#include <cstdint>
#include <string>

// The logging facade of the room's windows and feature objects. Each operation writes one line
// through the logging stream when the minimum level allows it; the value follows the text directly,
// so callers end their text with the separator they want ("..., newWidth = ").
class JPLogHelperImp {
 public:
  static void infoLog(const char* text);
  static void infoLogWithInt(const char* text, int64_t value);
  static void infoLogWithBOOL(const char* text, bool value);
  static void infoLogWithFloat(const char* text, float value);
  static void infoLogWithString(const char* text, const char* value);
  static void infoLogWithString(const char* text, const std::string& value) { infoLogWithString(text, value.c_str()); }
  static void infoLogWithLongLong(const char* text, int64_t value);
  static void warningLog(const char* text);
};

// The silent twin: the same operations, writing nothing. A class switches its logging off by
// naming this class instead.
class JPLogHelperNull {
 public:
  static void infoLog(const char*) {}
  static void infoLogWithInt(const char*, int64_t) {}
  static void infoLogWithBOOL(const char*, bool) {}
  static void infoLogWithFloat(const char*, float) {}
  static void infoLogWithString(const char*, const char*) {}
  static void infoLogWithString(const char*, const std::string&) {}
  static void infoLogWithLongLong(const char*, int64_t) {}
  static void warningLog(const char*) {}
};
