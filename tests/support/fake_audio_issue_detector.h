#pragma once

// A system-audio detector whose flags are plain fields and whose checks are counted, for nightly
// maintenance's tests.

#include "room/devices/system_audio_issue_detection.h"

namespace room::test {

class FakeAudioIssueDetector : public room::JRSystemAudioIssueDetection {
 public:
  void checkSystemAudio() override { ++checks; }
  void doAudioDiagTest() override { ++diagTests; }
  void cleanup() override {
    ++cleanups;
    if (cleanupsOut) ++*cleanupsOut;
  }
  bool isAudioIssueDetected() const override { return issue; }
  void setIsAudioIssueDetected(bool v) override { issue = v; }
  bool hasDetectingFinished() const override { return detectingFinished; }
  void setHasDetectingFinished(bool v) override { detectingFinished = v; }
  bool hasAudioDiagTestFinished() const override { return diagTestFinished; }
  void setHasAudioDiagTestFinished(bool v) override { diagTestFinished = v; }
  bool hasReported() const override { return reported; }
  void setHasReported(bool v) override { reported = v; }

  int checks = 0;
  int diagTests = 0;
  int cleanups = 0;
  // Also counts the cleanups here, for tests that outlive the detector.
  int* cleanupsOut = nullptr;
  bool issue = false;
  bool detectingFinished = false;
  bool diagTestFinished = false;
  bool reported = false;
};

}  // namespace room::test
