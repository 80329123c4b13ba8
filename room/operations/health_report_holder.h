#pragma once

#include <cstdint>
#include <string>

// Receives the health reports of a holder: the room's health report object.
class JMRHealthReportProtocol {
 public:
  virtual ~JMRHealthReportProtocol() = default;
  virtual void reportStatusWithKey(int32_t key, bool value, int32_t appType, const std::string& deviceId) = 0;
  virtual void reportStatusWithKey(int32_t key, int32_t value, int32_t appType, const std::string& deviceId) = 0;
  virtual void reportEventWithKey(int32_t key, bool value) = 0;
  virtual void reportEventWithKey(int32_t key, int32_t value) = 0;
};

// Remembers the connection value last reported for one kind of controller and holds a
// disconnection back for kDisconnectionHoldSeconds, so that a brief drop of a controller link never
// reaches the web portal: a reconnection within that time cancels it. A connection (0) is always
// reported at once, a repeated disconnection (1) never. Main thread only; the delayed report is a
// delayed call that reset() and cleanup() cancel.
class JRHealthReportHolder {
 public:
  static constexpr double kDisconnectionHoldSeconds = 180;

  JRHealthReportHolder(int32_t key, int32_t deviceType, JMRHealthReportProtocol* delegate);
  ~JRHealthReportHolder();
  JRHealthReportHolder(const JRHealthReportHolder&) = delete;
  JRHealthReportHolder& operator=(const JRHealthReportHolder&) = delete;

  void reportStatusIntValue(int32_t value, const std::string& deviceId);
  void reportStatusBoolValue(bool value, const std::string& deviceId) { reportStatusIntValue(value ? 1 : 0, deviceId); }
  void reset();
  void cleanup();

  int32_t reportValue() const { return reportValue_; }
  bool reportCached() const { return reportCached_; }

 private:
  void report(int32_t value, const std::string& deviceId);

  int32_t reportKey_;
  int32_t deviceType_;
  int32_t reportValue_ = -1;
  bool reportCached_ = false;
  JMRHealthReportProtocol* delegate_;
};
