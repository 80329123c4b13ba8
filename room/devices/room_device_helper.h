#pragma once

// The room's device manager: the one object through which the room sees and chooses its
// microphones, speakers and cameras. It answers which devices exist, which one of each type the
// engine has selected, which one the host remembers as the room's default, selects a device when a
// controller, the web portal or a room profile asks, adjusts volumes, audio processing, tests,
// tones, camera presets and framing, and releases the selected microphone and speaker 5 s after the
// last request to do so unless something still uses them.
//
// The engine alone chooses a device when devices come and go; the manager only reports what it finds
// in the engine's lists, and it keeps no record of the engine's beyond the call that read it.
//
// Device types: 0 microphone, 1 speaker, 2 camera. Setting triggers: 0 a controller, 1 the web
// portal, 2 a room profile. Everything runs on the main thread; what the manager needs of the rest
// of the room comes through its host (devices_host.h).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/foundation/main_queue.h"

class IKitConfMgrAPI;
class IKitAudioAPI;
class IKitVideoAPI;

namespace us::dova::virodizazare {
class PTSettingsDeviceInfos;
class CameraPresetUpdateInfo;
}  // namespace us::dova::virodizazare

namespace platform {
class UserDefaults;
}

namespace room {

class JRDevicesHost;
class JRActionPerformingDelayer;
class JRPeripherialCachedDataHelper;
class JRAudioAECStatusHelper;
class JRCameraPresetHelper;
class JRMultiMicrophoneHelper;
class JRMicrophoneVolumeHelper;
class JRSpeakerVolumeHelper;
class JRUsbExtenderAudioSolutionHelper;
class JRMicRecordingTestHelper;

// A device's id and name; the name may be empty for a default device, never for a selected one.
struct JRDeviceIDAndName {
  std::string id;
  std::string name;
};

class JPRoomDeviceHelper {
 public:
  static constexpr int32_t kMicrophone = 0;
  static constexpr int32_t kSpeaker = 1;
  static constexpr int32_t kCamera = 2;
  static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
  static constexpr uint32_t kReleaseDelaySeconds = 5;
  // Operation types of a device-setting request.
  enum OperationType : int32_t {
    SET_VOLUME = 0,
    SELECT_DEVICE = 1,
    DISABLE_AEC = 2,
    START_TEST_DEVICE = 3,
    STOP_TEST_DEVICE = 4,
    DISABLE_AGC = 5,
    CONFIRM_MIC_COUNT = 6,
    HIGH_REVERBERATION_ROOM = 7,
    SET_PTZ_COM_ID = 8,
    TEST_RECORD_START = 9,
    TEST_RECORD_END = 10,
    DISABLE_SUPPRESS_NOISE = 11,
    SET_MIC_PICKUP_RANGE = 12,
    SET_DEVICE_DISPLAY_NAME = 13,
  };
  // Camera preset actions.
  enum CameraPresetAction : int32_t {
    CAMERA_PRESET_NAME_POSITION = 0,
    CAMERA_PRESET_SAVE_POSITION = 1,
    CAMERA_PRESET_GOTO_POSITION = 2,
  };

  // The settings stores keep their values in defaults (the standard user defaults in the room).
  JPRoomDeviceHelper(JRDevicesHost& host, platform::UserDefaults& defaults);
  ~JPRoomDeviceHelper();
  JPRoomDeviceHelper(const JPRoomDeviceHelper&) = delete;
  JPRoomDeviceHelper& operator=(const JPRoomDeviceHelper&) = delete;

  // --- Life cycle and engine access ---
  void cleanup();
  IKitConfMgrAPI* getConfAPI();
  IKitAudioAPI* getAudioApi();
  IKitVideoAPI* getVideoApi();
  bool isReadyToCheckDevice();
  void onDovaBoxLoginFinshed();
  void onDovaBoxLogoutFinshed();
  void notifyOnConfReady();
  void notifyOnConfLeave();
  void checkAndShowWarningForAllDefaultDevices();
  // The host's conference window exists: the devices are checked again 3 s later.
  void onConfInstanceDidCreated();
  // The room application asks the meeting to leave before it quits.
  void onPTAskConfForLeave();
  // The engine's devices or the microphone's processing changed by a road that does not pass here (a
  // person's choice in the settings window): everyone who holds a copy of them is told, as after a
  // controller's change.
  void onAudioSettingChangedElsewhere();
  void delayCheckDevicesAfterMeeting();

  // --- Lists and counts (fresh lists) ---
  std::optional<std::vector<std::string>> getMicrophoneIDList();
  std::optional<std::vector<std::string>> getSpeakerIDList();
  std::optional<std::vector<std::string>> getCameraIDList();
  int32_t getMicrophoneCount();
  int32_t getSpeakerCount();
  int32_t getCameraCount();
  bool getMicCount(int32_t* micCount, int32_t* speakerCount, int32_t* cameraCount);
  int32_t getSwitchableCameraCount();
  bool canSwitchCameraForVideo();
  bool isThisCameraRunningAsCaptureCard(const MediaDevice* camera);
  std::optional<std::string> getNameOfCameraRunningAsCaptureCard();
  // The device cache, for the reports that may use the copies.
  JRPeripherialCachedDataHelper* deviceCache() const { return cache_.get(); }

  // --- Selected devices ---
  std::optional<JRDeviceIDAndName> getSelectedMicrophonIDAndName();
  std::optional<JRDeviceIDAndName> getSelectedSpeakerIDAndName();
  std::optional<JRDeviceIDAndName> getSelectedCameraIDAndName();
  std::optional<std::string> getSelectedMicrophoneID();
  std::optional<std::string> getSelectedMicrophoneName();
  std::optional<std::string> getSelectedSpeakerID();
  std::optional<std::string> getSelectedSpeakerName();
  std::optional<std::string> getSelectedCameraID();
  std::optional<std::string> getSelectedCameraName();
  bool isSelectedAudioDeviceHealthy(int32_t type);
  bool isMicConnectedWithBlueTooth();
  bool isSpeakerConnectedWithBlueTooth();

  // --- Default devices (the host's property store) ---
  std::optional<JRDeviceIDAndName> getIDAndNameOfDefaultDevice(int32_t type);
  std::optional<std::string> getDefaultMicrophoneID();
  std::optional<std::string> getDefaultMicrophoneName();
  std::optional<std::string> getDefaultSpeakerID();
  std::optional<std::string> getDefaultSpeakerName();
  std::optional<std::string> getDefaultCameraID();
  std::optional<std::string> getDefaultCameraName();
  std::optional<std::string> getDefaultCameraAlias();
  bool isThisDefaultDevice(const MediaDevice* device, int32_t type);
  bool isSelectedDeviceSameAsDefault(int32_t type);
  bool existsDefaultMicrophone();
  bool existsDefaultSpeaker();
  bool existsDefaultCamera();
  bool existsDefaultDeviceByType(int32_t type);

  // --- Removed devices ---
  std::optional<std::string> getRemovedMicrophoneID();
  std::optional<std::string> getRemovedSpeakerID();
  std::optional<std::string> getRemovedCameraID();
  bool isCurrentRemovedDeviceSameAsDefault(int32_t type);
  bool isLastRemovedSpeakerFromTV();

  // --- Selection, verification and release ---
  bool setDefaultDevice(int32_t type, const std::string& deviceID, const std::string& deviceName,
                        const std::string& deviceAliasName);
  void recheckDefaultCamera();
  bool isSelectedDefaultDeviceExist();
  void cleanupSelectedMicrophone();
  void cleanupSelectedSpeaker();
  void delayCleaningupSelectedMicrophone();
  void delayCleaningupSelectedSpeaker();
  bool updateSavedMicVolumeForSelectingDeviceID(const std::string& id, const std::string& name);
  bool updateSavedSpeakerVolumeForSelectingDeviceID(const std::string& id, const std::string& name);
  void saveMicrophoneDeviceID(const std::string& id, float volume);
  void saveSperakerDeviceID(const std::string& id, float volume);
  void updateSelectedMicVolumeBySavedValue();

  // --- The device-setting request of controllers, the web portal and room profiles ---
  void adjustMediaDevice(int32_t trigger, const std::optional<std::string>& deviceID,
                         const std::optional<std::string>& deviceName,
                         const std::optional<std::string>& deviceAliasName, int32_t devieType, int32_t operatType,
                         float volume, bool aecDisabled, bool agcDisabled, bool hrrOn, int32_t multiMicCount,
                         bool isPersistentValue, bool isSuppressNoiseDisable, int32_t micPickUpRange,
                         const std::optional<std::string>& deviceDisplayName);

  // --- Volumes ---
  float getMicVolume();
  float getSpeakerVolume();
  float detectMicVolume();
  float detectSpeakerVolume();
  bool setMicVolume(float volume);
  bool setSpeakerVolume(float volume);
  bool isMicVolumeAvailable();
  bool isSpeakerVolumeAvailable();
  bool adjustMicVolume(int32_t trigger, const std::string& deviceID, float volume);
  bool adjustSpeakerVolume(int32_t trigger, const std::string& deviceID, float volume, bool isPersistentValue);
  void updateSpeakerVolumeSetting();
  bool needsSpecialMicrophoneProcess();

  // --- Audio processing ---
  bool disableMicrophoneAEC(bool disable);
  bool isMicrophoneAECDisabled();
  bool adjustMicrophoneAEC(bool on);
  bool enableMicrphoneAGC(bool on);
  bool isMicrophoneAGCEnabled();
  bool adjustMicrphoneAGC(bool on);
  bool enableMicrphoneHRR(bool on);
  bool isMicrophoneHRREnabled();
  bool adjustMicrophoneHRR(bool on);
  bool isMicrophoneNSEnabled();
  bool isMicrophoneHighPassEnabled();
  bool isAudioParamsAvailable();
  bool disableSuppressNoise(bool disable);
  bool getIsSuppressNoiseDisable(bool* disabled);
  bool adjustSuppressNoise(bool on);
  bool setMicPickUpRange(int32_t engineValue);
  bool getMicPickUpRange(int32_t* controllerValue);
  bool adjustMicPickUpRange(int32_t controllerValue);
  void updateMicrophoneSettings2Device();

  // --- Display names and combined microphones ---
  bool setDeviceDisplayName(const std::string& displayName, const std::string& deviceID);
  bool adjustDeviceDisplayName(const std::string& displayName, const std::string& deviceID);
  bool confirmMultiMicCount(int32_t count, const std::string& deviceName, const std::string& deviceID);
  bool onConfirmMultiMicrophone(const std::string& deviceID, int32_t count);
  bool isSelectedMultiMicrophone();
  int32_t getSelectedMultiMicrophoneCount();
  int32_t confirmedMicCount();

  // --- Tests and tones ---
  bool startTestDevice(int32_t type, const std::string& deviceID);
  bool stopTestDevice(int32_t type);
  bool startTestSpeaker(const std::string& deviceID);
  bool stopTestSpeaker();
  bool startPlayDTMF();
  bool stopPlayDTMF();
  void onTestAudioDevice(uint32_t command, uint32_t value, uint32_t handle);
  void endTestSpeakerDevice();
  bool isTestingMicrophone();
  bool isManualTestMicrophone();
  bool isTestingSpeaker() const { return isTestingSpeaker_; }
  bool isPlayingDTMF() const { return isPlayingDTMF_; }
  uint32_t ringHandle() const { return ringHandle_; }

  // --- Device reports (room_device_reports.cpp) ---
  // Web-report throttle: one report 1.5 s after the first change of a burst; 30 s while 100 changes
  // fall in one 300 s window, until a window has at most 20 or an hour passes.
  static constexpr double kWebReportNormalDelay = 1.5;
  static constexpr double kWebReportBusyDelay = 30;
  static constexpr double kWebReportProblemWindow = 300;
  static constexpr int32_t kWebReportBusyCount = 100;
  static constexpr int32_t kWebReportCalmCount = 20;
  static constexpr double kWebReportResetPeriod = 3600;
  // The init-connection form: warnings checked first, cached lists while a meeting runs.
  bool verifyAndUpdateDeviceInfos(us::dova::virodizazare::PTSettingsDeviceInfos* infos);
  bool updateDeviceInfos(us::dova::virodizazare::PTSettingsDeviceInfos* infos, bool useCachedData);
  bool updateCameraPresetInfos(us::dova::virodizazare::CameraPresetUpdateInfo* info);
  bool updateWebDeviceInfos(MX_webservice::JRInfos* infos);
  void notifyWebDeviceUpdate();
  void delayNotifyWebDeviceUpdate();
  void notifySipDeviceUpdate();
  double webReportDelay() const { return webReportDelay_; }
  bool isWebReportPending() const { return webReportCall_.active(); }

  // --- Camera presets and intelligent framing ---
  bool presetCameraWithType(int32_t action, const std::string& deviceID, const std::string& deviceName,
                            const std::string& deviceAliasName, int32_t index, const std::string& name);
  bool presetCameraAtindex(int32_t index);
  bool gotoCameraPresetAtIndex(int32_t index);
  bool updateCameraPresetNameWithDeviceID(const std::string& deviceID, int32_t index, const std::string& name);
  int32_t getSelectedCameraSupportedPresetCount();
  std::map<std::string, std::string> getSelectedCameraPresetNames();
  bool enableCameraIZ(bool on);
  bool enableCameraIntelligentDova(bool on);
  bool getCameraIntelligentDovaSupported(bool* supported, bool* enabled);
  void onQueryCurrCameraIntelligentDovaStatus();
  bool isCurrentCamIZOnAndUseOldFirmware();
  void initCameraStatusWithWebSetting();

  // --- Members the other device objects use ---
  JRDevicesHost& host() { return host_; }
  JRAudioAECStatusHelper* aecStatusHelper() const { return aecStatusHelper_.get(); }
  JRCameraPresetHelper* cameraPresetHelper() const { return cameraPresetHelper_.get(); }
  JRMultiMicrophoneHelper* multiMicrophoneHelper() const { return multiMicrophoneHelper_.get(); }
  JRMicrophoneVolumeHelper* micVolumeHelper() const { return micVolumeHelper_.get(); }
  JRSpeakerVolumeHelper* speakerVolumeHelper() const { return speakerVolumeHelper_.get(); }
  JRUsbExtenderAudioSolutionHelper* usbExtenderHelper() const { return usbExtenderHelper_.get(); }
  JRMicRecordingTestHelper* micRecordingTestHelper() const { return micRecordingTestHelper_.get(); }

 private:
  enum class ListKind { Microphones = kMicrophone, Speakers = kSpeaker, Cameras = kCamera };
  // A copy of the engine's list of that kind; nullopt when an interface is missing.
  std::optional<std::vector<MediaDevice>> engineList(ListKind kind);
  std::optional<JRDeviceIDAndName> selectedOf(ListKind kind);
  std::optional<std::vector<std::string>> idListOf(ListKind kind);
  int32_t countOf(ListKind kind, bool* ok = nullptr);
  bool existsDefault(ListKind kind, int32_t type);
  bool selectAudioDevice(int32_t type, const std::string& id, const std::string& name);
  void stopObserving();

  JRDevicesHost& host_;
  bool isTestingSpeaker_ = false;
  bool isPlayingDTMF_ = false;
  uint32_t ringHandle_ = kNoHandle;
  uint32_t dtmfHandle_ = kNoHandle;
  std::unique_ptr<JRAudioAECStatusHelper> aecStatusHelper_;
  std::unique_ptr<JRCameraPresetHelper> cameraPresetHelper_;
  std::unique_ptr<JRMultiMicrophoneHelper> multiMicrophoneHelper_;
  std::unique_ptr<JRMicrophoneVolumeHelper> micVolumeHelper_;
  std::unique_ptr<JRSpeakerVolumeHelper> speakerVolumeHelper_;
  std::unique_ptr<JRUsbExtenderAudioSolutionHelper> usbExtenderHelper_;
  std::unique_ptr<JRActionPerformingDelayer> speakerCleanupDelayer_;
  std::unique_ptr<JRActionPerformingDelayer> microphoneCleanupDelayer_;
  std::unique_ptr<JRPeripherialCachedDataHelper> cache_;
  std::unique_ptr<JRMicRecordingTestHelper> micRecordingTestHelper_;
  // Delayed calls aimed at the manager itself: the after-meeting device check and the web report.
  platform::TimerHandle checkDevicesAfterMeeting_;
  platform::TimerHandle webReportCall_;
  double webReportDelay_ = kWebReportNormalDelay;
  double webReportCreateTime_ = 0;
  double webReportProblemTime_ = 0;
  bool webReportShouldNotify_ = true;
  int32_t webReportChangeCount_ = 0;
};

}  // namespace room
