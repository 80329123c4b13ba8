#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/image.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"

class JPInvitationItemAdapter;

// Meeting invitations that contacts send to the room, on their way to the incoming-call screens, the
// toast manager the shell resets, and the card the incoming-call screens draw for a waiting call. The
// room shows invitations only as incoming calls: nothing here opens a window or rings. Everything
// runs on the main thread.

// One invitation as the shell's main window fills it from the engine's invitation.
struct JPCMDWindowModel {
  std::string friendId;
  std::string photoUrl;
  std::string title;
  int64_t meetingNumber = 0;
  std::shared_ptr<const JPInvitationItemAdapter> meetingInfo;

  static JPCMDWindowModel fromInvitation(std::shared_ptr<const JPInvitationItemAdapter> invitation);
};

// Where the invitation manager hands what it receives: the room's incoming-call screens.
class JRInvitationCallHost {
 public:
  virtual ~JRInvitationCallHost() = default;
  // Hands a contact's meeting invitation to the incoming-call screens as an incoming call, or its
  // cancellation, which the screens match to the waiting call by the invitation's content.
  virtual void incomesAnInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) = 0;
  virtual void cancelInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) = 0;
  // The room is in that meeting: the waiting invitations to it are closed (not declined).
  virtual void closeInvitationsToMeeting(int64_t meetingNumber) = 0;
  // Stops the room's ring tone, whatever started it.
  virtual void stopRinging() = 0;
};

// Hands invitations and their cancellations to the incoming-call screens. The shell's main window
// owns one while the room is signed in and feeds it every invitation another user sent.
class JPCMDWindowManager {
 public:
  explicit JPCMDWindowManager(JRInvitationCallHost& host) : host_(host) {}
  void incomeaVideoCall(const JPCMDWindowModel& model);
  // The screens find the waiting call the cancellation stands for by its content.
  void cancelCall(const JPCMDWindowModel& model);
  // The meeting in progress: its invitation, still ringing, is taken by being in it.
  void declineControllerWithMeetingNumber(int64_t meetingNumber);
  void resetManager();
  // Stops the room's ring tone, whatever started it.
  void cleanUp();

 private:
  JRInvitationCallHost& host_;
};

// The toast windows' manager. The room shows no toast windows, so resetting it (sign-out, roster
// ready) and cleaning it up (quit) only log; it exists so that those calls have their object.
class JPHUDWindowManager {
 public:
  static JPHUDWindowManager& sharedInstance();
  void resetManager();
  void cleanUp();
  int32_t resetCount() const { return resetCount_; }
  int32_t cleanUpCount() const { return cleanUpCount_; }

 private:
  JPHUDWindowManager() = default;
  int32_t resetCount_ = 0;
  int32_t cleanUpCount_ = 0;
};

// The card of a waiting call: a dark translucent rounded panel, lighter at the top, with the caller's
// name and one line of calling information, 260 x 108 points.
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
