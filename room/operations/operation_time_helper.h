#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/main_queue.h"
#include "room/core/room_events.h"

class JROperationTime;
class JRCECHelper;
namespace room::operations {
class JROperationsHost;
}

// The room's operation hours. While the web settings ask for it (the feature on, and turning the
// televisions off or dimming the controllers on), a one-second check decides whether the room is
// absolutely idle: outside its hours and idle for at least 18 minutes, with neither the upcoming-
// meeting alert nor the notification window showing. Then it puts the televisions to standby over
// CEC and covers every television with its black window (when turning the televisions off is on) and
// tells the controllers to dim (when dimming is on); otherwise it undoes that. Switching the check
// off undoes everything it did.
//
// Created and owned by the room control hub; it owns the room's CEC object.
class JROperationTimeHelper final : public room::JRSignInObserver,
                                    public room::JRSignOutObserver,
                                    public room::JRUserOptionsObserver,
                                    public room::JRScreenLayoutObserver {
 public:
  // The idle interval from which the room counts as absolutely idle (18 minutes).
  static constexpr double kAbsoluteIdleSeconds = 1080.0;

  explicit JROperationTimeHelper(room::operations::JROperationsHost& host);
  ~JROperationTimeHelper();
  JROperationTimeHelper(const JROperationTimeHelper&) = delete;
  JROperationTimeHelper& operator=(const JROperationTimeHelper&) = delete;

  void cleanup();
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onUserOptionUpdated() override;
  void onOperationTimeUpdated(std::shared_ptr<JROperationTime> time);
  // A controller initialised its connection: it hears the dim state again.
  void onControllerReconnected();
  void relayoutForScreenChange() override;

  bool isOutOfScheduledOperationTime() const { return isOutOfScheduledOperationTime_; }
  bool isJRIdleOutOfOperationTime() const { return isJRIdleOutOfOperationTime_; }
  JRCECHelper* cecHelper() { return cecHelper_.get(); }

  // 0 not set, 1 not managed, 2 powered on by this object, 3 put to standby by this object.
  int32_t tvPowerStatus() const { return tvPowerStatus_; }
  bool isControllerDimedByJR() const { return isControllerDimedByJR_; }
  bool isBlackScreenDrawedByJR() const { return isBlackScreenDrawedByJR_; }
  bool isChecking() const { return timer_.active(); }
  const JROperationTime* operationTime() const { return operationTime_.get(); }

 private:
  bool isOperationTimeCheckingNeeded() const;
  void checkOperationTimeSettings();
  void startTimer();
  void stopTimer();
  void onTimer();
  bool isJRAbsoluteIdle();
  void setIsOutOfScheduledOperationTime(bool out);
  void setIsJRIdleOutOfOperationTime(bool idle);
  void checkTurningTV();
  void checkDimController();
  void checkDrawBlackScreen();
  void powerOffTV();
  void powerOnTV();
  void dimControllerScreen();
  void brightControllerScreen();
  void drawBlackScreen();
  void dismissBlackScreen();
  void disableOperationTimeChecking();
  void onOperationTimeReallyChanged();

  room::operations::JROperationsHost& host_;
  std::shared_ptr<JROperationTime> operationTime_;
  platform::TimerHandle timer_;
  int32_t tvPowerStatus_ = 0;
  bool isControllerDimedByJR_ = false;
  bool isOutOfScheduledOperationTime_ = false;
  bool isJRIdleOutOfOperationTime_ = false;
  bool isBlackScreenDrawedByJR_ = false;
  std::unique_ptr<JRCECHelper> cecHelper_;
};
