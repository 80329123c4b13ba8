#include "room/core/log_helper.h"

#include <limits>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace {

constexpr const char* kFacadeFile = __FILE__;

// Whether an INFO line is to be written: the level allows it, and the work it belongs to is not past its
// peer's log budget (the same rule as the logging macros').
bool infoWritten() { return logging::GetMinLogLevel() < 2 && !logging::LeaveOutLine(); }

// An absent text writes nothing for that piece.
void put(std::ostream& out, const char* text) {
  if (text) out << text;
}

}  // namespace

void JPLogHelperImp::infoLog(const char* text) {
  if (!infoWritten()) return;
  logging::LogMessage m(kFacadeFile, __LINE__, logging::LOG_INFO);
  put(m.stream(), text);
}

void JPLogHelperImp::infoLogWithInt(const char* text, int64_t value) {
  if (!infoWritten()) return;
  logging::LogMessage m(kFacadeFile, __LINE__, logging::LOG_INFO);
  put(m.stream(), text);
  m.stream() << value;
}

void JPLogHelperImp::infoLogWithBOOL(const char* text, bool value) {
  if (!infoWritten()) return;
  logging::LogMessage m(kFacadeFile, __LINE__, logging::LOG_INFO);
  put(m.stream(), text);
  m.stream() << (value ? 1 : 0);
}

void JPLogHelperImp::infoLogWithFloat(const char* text, float value) {
  if (!infoWritten()) return;
  logging::LogMessage m(kFacadeFile, __LINE__, logging::LOG_INFO);
  put(m.stream(), text);
  m.stream() << static_cast<double>(value);
}

void JPLogHelperImp::infoLogWithString(const char* text, const char* value) {
  if (!infoWritten()) return;
  logging::LogMessage m(kFacadeFile, __LINE__, logging::LOG_INFO);
  put(m.stream(), text);
  // The value is often text from outside (a meeting number, a search key, a contact's name): escaped
  // whole, so it cannot end the line and forge another.
  if (value) m.stream() << platform::printableText(value, std::numeric_limits<size_t>::max());
}

void JPLogHelperImp::infoLogWithLongLong(const char* text, int64_t value) {
  if (!infoWritten()) return;
  logging::LogMessage m(kFacadeFile, __LINE__, logging::LOG_INFO);
  put(m.stream(), text);
  m.stream() << std::to_string(value);
}

void JPLogHelperImp::warningLog(const char* text) {
  if (logging::GetMinLogLevel() >= 3 || logging::LeaveOutLine(logging::LOG_WARNING)) return;
  logging::LogMessage m(kFacadeFile, __LINE__, logging::LOG_WARNING);
  put(m.stream(), text);
}
