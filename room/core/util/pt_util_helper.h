#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/text.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dictionary.h"
#include "room/core/util/pt_util_helper_host.h"

class IMXPTAppAPI;
class IKitConfMgrAPI;
class IKitAudioAPI;
class IKitVideoAPI;
class IKitConfStatus;
class IKitConfContext;
class JMGoogleCalendarItemAdapter;
class JPMeetingItemAdapter;
namespace room::util {
class ProcessEnvironment;
}

// The room module's shared utility object: one process-wide instance through which windows, views
// and feature objects ask questions that need the engine, the host's settings stores or the
// operating system. It holds no room state: apart from the cached disk-encryption answer and the
// latest sign-in state it keeps only where to ask (its host and its process environment).
//
// The operations fall in five groups, each in a source file of its own:
// - settings, product domain and sign-in URLs (pt_util_helper.cpp);
// - window levels, notices to the conference, process actions and system checks
//   (pt_util_helper_system.cpp);
// - problem-report log sets (pt_util_helper_logs.cpp);
// - date, time and title texts and languages (pt_util_helper_texts.cpp);
// - meeting and engine queries and meeting actions (pt_util_helper_meeting.cpp).
//
// What it needs of the room's feature objects it asks its host (pt_util_helper_host.h), which the
// room control hub installs while it exists; what its start-up actions touch of the system goes
// through its process environment (process_environment.h). Version and share links come from the
// build's version and the product web domain.
//
// "nil" answers are std::nullopt; everything runs on the main thread.
namespace appkit {
class TextField;
}

class JPPTUtilHelper {
 public:
  static JPPTUtilHelper* sharedHelper();
  void cleanUp() {}
  // Not owned; null while no room exists.
  void setHost(JPPTUtilHelperHost* host) { host_ = host; }
  JPPTUtilHelperHost* host() const { return host_; }
  // What the start-up process actions touch of the system (not owned); null: the process's own.
  void setProcessEnvironment(room::util::ProcessEnvironment* environment) { processEnvironment_ = environment; }

  // ---- Settings of the host's application-context section "ZeduzadChat" ----
  // A flag reads YES only when the store exists, the read succeeds and the stored value is exactly 1.
  bool getSettingsItemValueForKey(const std::string& key);
  bool existsSettingsItemValueForKey(const std::string& key);
  void setSettingsItemBoolValueForKey(const std::string& key);
  void setSettingsItemBoolValueForKey(const std::string& key, bool value);
  std::optional<std::string> getUserDefaultsStringValueForKey(const std::string& key);
  void setUserDefaultsStringValue(const std::optional<std::string>& text, const std::string& key);

  void setEnableJPAutoAnswer(bool enable);
  bool isJPAutoAnswerEnabled();
  void setEnableDualMonitorMode(bool enable);
  bool isEnabledDualMonitorMode() { return true; }
  void setFitWindow4ViewingSharing(bool enable);
  void setAutoFullscreenWhenStartingConferenceVideo(bool enable);
  void setEnableAutoCopyInviteURL(bool enable);
  void setEnableShareRecordFile(bool enable);
  bool isEnableShareRecordFile();
  bool isEnableShowUserName();
  void setEnableShowUserName(bool enable);
  bool shouldHideSelfVideoDuringSendingOut();
  // True when the store took the value.
  bool setHideSelfVideoDuringSendingOut(bool hide);
  bool isOptimized4VideoSharing();
  void enableOptimizeVideoSharing(bool enable);
  void savePTLoginStatus(bool loggedIn);
  // Writes the flag and bit 0x2000 of the host's general settings; needs both stores.
  void setEnableMuteOnEntry4MicAndSpeaker(bool enable);
  // Whether the host was started from the web to join a meeting (launch action exactly "join").
  bool isPTJoinByWeb();

  // ---- Plain values in the user-defaults store ----
  platform::Value getSavedValueForKey(const std::string& key);
  void savedValue(const platform::Value& value, const std::string& key);
  void removeSavedValueForKey(const std::string& key);

  // ---- Self-video mirror, per camera, with the older general-settings bit ----
  // A missing device id stands for the selected camera.
  bool mirrorSelfVideo(bool mirror, const std::optional<std::string>& deviceId);
  bool isSelfVideoMirrored(const std::optional<std::string>& deviceId);
  bool getSyncedMirrorEffectValue();
  bool readMirrorEffectFromAppPropNewData(bool* mirror, const std::optional<std::string>& deviceId);
  bool writeMirrorEffectToAppPropNewData(bool mirror, const std::optional<std::string>& deviceId);
  bool readMirrorEffectFromAppPropOldData();
  bool setVideoMirrorEffect(bool mirror);
  bool mirrorSelfSharingVideo(bool mirror, const std::string& deviceId);

  // ---- Domains and sign-in URLs ----
  std::optional<std::string> getProductDomain();
  std::optional<std::string> getZeduzadAPIDomain();
  // Each request carries a fresh OAuth state drawn from the kernel's random source, in the shape the
  // partner's server has always received (lastSignInState() keeps the latest, so the sign-in flow
  // can check the redirect against it): a fixed state would let anyone forge the redirect.
  std::optional<std::string> getZeduzadSSOURL();
  std::optional<std::string> getZeduzadGoogleURL();
  std::optional<std::string> getZeduzadForgotPasswordURL(bool byPhoneNumber);
  std::optional<std::string> getOstraSSOURL();
  std::optional<std::string> getOstraGoogleURL();
  std::optional<std::string> getOstraForgotPasswordURL(bool byPhoneNumber);
  const std::string& lastSignInState() const { return lastSignInState_; }
  std::optional<std::string> getDovaVersionNumber();
  std::optional<std::string> getRoomDisplayVersionNumber();
  std::optional<std::string> getTellYourFriendsURL();
  std::optional<std::string> getJMShareToJoinUrl(int64_t meetingNumber);

  // ---- Window levels ----
  int64_t getPopUpWindowLevel() { return 104; }
  int64_t getFloatingPopUpWindowLevel() { return 105; }
  int64_t getFloatingPopUpMenuLevel() { return 106; }
  int64_t getOverDirazarLevel() { return 107; }
  int64_t getRoomUnavailableLevel() { return 108; }
  int64_t getWaitingWindowLevel() { return getRoomUnavailableLevel(); }
  int64_t getMeetingChatWindowLevel() { return 109; }
  int64_t getFrontInfoWindowLevel() { return 109; }
  int64_t getPasscodeLevel() { return 110; }
  int64_t getPairingCodeWindowLevel() { return 110; }
  int64_t getConfNotificationBarWindowLevel() { return 111; }
  int64_t getBlackScreenLevel() { return 112; }
  bool isOwnFullScreenMode() { return true; }
  bool isMacOSLionOrLater() { return true; }

  // ---- Text for the windows ----
  // The system font of the size and weight (0 regular, 0.23 medium, 0.4 bold); every display this
  // room runs on offers weighted system fonts.
  static appkit::Font getSystemFontWithSize(double size, double weight);
  // Gives the field the weighted system font; a null field is left alone.
  static void setupSystemFontForTextField(appkit::TextField* field, double size, double weight);
  // The text as a link to the URL: the whole text leads to the URL and is drawn in link blue
  // (0.28, 0.6, 1.0), underlined, in the system font of 13 points. No text gives no link; an empty
  // text an empty one.
  struct Hyperlink {
    appkit::AttributedText text;
    std::string url;
  };
  static std::optional<Hyperlink> hyperlinkFromString(const std::optional<std::string>& text, const std::string& url);

  // ---- Accessibility ----
  bool isVoiceOverRunning();
  void accessibilityReadString(const std::string& text);

  // ---- Notices to the host's conference ----
  // Queued on the main queue; a notice of the same name already waiting is not queued again.
  void postMessage(const std::string& name, const platform::Dictionary& userInfo);
  void notifyConferenceAboutPTProcessID();
  void forceLeavingCurrentConference();
  void forceConferenceQuiteBeforePTQuitting();
  void notifyPTWillAcceptCall();

  // ---- Process actions run at start-up ----
  // Raises the per-process open-file limit to at least n; answers n, or -1 on failure.
  int32_t increaseOpenFileMax(uint32_t n);
  void resetFileHandleCount();
  // Keeps the host from reopening its windows after a restart.
  void disableJMPRestartAutoReopen();
  // Starts the guard application unless it already runs.
  void runJMPGuardianProcess();
  // The guard application runs for this user.
  bool isJMPGuardianRunning();

  // ---- Operating-system checks ----
  // The minor number of the product version ("10.15.7" gives 15); 0 when it has fewer than two parts.
  int32_t getSystemVersion();
  bool isMacOSMavericksOrLater() { return getSystemVersion() > 8; }
  bool isMacOSMavericksOrEarlier() { return getSystemVersion() < 10; }
  bool isMacOSMojaveOrLater() { return getSystemVersion() > 13; }
  // "Name, version" of the running system ("Debian GNU/Linux, 12"); the name alone without a version.
  std::string getOperatingSystemName();
  // Whether the user the room runs as belongs to the administrators' group.
  bool isCurrentAdminUser();
  // Whether the system account accepts the password, as work that any thread may run: the system takes
  // seconds to refuse a wrong password (its failure delay), so callers on the main queue run it on a
  // thread of their own. The service the check asks is taken now, on the caller's thread. The password
  // stays in memory: it is handed to the system's authentication modules, never to a command line or a
  // log.
  static std::function<bool()> machinePasswordCheck(const std::string& userName, const Kit::CSensitiveString& password);
  // isOSDiskEncrypted(), asked once per process.
  bool isDiskEncrypted();
  bool isOSDiskEncrypted();
  std::optional<std::string> getJRApplicationSupportFolder();

  // ---- Problem-report log sets ----
  // Bits: 0x1 room, 0x2 system, 0x4 installation, 0x8 update, 0x10 daemon, 0x20 SIP call,
  // 0x40 resource usage, 0x100 automation API, 0x10000 audio test, 0x20000 screen-share receiver,
  // 0x40000 crash dumps.
  std::vector<std::string> getExistingDovaRoomsLogsWithType(int32_t mask);
  std::vector<std::string> getAllJRRelatedLogs();
  std::string getMacOSSystemLog();
  std::optional<std::string> getInstallationLog();
  std::optional<std::string> getAutoUpgradeLog();
  std::vector<std::string> getJRDaemonLogs();
  std::vector<std::string> getSIPCallLogs();
  std::string getMacOSResLog();
  std::vector<std::string> getDirazarRelatedLogFolder();
  std::vector<std::string> getJAAPIRelatedLogs();
  std::optional<std::string> getJAAPIRelatedLogsFolder();
  std::optional<std::string> getAudioTestLogsFolder();
  std::vector<std::string> getJRCrashDumpLogs();
  std::string getCrashDumpLogFolder();
  std::optional<std::vector<std::string>> getMissedFreezeDumpFiles();
  std::string getMacOSDiagnosticReportsFolder();
  std::string getUserDiagnosticReportsFolder();

  // ---- Dates, times and texts ----
  // The machine format: en_US_POSIX, the clock's time zone, "yyyy-MM-dd'T'HH:mm:ssZZZZZ".
  std::optional<platform::WallTime> getDateFromFormatString(const std::string& text);
  std::string getStringFromDate(platform::WallTime date);
  bool isCurrentDateFormatSetAs12Hour();
  std::string formattedStringOfMeetingDate(const std::optional<platform::WallTime>& date);
  std::string formattedStringOfClockTime(const std::optional<platform::WallTime>& date);

  std::string getCurrentLanguage();
  bool laguageIdentifer(const std::optional<std::string>& identifier, const std::optional<std::string>& prefix);
  bool isFrenchCanadaLaguage();

  std::string getMeetingTitleWithCreatorName(const std::string& name);
  std::string getMeetingTitleWithCreatorEmail(const std::string& address);
  std::string getMeetingTitleWithCreatorEmail(const std::string& address, bool forCheckinMail);
  std::string getMeetingTitleWithCalendarItem(const JMGoogleCalendarItemAdapter* item);

  // The meeting the conference waits for and the calendar meeting the room is about to start, as
  // far as the texts shown while waiting need them.
  struct WaitingMeeting {
    int64_t meetingNumber = 0;
    std::string topic;
    platform::WallTime start;
    int32_t durationMinutes = 0;
    int32_t scheduleType = 0;
    std::string hostName;
  };
  using CalendarMeeting = JPPTUtilHelperCalendarMeeting;
  struct MeetingTopic {
    std::string topic;
    std::optional<platform::WallTime> start;
    std::optional<platform::WallTime> end;
    std::string host;
  };
  std::optional<WaitingMeeting> getWaitingMeetingInfo();
  std::optional<CalendarMeeting> getCalendarItemToBeStart();
  // Fills the texts shown while the room waits; false when the conference waits for no meeting.
  bool getMeetingTopic(MeetingTopic& out);
  static bool fillMeetingTopic(const std::optional<WaitingMeeting>& waiting,
                               const std::optional<CalendarMeeting>& calendar, MeetingTopic& out);

  // ---- Engine access ----
  IMXPTAppAPI* getPTAppApi();
  IKitConfMgrAPI* getConfAPI();
  IKitVideoAPI* getVideoApi();
  IKitAudioAPI* getAudioApi();
  IKitConfStatus* getConfStatus();
  IKitConfContext* getConfContext();

  // ---- Active meeting and conference ----
  std::string getActiveMeetingNumber();
  int64_t getActiveMeetingId();
  std::string getActiveMeetingPersonalLink();
  bool isCalendarMeetItemSameAsCurrentMeeting(const JMGoogleCalendarItemAdapter* item);
  bool isMultiMeetingInProgress();
  bool isInSilentMode();
  bool canUnmuteMyVideo();
  void setMuteConfInitialSelfVideo(bool mute);
  bool getMuteConfInitialSelfVideoFlag();
  void setMuteConfInitialSelfAudio(bool mute);
  bool getMuteConfInitialSelfAudioFlag();
  void updateJRCSilentModeCapability();
  // The meeting's telephone details: on success the phone id and the access code are written, and
  // each text that the engine gives not empty.
  bool getTeleConfInfo(std::string& callInNumber, std::string& h323Gateway, int32_t& phoneId, int64_t& accessCode,
                       std::string& tollFreeNumber);
  bool isAble2JoinTelephoneInMeeting();
  bool isH323Enabled();
  std::optional<std::string> getH323Password();
  // Whether the recording at path has been converted; hasAudioFile (when given) learns whether it
  // has an audio file of its own. NO for an empty path or without the recording API.
  bool isTranscodeOkWithPath(const std::string& path, bool* hasAudioFile);
  bool isRecordedFileTranscodedAtPath(const std::string& path);
  bool isAudioFileAvaliableAtRecordPath(const std::string& path);
  bool hasEnoughPerformanceForDualMonitor();

  // ---- Account and contacts ----
  bool isCurrentPaidUser();
  bool shouldAlwaysUsePMI4Meeting();
  void enableAlwaysUsePMI4Meeting(bool enable);
  bool upgrade2PaidUser();
  void retrieveAccountInfo();
  std::optional<std::string> getPTUserName();
  // The proxy credentials that apply to url; on success the user name and the password are written.
  bool getProxyName(std::string& userName, Kit::CSensitiveString& password, const std::string& url);
  std::optional<std::string> getDisplayNameByPhoneNumber(const std::string& number);
  std::optional<std::string> getAvatarImagePathByPhoneNumber(const std::string& number);
  // The local picture of a contact: the messenger's when the account has messaging, else the
  // contact card picture file kept for the sign-in type.
  std::optional<std::string> getAvatarImagePath(const std::string& jid);
  std::optional<std::string> getAvatarURLPath(const std::string& jid);
  std::optional<std::string> getControllerDevicePlatform();

  // ---- Meeting actions ----
  // Builds the "Share Now" item and asks the meeting status object to start it (it refuses while a
  // meeting is being entered or in progress); on success tells the host's meeting window the share
  // instruction type.
  bool startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                bool supportPresetShareInstructionType, int32_t shareInstructionType);
  // Fills item as a local presentation: topic "Share Now", a required password, the duration,
  // joining before the host not allowed, schedule type 2, and for a laptop share the host's video
  // off and bit 33 added to the schedule options.
  static void initShareNowMeetingItem(const JPMeetingItemAdapter& item, int32_t minutes, const std::string& password,
                                      bool forLaptopShare);
  void goingToBeLocalShareMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting);
  void goingToBeNormalMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting);
  void goingToBeCurrentMeetingAndSwitchUI(bool switchUI, bool notifyJRC, int32_t meetingType, bool isStarting);
  bool joinDirectPresentationMeeting(const std::string& meetingNumber);

  // ---- Room states ----
  bool isCurrentCameraIntelligentDoduOn();
  bool hasAutomationControllerOnlineConnection();

 private:
  JPPTUtilHelper() = default;
  std::optional<std::string> signInURL(const std::vector<std::string>& parts);
  room::util::ProcessEnvironment& processEnvironment();

  std::string lastSignInState_;
  JPPTUtilHelperHost* host_ = nullptr;
  room::util::ProcessEnvironment* processEnvironment_ = nullptr;
};

// The guard application's bundle, relative to the host's private-frameworks folder.
extern const char* const kViroDizazareHelperApp;
// The preference domain of the host application.
extern const char* const kViroDizazareBundleIdentifier;
