#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/image.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"
#include "room/core/room_events.h"

class JMRoomScreensHost;

// The alert phases of the controller's upcoming-meeting request, also used by the automatic start.
enum : int32_t {
  MEETING_ALERT_PHASE_CLOSE = 0,
  MEETING_ALERT_PHASE_PRE_MEETING = 1,
  MEETING_ALERT_PHASE_DURING_MEETING = 2,
};

// The dimmed full-screen layer of the meeting alert: start time, title, the countdown to an
// automatic start and the voice-command prompt with its listening picture. The main television's
// visible buttons stay reachable through holes in the layer.
class JRMeetingAlertView : public appkit::View {
 public:
  explicit JRMeetingAlertView(JMRoomScreensHost& host);
  ~JRMeetingAlertView() override;

  void setTexts(bool isPreMeeting, const std::string& title, const std::string& startTime,
                const std::string& voiceCommandPrompt);
  void setAutoStartRemainingMinutes(int32_t minutes) { autoStartRemainingMinutes_ = minutes; }
  int32_t autoStartRemainingMinutes() const { return autoStartRemainingMinutes_; }
  const std::string& meetingTitle() const { return meetingTitle_; }
  const std::string& startTime() const { return startTime_; }
  const std::string& voiceCommandPrompt() const { return voiceCommandPrompt_; }
  bool isPreMeeting() const { return isPreMeeting_; }
  // The automatic-start line, or "" when none is drawn.
  std::string autoStartPrompt() const;
  void cleanup();
  void draw(appkit::Canvas& canvas) override;

 private:
  JMRoomScreensHost& host_;
  std::string meetingTitle_;
  std::string startTime_;
  std::string voiceCommandPrompt_;
  bool isPreMeeting_ = false;
  int32_t autoStartRemainingMinutes_ = 0;
  appkit::Image voiceCommandImage_;
  appkit::TextStyle textAttributesTime_;
  appkit::TextStyle textAttributesTitle_;
  appkit::TextStyle textAttributesVoicePrompt_;
  appkit::TextStyle textAttributesAutoStartPrompt_;
};

// The alert's window over the whole main television, at the floating pop-up level (105).
class JRMeetingAlertViewController : public appkit::WindowController {
 public:
  explicit JRMeetingAlertViewController(JMRoomScreensHost& host);
  ~JRMeetingAlertViewController() override;

  void showMeetingAlert(bool isPreMeeting, const std::string& title, const std::string& startTime,
                        const std::string& voiceCommandPrompt);
  void updateAutoStartRemainingMinutes(int32_t minutes);
  void hideMeetingAlert();
  void relayoutForScreenChange();
  void refreshUI();
  void cleanup() { hideMeetingAlert(); }
  JRMeetingAlertView* alertView() const { return alertView_.get(); }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void placeOnMainScreen();

  std::unique_ptr<JRMeetingAlertView> alertView_;
};

// The meeting alert's data and the decision that it should show. A paired controller asks for the
// alert (phase, title, start time, voice-command prompt), or the automatic meeting launcher announces
// a meeting it is about to start; the television meeting list decides when it actually shows and
// calls showMeetingAlert and hideMeetingAlert. The room control hub owns it. Main thread only.
class JRMeetingAlertHelper final : public room::JRControllerDisconnectedObserver,
                                   public room::JRScreenLayoutObserver,
                                   public room::JRMainScreenButtonsObserver {
 public:
  explicit JRMeetingAlertHelper(JMRoomScreensHost& host);
  ~JRMeetingAlertHelper();
  JRMeetingAlertHelper(const JRMeetingAlertHelper&) = delete;
  JRMeetingAlertHelper& operator=(const JRMeetingAlertHelper&) = delete;

  bool handleUpcomingMeetingAlert(int32_t phase, const std::string& meetingTitle, const std::string& startTime,
                                  const std::string& voiceCommandPrompt);
  bool handleAutoStartMeetingAlert(int32_t phase, const std::string& meetingTitle, const std::string& startTime,
                                   int32_t autoStartRemainingMinutes);
  // True when a shown alert took the new minutes.
  bool updateAutoStartRemainingMinutes(int32_t minutes);
  void showMeetingAlert();
  void hideMeetingAlert();
  bool shouldShowMeetingAlert() const { return shouldShowMeetingAlert_; }
  bool isAlertShowing() const { return isAlertShowing_; }
  void relayoutForScreenChange() override;
  void onControllerDisconnected() override;
  void onMainScreenButtonsVisibilityChanged() override;
  void clearData();
  void cleanup();

  const std::optional<std::string>& meetingTitle() const { return meetingTitle_; }
  const std::optional<std::string>& startTime() const { return startTime_; }
  const std::optional<std::string>& voiceCommandPrompt() const { return voiceCommandPrompt_; }
  bool isPreMeeting() const { return isPreMeeting_; }
  JRMeetingAlertViewController* alertViewController() const { return alertViewController_.get(); }

 private:
  // Stores a request's phase, title and start time and logs its display; false (data cleared) for a
  // close.
  bool takeRequest(int32_t phase, const std::string& meetingTitle, const std::string& startTime);
  void askMeetingListToShow();

  JMRoomScreensHost& host_;
  std::optional<std::string> meetingTitle_;
  std::optional<std::string> startTime_;
  std::optional<std::string> voiceCommandPrompt_;
  bool isPreMeeting_ = false;
  bool shouldShowMeetingAlert_ = false;
  bool isAlertShowing_ = false;
  int32_t autoStartRemainingMinutes_ = 0;
  std::unique_ptr<JRMeetingAlertViewController> alertViewController_;
};
