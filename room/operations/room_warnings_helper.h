#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "room/core/room_events.h"
#include "room/screens/overlays/room_warning_window.h"

class JMRoomScreensHost;
class JRRoomUnavailableWarningHelper;

// The web options that switch kinds of device warnings off.
struct JRDisabledWarningAlerts {
  bool microphone = false;
  bool speaker = false;
  bool camera = false;
  bool bluetoothMicrophone = false;
  bool bluetoothSpeaker = false;
  bool audioDiagTest = false;
};

// What the room warnings object reads of the room and tells it. Every call arrives on the main thread;
// an object of the room that does not exist answers as a message to nil would.
class JRRoomWarningsHost {
 public:
  virtual ~JRRoomWarningsHost() = default;
  // Which display the warnings use: the floating list during a meeting, a SIP call or the host's
  // important room UI, the room-unavailable screens otherwise.
  virtual bool isMeetingInProgress() const = 0;
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  virtual bool isShowingImportantRoomUI() const = 0;
  virtual bool isInSIPCall() const = 0;
  virtual bool isRoomLoggedOn() const = 0;
  // The media layer: a default device of the type (0 microphone, 1 speaker, 2 camera) exists; the
  // selected microphone (NO) or speaker (YES) works.
  virtual bool existsDefaultDeviceByType(int32_t device) const = 0;
  virtual bool isSelectedAudioDeviceHealthy(bool speaker) const = 0;
  // The user profile: the warning kinds switched off and the room's IT contact.
  virtual JRDisabledWarningAlerts disabledWarningAlerts() const = 0;
  virtual std::string contactEmailAddress() const = 0;
  virtual std::string contactPhoneNumber() const = 0;
  // The main television window shows its meeting list again after the warnings changed.
  virtual void onRoomWarningsUpdated() = 0;
  // The controller link's screen-saver object.
  virtual void dismissScreenSaver() = 0;
  virtual std::optional<platform::WallTime> lastDateToDismissScreenSaver() const = 0;
};

// The room's warnings: what is wrong with its microphones, speakers and cameras, and with its
// security (an untrusted server certificate). It decides which warnings show, for how long and in
// which order, and drives two displays: a floating list of at most three device warnings on the main
// television while the room is in a meeting, a SIP call or important room UI (its entries leave after
// 10 s, audio failures stay), and one room-unavailable screen per display the rest of the time (its
// entries stay until their cause goes). It keeps every still-valid device warning so that it shows
// again after a meeting, after sign-in and when important room UI closes.
//
// Device codes: 0 microphone, 1 speaker, 2 camera. Event codes: 0 no device, 2 not working, 12
// preferred device removed, 13 audio failure, 14 no data, 17 Bluetooth, 18 audio self-test failed,
// 20 access not authorised (device warnings); 19 untrusted certificate (security); 1 and 3 (device
// found or healthy) are never stored and only clear what they make invalid.
//
// Delayed removals are delayed calls on the main run loop, one per item; cleanup() cancels them.
class JRRoomWarningsHelper final : public JRRoomWarningsListDataProtocol,
                                   public room::JRScreenLayoutObserver,
                                   public room::JRDisplayScreenObserver,
                                   public room::JRMainScreenButtonsObserver,
                                   public room::JRRoomUIAvailabilityObserver {
 public:
  using Item = std::shared_ptr<JMRoomWarningWindowItem>;
  using SecurityItem = std::shared_ptr<JMRoomSecurityWarningWindowItem>;

  static constexpr int64_t kEventNoDevice = 0;
  static constexpr int64_t kEventDeviceFound = 1;
  static constexpr int64_t kEventNotWorking = 2;
  static constexpr int64_t kEventHealthy = 3;
  static constexpr int64_t kEventSelectedRemoved = 12;
  static constexpr int64_t kEventAudioFailure = 13;
  static constexpr int64_t kEventNoCallback = 14;
  static constexpr int64_t kEventBluetooth = 17;
  static constexpr int64_t kEventAudioDiagTestFailed = 18;
  static constexpr int64_t kEventUntrustedCertificate = 19;
  static constexpr int64_t kEventUnauthorized = 20;
  // The list shows at most this many device warnings.
  static constexpr size_t kMaxShownWarnings = 3;

  JRRoomWarningsHelper(JRRoomWarningsHost& host, JMRoomScreensHost& screens);
  ~JRRoomWarningsHelper() override;
  JRRoomWarningsHelper(const JRRoomWarningsHelper&) = delete;
  JRRoomWarningsHelper& operator=(const JRRoomWarningsHelper&) = delete;

  // ---- Reports of the media layer and the engine ----
  void reportDevice(int32_t device, bool notFound);
  void reportDeviceSelectedRemoved(int32_t device, const std::string& deviceName);
  void reportErrorOfDevice(int32_t device, int64_t event);
  void reportNoCallbackOfDevice(int32_t device);
  void clearNoCallBackWarning(int32_t device);
  void reportRoboticAudioIssueOfDevice(int32_t device);
  void reportDeviceHasBluetoothIssue(int32_t device, bool hasIssue);
  void reportAudioDiagTestStatus(bool passed);
  void reportWarningUnauthorized(int32_t device);
  void reportWarningUntrustedCertificate();

  // ---- The room's moments ----
  void clearAllWarningsNow(bool now);
  void reshowUnhandledWarnings();
  void onRoomUIAvailabilityUpdated() override;
  void onMainScreenButtonsVisibilityChanged() override;
  void refreshWarningsUiOnPageOptionUpdated();
  void displayScreenChangedOnPT() override;
  void relayoutForScreenChange() override;
  void refreshUI();
  bool isShowingUnavailableWarnings() const;
  void cleanup();

  // ---- What the warning screens read ----
  std::optional<std::vector<JMRoomWarningWindowItem>> warningsList4Show() const override;
  std::optional<std::vector<JMRoomWarningWindowItem>> issuesList4Show() const override;
  std::optional<std::vector<JMRoomSecurityWarningWindowItem>> securityList4Show() const override;
  std::string contactEmailAddress() const override;
  std::string contactPhoneNumber() const override;

  // ---- State, for the room's checks and tests ----
  bool shouldUseWarningList() const;
  bool noWarningToShow() const;
  const std::vector<Item>& warningList() const { return warningList_; }
  const std::vector<Item>& unhandledWarningList() const { return unhandledWarningListForReshow_; }
  const std::vector<JMRoomWarningWindowItem>& shownWarnings() const { return warningListForShow_; }
  const std::vector<JMRoomWarningWindowItem>& issues() const { return issueListForShow_; }
  JMRoomWarningWindowController* warningListWindow() const { return warningListWindowController_.get(); }
  JRRoomUnavailableWarningHelper* unavailableWindows() const { return unavailableWindowHelper_.get(); }

 private:
  double modeDelay() const;
  void pushWarningOfDevice(int32_t device, int64_t event, const std::string& info, const std::string& deviceName,
                           double delay);
  void pushGlobalWarning(int64_t event, const std::string& info, double delay,
                         std::optional<platform::WallTime> time);
  void popWarningOfDevice(int32_t device, int64_t event);
  void popWarningItem(const Item& item);
  void popGlobalWarningItem(const SecurityItem& item);
  void popInvalidWarnings(int32_t device, int64_t event, bool fromSavedList);
  void popAudioDiagTestWarning();
  void popBluetoothAudioDeviceWarningForDevice(int32_t device);
  void removeFromBothLists(int32_t device, int64_t event);
  void cleanUnhandledNoCallbackForDevice(int32_t device);
  void saveUnhandledWarningItem(const Item& item);
  bool savedListHolds(int32_t device, int64_t event) const;
  void scheduleRemoval(const Item& item);
  void cancelRemoval(const Item& item);
  void warningListDidUpdate();
  void filterWarningListForShow();
  std::string issueInfo(const JMRoomWarningWindowItem& item) const;

  JRRoomWarningsHost& host_;
  std::vector<Item> warningList_;
  std::vector<JMRoomWarningWindowItem> warningListForShow_;
  std::vector<JMRoomWarningWindowItem> issueListForShow_;
  std::vector<SecurityItem> globalListForShow_;
  std::vector<Item> unhandledWarningListForReshow_;
  bool unavailableRoomUI4WarningsEnabled_ = true;
  std::unique_ptr<JMRoomWarningWindowController> warningListWindowController_;
  std::unique_ptr<JRRoomUnavailableWarningHelper> unavailableWindowHelper_;
};
