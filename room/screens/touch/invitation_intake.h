#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/image.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"
#include "platform/foundation/notification_center.h"

class JPInvitationItemAdapter;
class JMTouchWindowHost;

// Meeting invitations that contacts send to the room, on their way to the incoming-call screens, and
// the card those screens draw for a waiting call. The room shows invitations only as incoming calls:
// nothing here opens a window or rings. Everything runs on the main thread.

// One invitation as the intake fills it from the engine's invitation.
struct JPCMDWindowModel {
  std::string friendId;
  std::string photoUrl;
  std::string title;
  int64_t meetingNumber = 0;
  std::shared_ptr<const JPInvitationItemAdapter> meetingInfo;

  static JPCMDWindowModel fromInvitation(std::shared_ptr<const JPInvitationItemAdapter> invitation);
};

// Hands invitations and their cancellations to the incoming-call screens.
class JPCMDWindowManager {
 public:
  explicit JPCMDWindowManager(JMTouchWindowHost& host) : host_(host) {}
  void incomeaVideoCall(const JPCMDWindowModel& model);
  // The screens find the waiting call the cancellation stands for by its content.
  void cancelCall(const JPCMDWindowModel& model);
  void declineControllerWithMeetingNumber(int64_t meetingNumber);
  void resetManager();
  // Stops the room's ring tone, whatever started it.
  void cleanUp();

 private:
  JMTouchWindowHost& host_;
};

// Listens for the engine's invitations and cancellations and passes each one that another user sent
// to the manager.
class JPCMDWindowIntake {
 public:
  explicit JPCMDWindowIntake(JMTouchWindowHost& host);
  ~JPCMDWindowIntake();
  JPCMDWindowIntake(const JPCMDWindowIntake&) = delete;
  JPCMDWindowIntake& operator=(const JPCMDWindowIntake&) = delete;

  JPCMDWindowManager& manager() { return manager_; }
  void cleanUp();

 private:
  void onInvitation(const platform::Notification& notification, bool cancelled);

  JMTouchWindowHost& host_;
  JPCMDWindowManager manager_;
  bool observing_ = false;
};

// The card of a waiting call: a dark translucent rounded panel with the caller's name and one line
// of calling information, 260 x 108 points.
class JMIncomingCallItemView : public appkit::View {
 public:
  static appkit::Size getViewBaseSize() { return {260, 108}; }
  static constexpr double kUserNameHeight = 50;

  // A card centred on the point.
  explicit JMIncomingCallItemView(appkit::Point center);
  void updateUserWithName(const std::string& name, appkit::Image avatar, bool isVideoCall);
  void cleanup();
  double getUserNameHeight() const { return kUserNameHeight; }
  void draw(appkit::Canvas& canvas) override;

  const std::string& userName() const { return userName_; }
  const std::string& callingInfo() const { return callingInfo_; }
  bool isVideoCall() const { return isVideoCall_; }

 private:
  std::string userName_;
  appkit::Image userAvatar_;
  std::string callingInfo_;
  std::optional<appkit::TextStyle> attributes_;
  std::optional<appkit::TextStyle> infoAttributes_;
  bool isVideoCall_ = false;
};
