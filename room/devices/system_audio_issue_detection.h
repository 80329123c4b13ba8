#pragma once

// What nightly maintenance uses of the audio layer's system-audio detector: the nightly automatic
// check and self-test, and the four facts it keeps about tonight's audio. JRSystemAudioIssueDetector
// (audio_device_tests.h) is the one the room runs; nightly maintenance owns it.
//
//   detector->checkSystemAudio();             // inside the night's window, at most once a night
//   if (detector->isAudioIssueDetected()) ... // a system audio failure was seen
//   detector->setHasReported(true);           // the administrators were told

namespace room {

class JRSystemAudioIssueDetection {
 public:
  virtual ~JRSystemAudioIssueDetection() = default;

  // The automatic audio check and the automatic self-test; each keeps itself to once a night.
  virtual void checkSystemAudio() = 0;
  virtual void doAudioDiagTest() = 0;
  virtual void cleanup() = 0;

  // A system audio failure was seen.
  virtual bool isAudioIssueDetected() const = 0;
  virtual void setIsAudioIssueDetected(bool v) = 0;
  // The automatic audio check ran tonight.
  virtual bool hasDetectingFinished() const = 0;
  virtual void setHasDetectingFinished(bool v) = 0;
  // The automatic self-test ran tonight.
  virtual bool hasAudioDiagTestFinished() const = 0;
  virtual void setHasAudioDiagTestFinished(bool v) = 0;
  // The failure was reported to the administrators.
  virtual bool hasReported() const = 0;
  virtual void setHasReported(bool v) = 0;
};

}  // namespace room
