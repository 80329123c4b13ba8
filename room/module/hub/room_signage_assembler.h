#pragma once

#include <memory>
#include <string>

#include "room/operations/digital_signage_host.h"

class JMCalendarUtilHelper;
class JMRemoteControlHelper;
class JRDigitalSignageManager;
class JRDigitalSignagePlayerLink;
class JROperationTimeHelper;
class JRRoomIdleStatusHelper;

struct JMRoomEvents;

// What the signage assembler needs of the room: its signage and network-diagnostic state, the
// displayed room name and sharing code, and the objects signage reads (each null while it does not
// exist). The hub is the room's one implementation; a test may give its own.
class JMRoomSignageContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isJRDigitalSignageOnly() const = 0;
  virtual bool isShowingNetworkDiagnostic() const = 0;
  // Whether a window a person opened at the room stands open (the About box, the settings window,
  // the passcode prompt): signage waits until it closes.
  virtual bool isShowingPersonWindow() const = 0;
  virtual std::string getDisplayingRoomName() const = 0;
  virtual std::string getDisplayingSharingCode() const = 0;

  virtual JRRoomIdleStatusHelper* roomIdleStatusHelper() const = 0;
  virtual JROperationTimeHelper* operationTimeHelper() const = 0;
  virtual JMCalendarUtilHelper* calendarUtilHelper() const = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;

 protected:
  ~JMRoomSignageContext() = default;
};

// The signage assembler: it makes the signage manager with its player link and this host, owns
// them, and answers what signage needs of the room from its context's objects, the engine adapters
// and the user profile at the moment of each call. An absent object answers as a message to nil
// would.
//
// Links to other subsystems (all read at the moment of the call): operations (the idle status and
// the operation hours), meetings (the calendar's meeting times), screens (the display count and the
// main television's position, the room name and sharing code), devices (the audio test in progress),
// the host's meeting window (the sharing instruction) and the engine (web settings, downloads).
//
//   signage_ = std::make_unique<JMRoomSignageAssembler>(hub, std::make_unique<JRDigitalSignageProcessLink>());
//   signage_->createManager();   // at the hub's signage step
//   ...                          // the hub passes room-wide events to manager()
//   signage_->releaseManager();  // after the hub's clean-up of the manager
class JMRoomSignageAssembler final : public room::operations::JRDigitalSignageHost {
 public:
  JMRoomSignageAssembler(JMRoomSignageContext& context, std::unique_ptr<JRDigitalSignagePlayerLink> player);
  ~JMRoomSignageAssembler() override;
  JMRoomSignageAssembler(const JMRoomSignageAssembler&) = delete;
  JMRoomSignageAssembler& operator=(const JMRoomSignageAssembler&) = delete;

  // Makes the signage manager; once.
  void createManager();
  // Null before createManager and after releaseManager.
  JRDigitalSignageManager* manager() const { return manager_.get(); }
  // Drops the manager, which the hub has cleaned up.
  void releaseManager();

  std::optional<std::string> digitalSignageOptionSettings() const override;
  std::optional<std::string> digitalSignageOptionPlaylist() const override;
  std::optional<std::string> digitalSignageOptionSchedulelist() const override;
  bool isJRDigitalSignageOnly() const override;

  bool isJRIdleNow() const override;
  double idleInterval() override;
  bool isOutOfScheduledOperationTime() const override;
  bool isShowingSharingInstructionOnJR() const override;
  bool isShowingAudioDiagTestUI() const override;
  bool isManualTestMicrophone() const override;
  bool isShowingNetworkDiagnostic() const override;
  bool isApplicationHidden() const override;
  std::vector<std::pair<int64_t, int64_t>> calendarMeetingTimes() const override;
  std::optional<int64_t> roomTimeFromLocalText(const std::string& text) const override;
  LocalClock roomLocalClock(int64_t seconds) const override;

  int32_t getCountOfCurrentScreens() const override;
  std::vector<Display> currentDisplays() const override;
  int32_t getMainVideoScreenGeographicalPos() const override;

  void dismissScreenSaver() override;
  void disableScreenSaver() override;
  void enableScreenSaver() override;
  void notifyScreenSaverAction(bool started) override;

  std::string getDisplayingRoomName() const override;
  std::string getDisplayingSharingCode() const override;
  std::string getDigitalSignageJak() const override;
  std::string serviceAddress() const override;

  std::string downloadDigitalSignage(const std::string& url, const std::string& localPath) override;
  void cancelDownloadDigitalSignage(const std::string& requestID) override;

  std::string signagePlayerExecutable() const override;

 private:
  // Whether a window a person opened stands open now (and when it was, for idleInterval).
  bool personWindowOpen() const;

  JMRoomSignageContext& context_;
  // When a window a person opened was last seen open (uptime seconds): the room counts as idle only
  // from its close on.
  mutable double personWindowSeen_ = -1;
  // How the manager reaches its player program; it outlives the manager.
  std::unique_ptr<JRDigitalSignagePlayerLink> player_;
  std::unique_ptr<JRDigitalSignageManager> manager_;
};
