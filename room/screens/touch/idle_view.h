#pragma once

#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "room/screens/controls/drawn_buttons.h"

class JMTouchWindowHost;
class JMRoomIdleHelper;

// The idle page of the touch window: no meetings today, the next meeting (topic, time, start
// button) or the meeting in progress, on a background that turns from green to orange while a
// meeting period runs. An idle processor decides what the page shows and acts on its buttons;
// without one the page's buttons only take it out of the touch window. Everything runs on the main
// thread.

// What the page shows; the owner and the page both take these calls.
class JMRoomIdleProcessUIProtocol {
 public:
  virtual ~JMRoomIdleProcessUIProtocol() = default;
  virtual void showNoMeetingsToday() = 0;
  // A null topic or time leaves that field as it was.
  virtual void showUpcomingMeeting(const std::string* topic, const std::string* time,
                                   const std::string& meetingNumber) = 0;
  virtual void showInProgressMeeting(const std::string* topic, const std::string* time,
                                     const std::string& meetingNumber) = 0;
};

// The object that drives the page and carries out its buttons.
class JMRoomIdleProcessSinkProtocol {
 public:
  virtual ~JMRoomIdleProcessSinkProtocol() = default;
  virtual void setIdleUI(JMRoomIdleProcessUIProtocol* ui) = 0;
  virtual void startMetingNumber(const std::string& meetingNumber) = 0;
  virtual void onBackFromIdle() = 0;
};

// The page's background: three bands over the bounds, green outside a meeting period, orange in one.
class JMRoomIdleMainView : public appkit::View {
 public:
  using View::View;
  // Takes effect at the next drawing.
  void updateRoomStatus(bool inMeetingPeriod) { isInMeeingPeriod_ = inMeetingPeriod; }
  bool isInMeetingPeriod() const { return isInMeeingPeriod_; }
  void draw(appkit::Canvas& canvas) override;

 private:
  bool isInMeeingPeriod_ = false;
};

class JMRoomIdleViewController : public JMRoomIdleProcessUIProtocol {
 public:
  explicit JMRoomIdleViewController(JMRoomIdleHelper& owner);
  JMRoomIdleMainView& view() { return view_; }

  void showNoMeetingsToday() override;
  void showUpcomingMeeting(const std::string* topic, const std::string* time,
                           const std::string& meetingNumber) override;
  void showInProgressMeeting(const std::string* topic, const std::string* time,
                             const std::string& meetingNumber) override;
  void updateStartmeetingButton(bool upcoming);
  void onStartCurrentMeeting();
  void onExitWaiting();
  void cleanup();

  const std::string& impactMeetingNumber() const { return impactMeetingNumber_; }
  const appkit::TextField& meetingTopic() const { return meetingTopic_; }
  const appkit::TextField& meetingTime() const { return meetingTime_; }
  const appkit::TextField& noMeetingPrompt() const { return noMeetingPrompt_; }
  JMRoomJoinMeetingCmdButton& meetNowButton() { return meetNowButton_; }
  JPSingleImageButton& closeButton() { return closeButton_; }

 private:
  void showMeeting(const std::string* topic, const std::string* time, const std::string& meetingNumber, bool upcoming);

  JMRoomIdleHelper& owner_;
  JMRoomIdleMainView view_;
  appkit::TextField meetingTopic_;
  appkit::TextField meetingTime_;
  appkit::TextField noMeetingPrompt_;
  JMRoomJoinMeetingCmdButton meetNowButton_;
  JPSingleImageButton closeButton_;
  std::string impactMeetingNumber_;
};

// The idle page's owner: connects the page to an idle processor and to the touch window.
class JMRoomIdleHelper : public JMRoomIdleProcessUIProtocol {
 public:
  // Without a host the page's buttons leave the page where it is.
  explicit JMRoomIdleHelper(JMTouchWindowHost* host = nullptr);
  ~JMRoomIdleHelper() override;

  void setIdleAdapter(JMRoomIdleProcessSinkProtocol* processor);
  appkit::View* getIdleView();
  void showNoMeetingsToday() override;
  void showUpcomingMeeting(const std::string* topic, const std::string* time,
                           const std::string& meetingNumber) override;
  void showInProgressMeeting(const std::string* topic, const std::string* time,
                             const std::string& meetingNumber) override;
  void onStartImpactMeeting(const std::string& meetingNumber);
  void onExitIdleView();
  // Takes the page out of the touch window.
  void detachIdleView();
  void cleanup();

  JMRoomIdleViewController* idleViewController() const { return idleViewController_.get(); }

 private:
  JMTouchWindowHost* host_;
  JMRoomIdleProcessSinkProtocol* idleProcessor_ = nullptr;
  std::unique_ptr<JMRoomIdleViewController> idleViewController_;
};
