#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/api/video_api.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/core/room_events.h"

namespace room::operations {
class JROperationsHost;
}
class JRFaceCountHelper;

// Receives the engine's face-count results and hands them to the face-count object.
class JRFaceCountSink : public IKitFaceCountSink {
 public:
  explicit JRFaceCountSink(JRFaceCountHelper& helper);
  ~JRFaceCountSink() override;
  void onComputeFaceCountFinished(int32_t faceCount, const Kit::CString& meetingId) override;

 private:
  JRFaceCountHelper& helper_;
};

// Counting the people in the room, when the web settings enable it: the engine takes camera images
// during normal video meetings (with enough free disk) and counts the faces in them later, only while
// the room has been idle for at least 18 minutes; each meeting's count goes to the web portal and to
// the usage log. Disabling outside a meeting, or signing out, switches face counting off in the
// engine (10 s later when the engine's face-count manager cannot be reached yet).
class JRFaceCountHelper : public JRCommonTimerSinkProtocol,
                          public room::JRSignInObserver,
                          public room::JRConferenceReadyObserver,
                          public room::JRConferenceLeaveObserver,
                          public room::JRUserOptionsObserver {
 public:
  static constexpr double kAbsoluteIdleSeconds = 1080.0;
  static constexpr double kDisableRetrySeconds = 10.0;

  explicit JRFaceCountHelper(room::operations::JROperationsHost& host);
  ~JRFaceCountHelper() override;
  JRFaceCountHelper(const JRFaceCountHelper&) = delete;
  JRFaceCountHelper& operator=(const JRFaceCountHelper&) = delete;

  void cleanUp();
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinished();
  void onUserOptionUpdated() override;
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;
  void onTransferToNormalMeeting();
  void onComputeFaceCountFinished(int32_t faceCount, const std::string& meetingId);

  void onTimerFired(int64_t tick) override;
  int64_t checkTimeIntervalInSeconds() override { return 1; }

  bool isFaceCountEnabled() const { return isFaceCountEnabled_; }
  bool isTimerRegistered() const { return isTimerRegistered_; }
  bool isComputingFaceCount() const { return isComputingFaceCount_; }

 private:
  static IKitFaceCountMgr* faceCountMgr();
  bool hasImageDataToCompute() const;
  void delayDisableFaceCountIfNeed();
  void disableFaceCount();
  void startCaptureVideoImageIfNeed();
  bool isDeviceSupportFaceCount() const;
  void stopCaptureVideoImage();
  void registerTimer();
  void unRegisterTimer();
  void startComputeFaceCountIfNeed();
  bool startComputeFaceCount();
  void stopComputeFaceCount();

  room::operations::JROperationsHost& host_;
  bool isFaceCountEnabled_ = false;
  bool isTimerRegistered_ = false;
  bool isComputingFaceCount_ = false;
  std::unique_ptr<JRFaceCountSink> faceCountSink_;
};
