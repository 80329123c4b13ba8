/*
 * Adapts the room hub to the signage interface, so that signage code can put its questions and
 * requests to a JRDigitalSignageHost without knowing the hub. The object itself remembers nothing
 * between calls; its only member is the reference to the hub.
 */
#pragma once

#include "room/operations/digital_signage_host.h"

// A forward declaration is enough for a reference member, and keeps the hub's header out of every
// file that includes this one.
class JMRoomControlHelper;

// What digital signage needs of the room, answered from the hub's objects, the engine adapters and
// the user profile at the moment of each call. An absent object answers as a message to nil would.
class JMRoomSignageHost final : public room::operations::JRDigitalSignageHost {
 public:
  explicit JMRoomSignageHost(JMRoomControlHelper& hub) : hub_(hub) {}

  std::optional<std::string> digitalSignageOptionSettings() const override;
  std::optional<std::string> digitalSignageOptionPlaylist() const override;
  std::optional<std::string> digitalSignageOptionSchedulelist() const override;
  bool isJRDigitalSignageOnly() const override;

  bool isJRIdleNow() const override;
  // Not const, unlike isJRIdleNow, so it cannot be asked through a const host.
  double idleInterval() override;
  bool isOutOfScheduledOperationTime() const override;
  bool isShowingSharingInstructionOnJR() const override;
  bool isShowingAudioDiagTestUI() const override;
  bool isManualTestMicrophone() const override;
  bool isShowingNetworkDiagnostic() const override;
  bool isApplicationHidden() const override;
  std::vector<std::pair<int64_t, int64_t>> calendarMeetingTimes() const override;
  // The optional keeps text that yields no time apart from a valid time of 0.
  std::optional<int64_t> roomTimeFromLocalText(const std::string& text) const override;
  LocalClock roomLocalClock(int64_t seconds) const override;

  int32_t getCountOfCurrentScreens() const override;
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
  // Not owned: the hub must outlive this object.
  JMRoomControlHelper& hub_;
};
