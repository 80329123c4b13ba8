#pragma once

// The engine's audio diagnostic test, reached through the conference's audio API
// (IKitAudioAPI::GetAudioDiagTestController()). The engine plays and records through the room's
// selected speaker and microphone in a series of test cases and rates the room's echo with a level
// from 1 (fail) to 5 (excellent).
//
//   IKitAudioDiagTestController* test = audio->GetAudioDiagTestController();
//   if (audio->IsReadyForAudioDiagTest() && test && test->SetSink(&sink) && test->StartAllDiagTest(0)) {
//     // OnAllDiagTestStarted, then per case OnSingleDiagTestStarted / ...StatusUpdated / ...Stopped,
//     // then OnAllDiagTestStopped with the echo level arrive at the sink.
//   }
//   test->Release();  // when the room is done with the test
//
// Every callback arrives on the main thread from inside the engine's idle processing. The
// controller belongs to the engine and lives as long as the audio API.

#include <cstdint>

#include "platform/commonkit/cstring.h"

// The echo level of a finished test: 1 fail, 2 poor, 3 fair, 4 good, 5 excellent; any other value
// means the engine could not tell.
using MVX_MC_AUDIO_AEC_LEVEL = int32_t;
// The state of one test case, the engine's own numbering.
using KitAudioDiagTestStatus = int32_t;

// One test case as the controller describes it.
struct KitAudioDiagTestCase {
  int32_t id = 0;
  Kit::CString name;
  int32_t version = 0;
  KitAudioDiagTestStatus status = 0;
  Kit::CString logFolder;
  uint32_t durationSeconds = 0;
  Kit::CString reason;  // why the case ended as it did; empty when it passed
};

class IKitAudioDiagTestSink {
 public:
  virtual ~IKitAudioDiagTestSink() = default;
  virtual void OnAllDiagTestStarted() = 0;
  virtual void OnAllDiagTestStopped(MVX_MC_AUDIO_AEC_LEVEL level) = 0;
  virtual void OnSingleDiagTestStarted(int32_t caseId) = 0;
  virtual void OnSingleDiagTestStopped(int32_t caseId) = 0;
  virtual void OnSingleDiagTestStatusUpdated(int32_t caseId, KitAudioDiagTestStatus status) = 0;
};

class IKitAudioDiagTestController {
 public:
  virtual ~IKitAudioDiagTestController() = default;
  // The receiver of the test's callbacks (null clears it); not 0 on success.
  virtual int32_t SetSink(IKitAudioDiagTestSink* sink) = 0;
  // Stops a running test and forgets the sink.
  virtual void Release() = 0;
  virtual uint32_t GetCaseCount() = 0;
  // The case at index (from 0) or with the id a callback named; null when there is none. The
  // record belongs to the controller and stays valid until the next start or release.
  virtual const KitAudioDiagTestCase* GetCaseByIndex(uint32_t index) = 0;
  virtual const KitAudioDiagTestCase* GetCaseByID(int32_t caseId) = 0;
  // Starts every case in turn (the room passes 0); not 0 when the test started.
  virtual int32_t StartAllDiagTest(int32_t mode) = 0;
  // Stops the running test (the room passes 1); not 0 when it stopped.
  virtual int32_t StopAllDiagTest(int32_t mode) = 0;
};
