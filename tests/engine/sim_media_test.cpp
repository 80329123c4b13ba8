// The simulated engine's video, face counting, audio diagnostic test, recording and conference
// context: each keeps state the room can change and read back, and reports only from inside the
// idle processing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/audio_diag_test_api.h"
#include "engine/api/conf_api.h"
#include "engine/api/meeting_helper_api.h"
#include "engine/api/record_api.h"
#include "engine/api/video_api.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_conference.h"
#include "engine/sim/sim_recording.h"
#include "engine/sim/sim_video.h"
#include "engine/sim_engine_fixture.h"

namespace {

using namespace std::chrono_literals;
using engine::test::RecordingSink;
using engine::test::SimEngineTest;
using testing::ElementsAre;
using testing::IsEmpty;

// The selected camera's id, or "" when none is selected.
std::string selectedCamera(IKitVideoAPI& video) {
  // The list is fetched afresh on every call, so the helper shows the engine's selection at that
  // moment, not one remembered from earlier in a test.
  std::vector<MediaDevice> cameras;
  video.GetCameraList(cameras);
  for (const auto& c : cameras) {
    if (c.isSelected) return c.deviceId;
  }
  // Reached when the list is empty or no entry carries the flag, as after the selected camera is
  // unplugged.
  return {};
}

// Writes a finished count as a line in the fixture's log, so a test reads it through take() in one
// sequence with the engine's other callbacks.
class FaceCountSink : public IKitFaceCountSink {
 public:
  explicit FaceCountSink(RecordingSink& log) : log_(log) {}
  void onComputeFaceCountFinished(int32_t faceCount, const Kit::CString& meetingId) override {
    // A count of 4 for meeting "m-111" becomes "faces 4 m-111". The meeting id is part of the line
    // because a result arrives after the room has left that meeting.
    log_.note("faces " + std::to_string(faceCount) + " " + meetingId);
  }

 private:
  // Borrowed, not owned: the log must outlive this sink.
  RecordingSink& log_;
};

// Logs the start and stop of the whole test and of its single cases into one list, so that the
// tests can check the order between the two kinds.
class DiagTestSink : public IKitAudioDiagTestSink {
 public:
  explicit DiagTestSink(RecordingSink& log) : log_(log) {}
  void OnAllDiagTestStarted() override { log_.note("all started"); }
  void OnAllDiagTestStopped(MVX_MC_AUDIO_AEC_LEVEL level) override {
    log_.note("all stopped " + std::to_string(level));
  }
  void OnSingleDiagTestStarted(int32_t id) override { log_.note("case started " + std::to_string(id)); }
  void OnSingleDiagTestStopped(int32_t id) override { log_.note("case stopped " + std::to_string(id)); }
  void OnSingleDiagTestStatusUpdated(int32_t id, KitAudioDiagTestStatus status) override {
    // The case id comes first, then its status: "case status 7 4" is case 7 ending with status 4.
    log_.note("case status " + std::to_string(id) + " " + std::to_string(status));
  }

 private:
  RecordingSink& log_;
};

// The accessors go through the engine's public interfaces, as the room would. Where a test needs
// state that it reads from the simulation itself, such as the mirror effect or the preset
// position, it uses engine_.video() and its siblings directly.
class SimMediaTest : public SimEngineTest {
 protected:
  IKitVideoAPI& video() { return *engine_.GetVideoAPI(); }
  // Dereferences the manager without a check, so it is usable only in scenarios that support face
  // counting. The test for an engine without it calls GetFaceCountMgr() itself.
  IKitFaceCountMgr& faces() { return *video().GetFaceCountMgr(); }
  IKitAudioAPI& audio() { return *engine_.GetAudioAPI(); }
  IKitAudioDiagTestController& diagTest() { return *audio().GetAudioDiagTestController(); }

  // Both sinks hold a reference to the inherited sink_, which exists by now because base class
  // members are constructed first.
  FaceCountSink faceSink_{sink_};
  DiagTestSink diagSink_{sink_};
};

// --- Cameras and the room's own video ---

TEST_F(SimMediaTest, CamerasComeFromTheScenarioAndTheSelectionIsKept) {
  load(R"({"video": {"cameras": [{"id": "cam-a", "name": "Front", "alias": "A", "presets": 3},
                                 {"id": "cam-b", "name": "Ceiling", "displayName": "Wide"}]}})");
  std::vector<MediaDevice> cameras;
  ASSERT_TRUE(video().GetCameraList(cameras));
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0].deviceName, "Front");
  EXPECT_EQ(cameras[0].deviceAliasName, "A");
  EXPECT_EQ(cameras[1].deviceDisplayName, "Wide");
  EXPECT_EQ(selectedCamera(video()), "cam-a") << "the first camera is selected at start";

  // The API answers with 1 for done and 0 for refused, not with a bool.
  EXPECT_EQ(video().SelectCamera("cam-b", 1, "Ceiling", "", 1), 1);
  EXPECT_EQ(selectedCamera(video()), "cam-b");
  EXPECT_EQ(video().SelectCamera("cam-x", 1, "Gone", "", 1), 0);
  EXPECT_EQ(selectedCamera(video()), "cam-b") << "an unknown camera leaves the selection alone";

  EXPECT_EQ(video().SetCameraDisplayName("cam-a", "Lectern"), 1);
  EXPECT_EQ(video().SetCameraDisplayName("cam-x", "Nothing"), 0);
  // The same vector is filled a second time. Finding the new name at index 0 shows that the list
  // is replaced, not appended to.
  video().GetCameraList(cameras);
  EXPECT_EQ(cameras[0].deviceDisplayName, "Lectern");
}

TEST_F(SimMediaTest, PresetsBelongToTheSelectedCameraAndFramingKeepsItFromMoving) {
  load(R"({"video": {"cameras": [{"id": "cam-a", "presets": 3, "framing": true, "oldFirmware": true},
                                 {"id": "cam-b"}]}})");
  // Starts at a value no camera can have, so a call that succeeds without writing the count would
  // be noticed.
  int32_t count = -1;
  ASSERT_EQ(video().GetCameraPresetCount(count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(video().GotoCameraPreset(1), 0) << "nothing stored under 1 yet";
  // A position must be saved before the camera can go to it; this is what makes the same
  // GotoCameraPreset(1) succeed further down.
  EXPECT_EQ(video().SaveCameraPreset(1), 1);
  EXPECT_EQ(video().SaveCameraPreset(3), 0) << "the camera has positions 0 to 2";
  EXPECT_EQ(video().SaveCameraPreset(-1), 0);
  EXPECT_EQ(video().SaveCameraPreset(2), 1);
  EXPECT_EQ(video().GotoCameraPreset(1), 1);
  EXPECT_EQ(engine_.video().presetPosition(), 1);

  int32_t supported = -1, enabled = -1;
  ASSERT_EQ(video().GetIntelligentFramingStatus(supported, enabled), 1);
  EXPECT_EQ(supported, 1);
  EXPECT_EQ(enabled, 0);
  // The scenario's old firmware alone does not give 1. The answer also needs framing to be
  // switched on, as the second check after EnableIntelligentFraming(true) shows.
  EXPECT_EQ(video().IsIntelligentFramingOnWithOldFirmware(), 0);
  EXPECT_TRUE(video().EnableIntelligentFraming(true));
  video().GetIntelligentFramingStatus(supported, enabled);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(video().IsIntelligentFramingOnWithOldFirmware(), 1);
  // Preset 2 was stored above, so framing is the only reason left for the refusal. The same call
  // succeeds once framing is off again.
  EXPECT_EQ(video().GotoCameraPreset(2), 0) << "framing moves the camera by itself";
  EXPECT_TRUE(video().EnableIntelligentFraming(false));
  EXPECT_EQ(video().GotoCameraPreset(2), 1);

  // The other camera has presets and framing of its own.
  video().SelectCamera("cam-b", 1, "", "", 1);
  // cam-b's entry gives no presets, which counts as 0.
  video().GetCameraPresetCount(count);
  EXPECT_EQ(count, 0);
  // Position 1 was saved while cam-a was selected. The refusal here shows that the stored
  // positions do not follow the selection to another camera.
  EXPECT_EQ(video().GotoCameraPreset(1), 0);
  EXPECT_FALSE(video().EnableIntelligentFraming(true)) << "cam-b cannot frame";
}

TEST_F(SimMediaTest, TheMirrorEffectAndTheInitialVideoStateAreKept) {
  load("{}");
  EXPECT_EQ(engine_.video().mirrorEffect(), 0);
  EXPECT_EQ(video().SetVideoMirrorEffect(0, 3), 1);
  EXPECT_EQ(engine_.video().mirrorEffect(), 3);
  // A refused value must also leave the kept one alone, hence the second look at 3 below.
  EXPECT_EQ(video().SetVideoMirrorEffect(0, 7), 0) << "only mirrored (0) and not mirrored (3) exist";
  EXPECT_EQ(engine_.video().mirrorEffect(), 3);
  EXPECT_EQ(video().SetVideoMirrorEffect(0, 0), 1);
  EXPECT_EQ(engine_.video().mirrorEffect(), 0);

  EXPECT_FALSE(video().GetMuteConfInitialSelfVideo(0));
  video().SetMuteConfInitialSelfVideo(true);
  EXPECT_TRUE(video().GetMuteConfInitialSelfVideo(0));
  // Still false right after the video flag was set: the initial video and audio states are two
  // separate flags.
  EXPECT_FALSE(audio().GetMuteConfInitialSelfAudio(0));
  audio().SetMuteConfInitialSelfAudio(true);
  EXPECT_TRUE(audio().GetMuteConfInitialSelfAudio(0));
  // Loads the very scenario that is already in use, so the reset must come from loading itself and
  // not from a difference in content.
  engine_.loadScenario(engine_.scenario());
  EXPECT_FALSE(video().GetMuteConfInitialSelfVideo(0)) << "a new scenario starts afresh";
}

TEST_F(SimMediaTest, TheDualMonitorCapacityComesFromTheScenario) {
  for (bool dual : {true, false}) {
    // The raw string stops right after the colon, and the value and closing braces are added to
    // it. For true the text is {"video": {"dualMonitor": true}}.
    load(std::string(R"({"video": {"dualMonitor": )") + (dual ? "true" : "false") + "}}");
    int32_t level = -1, dualMonitor = -1;
    EXPECT_EQ(video().GetDualMonitorCapacity(level, dualMonitor, 0), 1);
    EXPECT_EQ(dualMonitor, dual ? 1 : 0);
  }
}

TEST_F(SimMediaTest, CamerasComingAndGoingReachTheDeviceSinkFromTheIdleProcessing) {
  load(R"({"video": {"cameras": [{"id": "cam-a"}, {"id": "cam-b"}]},
           "events": [{"at": 1, "type": "cameraRemoved", "id": "cam-a"},
                      {"at": 2, "type": "cameraAdded", "id": "cam-c", "name": "USB"}]})");
  EXPECT_TRUE(engine_.CanUnmuteMyVideo());
  // Passes the removal at 1 s with 100 ms to spare for the tick, but stays short of the arrival at
  // 2 s, so the two events are checked apart.
  run(1100ms);  // the engine first runs at the first tick
  EXPECT_THAT(take(), ElementsAre("device 3 12"));
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
  EXPECT_EQ(video().GetRemovedCameraID(), "cam-a");
  // Losing the selected camera does not move the selection to cam-b. It stays empty, and video
  // cannot be unmuted, until RecheckDefaultCamera() picks a camera that is left.
  EXPECT_EQ(selectedCamera(video()), "") << "the selected camera went away";
  EXPECT_FALSE(engine_.CanUnmuteMyVideo()) << "no camera to send";
  video().RecheckDefaultCamera();
  EXPECT_EQ(selectedCamera(video()), "cam-b");
  EXPECT_TRUE(engine_.CanUnmuteMyVideo());

  // Brings the clock to 2.1 s, just past the arrival of cam-c.
  run(1s);
  EXPECT_THAT(take(), ElementsAre("device 3 1"));
  std::vector<MediaDevice> cameras;
  video().GetCameraList(cameras);
  ASSERT_EQ(cameras.size(), 2u);
  // With cam-a gone, cam-b has moved up to index 0 and the new camera is appended at index 1.
  EXPECT_EQ(cameras[1].deviceName, "USB");
  EXPECT_EQ(selectedCamera(video()), "cam-b") << "a new camera does not take over";
}

// --- Face counting ---

TEST_F(SimMediaTest, ImagesCapturedInAMeetingAreCountedLaterAndReportedPerMeeting) {
  // The two face counts are used up in order, one for each computation: 4 for the first, 6 for the
  // second.
  load(R"({"timing": {"joinMs": 0}, "faceCount": {"faces": [4, 6], "computeMs": 1000},
           "meetings": [{"number": 111, "id": "m-111"}, {"number": 222, "id": "m-222"}]})");
  faces().StartCaptureVideoImage();
  faces().StopCaptureVideoImage();
  EXPECT_EQ(faces().HasImageDataToCompute(), 0) << "nothing is captured outside a meeting";

  // Each pass leaves one meeting's images waiting. They must outlast leaveMeeting(), since
  // counting starts only after both meetings are over.
  for (int64_t number : {111, 222}) {
    joinMeeting(number);
    faces().StartCaptureVideoImage();
    EXPECT_TRUE(engine_.video().faceCountMgr().capturing());
    faces().StopCaptureVideoImage();
    engine_.leaveMeeting();
    run(100ms);
    // Throws away whatever joining and leaving logged, so that the lists checked below hold face
    // counts alone.
    take();
  }
  // Images of two meetings wait, yet the answer is 1: it says whether there is anything to count,
  // not how much.
  EXPECT_EQ(faces().HasImageDataToCompute(), 1);
  EXPECT_EQ(faces().StartComputeFaceCount(), 0) << "no sink to report to";
  EXPECT_EQ(faces().SetFaceCountSink(&faceSink_), 1);
  EXPECT_EQ(faces().StartComputeFaceCount(), 1);
  EXPECT_EQ(faces().StartComputeFaceCount(), 0) << "one computation at a time";
  // A computation takes 1000 ms. Nothing may come after 900 ms, and the result must be there after
  // 1100 ms.
  run(900ms);
  EXPECT_THAT(take(), IsEmpty());
  run(200ms);
  EXPECT_THAT(take(), ElementsAre("faces 4 m-111"));
  // One computation covers one meeting, the earliest captured first. The images of m-222 stay
  // until the room starts another computation.
  EXPECT_EQ(faces().HasImageDataToCompute(), 1);
  EXPECT_EQ(faces().StartComputeFaceCount(), 1);
  run(1100ms);
  EXPECT_THAT(take(), ElementsAre("faces 6 m-222"));
  EXPECT_EQ(faces().HasImageDataToCompute(), 0);
  EXPECT_EQ(faces().StartComputeFaceCount(), 0) << "nothing left to count";
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
}

TEST_F(SimMediaTest, StoppingOrDisablingFaceCountingDropsTheResult) {
  load(R"({"timing": {"joinMs": 0}, "faceCount": {"faces": [5], "computeMs": 500}})");
  joinMeeting(333);
  faces().StartCaptureVideoImage();
  faces().StopCaptureVideoImage();
  faces().SetFaceCountSink(&faceSink_);

  EXPECT_EQ(faces().StartComputeFaceCount(), 1);
  // Well inside the 500 ms the computation needs, so the stop below interrupts it. The full second
  // after that would be long enough for a result to slip through.
  run(200ms);
  EXPECT_NE(faces().StopComputeFaceCount(), 0);
  run(1s);
  EXPECT_THAT(take(), IsEmpty()) << "a stopped computation reports nothing";
  EXPECT_EQ(faces().HasImageDataToCompute(), 1) << "its images still wait";

  // Counts the images that the stopped computation gave back, with no new capture.
  EXPECT_EQ(faces().StartComputeFaceCount(), 1);
  // Disabling while a computation runs goes further than stopping it: the result is dropped and so
  // are the images, and nothing can be started afterwards.
  faces().DisableFaceCount();
  run(1s);
  EXPECT_THAT(take(), IsEmpty());
  EXPECT_FALSE(engine_.video().faceCountMgr().enabled());
  EXPECT_EQ(faces().HasImageDataToCompute(), 0) << "disabling drops the waiting images";
  EXPECT_EQ(faces().StartComputeFaceCount(), 0);

  // The room is still in meeting 333, which capturing requires. No separate call is needed to
  // enable counting.
  faces().StartCaptureVideoImage();
  EXPECT_TRUE(engine_.video().faceCountMgr().enabled()) << "capturing again turns counting on";
}

TEST_F(SimMediaTest, AnEngineThatCannotCountFacesHasNoManager) {
  load(R"({"faceCount": {"supported": false}})");
  // Null is how the room learns that counting is not available, so callers must check the pointer
  // before they use it.
  EXPECT_EQ(video().GetFaceCountMgr(), nullptr);
}

// --- The audio diagnostic test ---

TEST_F(SimMediaTest, TheDiagnosticTestRunsTheScenarioCasesInTurnAndEndsWithItsEchoLevel) {
  load(R"({"audioDiagTest": {"echoLevel": 2, "cases": [
             {"id": 7, "name": "Playback", "version": 3, "seconds": 2, "status": 4, "reason": "quiet"},
             {"id": 9, "name": "Capture", "seconds": 3, "status": 1, "logFolder": "/tmp/at"}]}})");
  // Cases can be looked up by position, counted from 0, or by the id the scenario gives them. Here
  // positions 0 and 1 hold ids 7 and 9, and a position or id that does not exist gives null.
  ASSERT_EQ(diagTest().GetCaseCount(), 2u);
  EXPECT_EQ(diagTest().GetCaseByIndex(0)->name, "Playback");
  EXPECT_EQ(diagTest().GetCaseByIndex(0)->version, 3);
  EXPECT_EQ(diagTest().GetCaseByIndex(0)->durationSeconds, 2u);
  EXPECT_EQ(diagTest().GetCaseByID(9)->logFolder, "/tmp/at");
  EXPECT_EQ(diagTest().GetCaseByIndex(2), nullptr);
  EXPECT_EQ(diagTest().GetCaseByID(8), nullptr);

  EXPECT_EQ(audio().IsReadyForAudioDiagTest(), 1);
  EXPECT_EQ(diagTest().StartAllDiagTest(0), 0) << "no sink to report to";
  ASSERT_EQ(diagTest().SetSink(&diagSink_), 1);
  // Starting only accepts the test. Its first callbacks come when the idle processing next runs,
  // which is why the log is still empty below.
  ASSERT_EQ(diagTest().StartAllDiagTest(0), 1);
  EXPECT_EQ(audio().IsReadyForAudioDiagTest(), 0) << "busy while the test runs";
  EXPECT_EQ(diagTest().StartAllDiagTest(0), 0);
  EXPECT_THAT(sink_.calls, IsEmpty()) << "nothing from the caller's stack";

  run(100ms);
  EXPECT_THAT(take(), ElementsAre("all started", "case started 7"));
  // Case 7 lasts 2 s. At 1.9 s it is still running and silent; the next 200 ms take it past its
  // end.
  run(1800ms);
  EXPECT_THAT(take(), IsEmpty());
  run(200ms);
  // A case reports its status before its stop, and the next case starts in the same round.
  EXPECT_THAT(take(), ElementsAre("case status 7 4", "case stopped 7", "case started 9"));
  EXPECT_EQ(diagTest().GetCaseByID(7)->status, 4);
  EXPECT_EQ(diagTest().GetCaseByID(7)->reason, "quiet");
  EXPECT_EQ(diagTest().GetCaseByID(9)->status, 0) << "not run yet";
  // Case 9 takes 3 s from about the 2 s mark, so the test ends near 5 s and this run reaches 5.1
  // s. The closing 2 is the scenario's echoLevel.
  run(3s);
  EXPECT_THAT(take(), ElementsAre("case status 9 1", "case stopped 9", "all stopped 2"));
  EXPECT_FALSE(engine_.audioDiagTest().running());
  EXPECT_EQ(audio().IsReadyForAudioDiagTest(), 1);
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
}

TEST_F(SimMediaTest, PartsWithSinksOfTheirOwnReportWhileTheApplicationSinkIsUnset) {
  // With no cases the test starts and ends in one round. The scenario gives no echoLevel, and the
  // level reported is then 4.
  load(R"({"audioDiagTest": {"cases": []}, "events": [{"at": 0, "type": "meetingListChanged"}]})");
  engine_.SetSink(nullptr);
  diagTest().SetSink(&diagSink_);
  diagTest().StartAllDiagTest(0);
  // The meeting list event is due at 0 and falls into this run, but without the application's sink
  // it is held back, not lost. It appears after SetSink(&sink_).
  run(100ms);
  EXPECT_THAT(take(), ElementsAre("all started", "all stopped 4"));
  engine_.SetSink(&sink_);
  run(300ms);
  EXPECT_THAT(take(), ElementsAre("meeting 4 0")) << "the room's own callbacks waited for its sink";
}

TEST_F(SimMediaTest, StoppingTheDiagnosticTestEndsItWithoutALevel) {
  load(R"({"audioDiagTest": {"echoLevel": 5, "cases": [{"id": 1, "seconds": 2}, {"id": 2, "seconds": 2}]}})");
  diagTest().SetSink(&diagSink_);
  EXPECT_EQ(diagTest().StopAllDiagTest(1), 0) << "nothing runs";
  diagTest().StartAllDiagTest(0);
  // Stops the clock halfway through the second case: case 1 ended at 2 s and case 2 would end at 4
  // s.
  run(2500ms);
  take();
  EXPECT_NE(diagTest().StopAllDiagTest(1), 0);
  run(100ms);
  // The interrupted case gets a stop but no status line, and the level is 0 in place of the
  // scenario's 5.
  EXPECT_THAT(take(), ElementsAre("case stopped 2", "all stopped 0"));
  run(10s);
  EXPECT_THAT(take(), IsEmpty()) << "the rest of the stopped test never comes";

  // A released controller forgets its sink and its test.
  diagTest().SetSink(&diagSink_);
  diagTest().StartAllDiagTest(0);
  // Called before the idle processing has run, so even "all started" must not appear.
  diagTest().Release();
  run(10s);
  EXPECT_THAT(take(), IsEmpty());
  // Both accepted starts are counted, the released one included. The silence above is therefore
  // Release() at work and not a refused start.
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 2);
}

TEST_F(SimMediaTest, TheDiagnosticTestWaitsForFreeDevices) {
  load(R"({"audioDiagTest": {"ready": false}})");
  // The sink is set here and again after the next load, so a missing sink cannot be what refuses
  // the starts below.
  diagTest().SetSink(&diagSink_);
  EXPECT_EQ(audio().IsReadyForAudioDiagTest(), 0);
  EXPECT_EQ(diagTest().StartAllDiagTest(0), 0);

  load(R"({"timing": {"joinMs": 0}})");
  diagTest().SetSink(&diagSink_);
  joinMeeting(444);
  EXPECT_EQ(audio().IsReadyForAudioDiagTest(), 0) << "a meeting uses the devices";
  EXPECT_EQ(diagTest().StartAllDiagTest(0), 0);
  engine_.leaveMeeting();
  // The devices are free as soon as the room leaves; the clock does not have to move first.
  EXPECT_EQ(audio().IsReadyForAudioDiagTest(), 1);
}

// --- Recording ---

TEST_F(SimMediaTest, TheConsentAnswerBelongsToTheMeetingItWasGivenIn) {
  load(R"({"timing": {"joinMs": 0}})");
  IKitRecordAPI& recording = *engine_.GetRecordAPI();
  recording.AgreeToBeRecorded(true);
  EXPECT_FALSE(engine_.recording().consent().has_value()) << "no meeting to be recorded in";
  joinMeeting(555);
  EXPECT_FALSE(engine_.recording().consent().has_value());
  recording.AgreeToBeRecorded(false);
  // The consent is an optional. Comparing it with false passes only when an answer was given and
  // it was no; an unanswered consent would fail here.
  EXPECT_EQ(engine_.recording().consent(), false);
  // A later answer in the same meeting replaces the earlier one.
  recording.AgreeToBeRecorded(true);
  EXPECT_EQ(engine_.recording().consent(), true);
  engine_.leaveMeeting();
  run(100ms);
  joinMeeting(666);
  EXPECT_FALSE(engine_.recording().consent().has_value()) << "the next meeting asks afresh";
}

TEST_F(SimMediaTest, TranscodingStateComesFromTheScenarioRecordings) {
  // The second recording leaves out both flags, which read as false. The cases below add a path
  // the scenario does not list and an empty one, and both give the same answers as that recording.
  load(R"({"recordings": [{"path": "/rec/a.mp4", "transcoded": true, "audioFile": true},
                          {"path": "/rec/b.mp4"}]})");
  IKitRecordAPI& recording = *engine_.GetRecordAPI();
  struct Case {
    const char* path;
    bool transcoded;
    bool audioFile;
  } cases[] = {
      {"/rec/a.mp4", true, true}, {"/rec/b.mp4", false, false}, {"/rec/c.mp4", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of what is expected, so the check passes only if the call writes its
    // output, even when it returns false.
    bool audioFile = !c.audioFile;
    EXPECT_EQ(recording.IsTranscodeOk(c.path, audioFile), c.transcoded) << c.path;
    EXPECT_EQ(audioFile, c.audioFile) << c.path;
  }
}

// --- The conference context ---

TEST_F(SimMediaTest, TheConferenceWaitsForTheHostOfAMeetingForTheScenarioTime) {
  load(R"({"timing": {"joinMs": 0},
           "meetings": [{"number": 777, "topic": "Board review", "host": "Dana", "durationMinutes": 45,
                         "start": "2026-01-05T10:00:00Z", "waitForHostSeconds": 30, "hostInAnotherMeeting": true},
                        {"number": 888, "topic": "Open"}]})");
  IKitConfContext& context = *engine_.GetConfContext();
  EXPECT_EQ(context.GetWaitingMeetingItem(), nullptr) << "no meeting";
  joinMeeting(777);
  IMXMeetingItem* waiting = context.GetWaitingMeetingItem();
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->GetMeetingNumber(), 777);
  EXPECT_EQ(waiting->GetMeetingTopic(), "Board review");
  EXPECT_EQ(waiting->GetMeetingHostName(), "Dana");
  EXPECT_EQ(waiting->GetDurationInMinutes(), 45u);
  int64_t start = 0;
  waiting->GetStartTime(start);
  // The start is given in seconds since 1970 in UTC: 2026-01-05T10:00:00Z is 1767607200.
  EXPECT_EQ(start, 1767607200);
  EXPECT_TRUE(waiting->IsMultiMeetingInProgress());
  // The host is 30 s away. The item is still there at 29 s and gone at exactly 30 s.
  run(29s);
  EXPECT_NE(context.GetWaitingMeetingItem(), nullptr);
  run(1s);
  EXPECT_EQ(context.GetWaitingMeetingItem(), nullptr) << "the host started the meeting";
  engine_.leaveMeeting();
  run(100ms);

  joinMeeting(888);
  // Meeting 888 gives no waitForHostSeconds, so there is no wait at all and the item is null
  // straight after joining.
  EXPECT_EQ(context.GetWaitingMeetingItem(), nullptr) << "its host is there";
}

TEST_F(SimMediaTest, TheRoomIsInSilentModeWhileItWaitsInTheWaitingRoom) {
  load(R"({"timing": {"joinMs": 0}, "meetings": [{"number": 999, "waitingRoomSeconds": 5}]})");
  IKitConfContext& context = *engine_.GetConfContext();
  EXPECT_FALSE(context.IsInSilentMode());
  joinMeeting(999);
  EXPECT_TRUE(context.IsInSilentMode());
  // The waiting item serves both kinds of wait, for the host and in the waiting room.
  // IsInSilentMode() is what marks the second.
  ASSERT_NE(context.GetWaitingMeetingItem(), nullptr) << "the meeting it waits to be let into";
  EXPECT_EQ(context.GetWaitingMeetingItem()->GetMeetingNumber(), 999);
  run(5s);
  EXPECT_FALSE(context.IsInSilentMode()) << "let in";
  EXPECT_EQ(context.GetWaitingMeetingItem(), nullptr);

  // The capability is a flag the room sets, apart from the mode itself: it is still false although
  // the room was in silent mode a moment ago.
  EXPECT_FALSE(engine_.conference().silentModeCapability());
  engine_.SetSilentModeCapability(true);
  EXPECT_TRUE(engine_.conference().silentModeCapability());
}

}  // namespace
