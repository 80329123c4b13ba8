#pragma once

// The incoming-call cards on the main television: a full-screen card for the first call and small
// cards at the top right for up to four more. SIP calls of the room phone and meeting invitations
// from contacts arrive here; the controller decides whether a call is shown, rings, tells the
// controllers and the speakerphone, answers invitations by itself where the web settings allow it,
// closes the cards 60 s after the last call arrived, and carries out accept and decline from the
// cards, the controllers and the speakerphone's buttons.
//
//   controller.incomesACall(call);              // rings and shows the card
//   controller.invitaionItem(callerJid);        // the invitation a controller's answer joins
//
// During a meeting or a screen share a placeholder holds the full-screen card, so calls then show
// only as small cards. Delays run on the main queue (the manual clock in tests). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/main_queue.h"
#include "room/telephony/call_items.h"

class IJPControlDataSink;
class JMIncomingCallMainView;
class JMIncomingCallItemView;

namespace room {
class JRTelephonyHost;
}
class JRSIPCallHelper;

class JMIncomingCallViewController final : public JRCallActions {
 public:
  static constexpr int32_t kMaxShownCards = 5;

  explicit JMIncomingCallViewController(room::JRTelephonyHost& host);
  ~JMIncomingCallViewController() override;
  JMIncomingCallViewController(const JMIncomingCallViewController&) = delete;
  JMIncomingCallViewController& operator=(const JMIncomingCallViewController&) = delete;

  void incomesACall(const std::shared_ptr<JRCallItemProtocol>& call);
  void onReceivedCall(const std::shared_ptr<JRCallItemProtocol>& call);
  void onDeclinedCall(const std::shared_ptr<JRCallItemProtocol>& call);
  void acceptsFirstCall();
  void declinesFirstCall();
  void declineAllCalls();
  // The stored invitation of the shown invitation card with that caller; null when none is shown.
  std::shared_ptr<const JPInvitationItemAdapter> invitaionItem(const std::string& callId) const;
  // A controller's answer to a shown invitation, given the invitation its card stores (invitaionItem):
  // accepting joins that meeting and closes the cards; declining declines it and closes its card.
  void acceptInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation);
  void declineInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation);
  // The room is in that meeting now (joined some other way than from its card): the cards of
  // invitations to it close without declining them, and the controllers learn they were taken
  // (nothing closes for meeting number 0 or when no such card is shown). The calls still ringing go
  // on as small cards at the top right, as calls that come during a meeting do, so the full-screen
  // card no longer hides the meeting (a share's instructions among it).
  void closeInvitationsToMeeting(int64_t meetingNumber);
  // A controller has connected: the calls still ringing are told to it (the others know of them).
  void onControllerReconnected(const IJPControlDataSink* connection);
  void onConfAudioReady();
  bool canAutoAnswerCall(const JRCallItemProtocol& call) const;
  void cleanup();
  void resetCalls() {}

  // ---- What the cards show ----
  const std::vector<std::shared_ptr<JRCallItemProtocol>>& displayingCalls() const { return displayingCalls_; }
  // The call on the full-screen card; null when it is empty (no call, or the placeholder).
  std::shared_ptr<JRCallItemProtocol> mainCardCall() const;
  // The calls on small cards, top to bottom.
  std::vector<std::shared_ptr<JRCallItemProtocol>> smallCardCalls() const;
  bool isShowing() const { return showing_; }
  // The view the card window carries: the full-screen card, with the small cards on it.
  JMIncomingCallMainView& view() const { return *view_; }
  const std::vector<std::unique_ptr<JMIncomingCallItemView>>& displayingViews() const { return displayingViews_; }
  bool autoAnsweredFlag() const { return acceptedACall_; }

  // ---- Accept and decline of invitation cards ----
  void acceptInvitationItem(JMIncomingCallItem& call) override;
  void declineInvitationItem(JMIncomingCallItem& call) override;
  void cancelInvitationItem(JMIncomingCallItem& call) override;

 private:
  void processIncomingCallUI(const std::shared_ptr<JRCallItemProtocol>& call);
  bool isNewCall(const JRCallItemProtocol& call) const;
  void showVideoCalls();
  void autoAnswerCall(const std::shared_ptr<JRCallItemProtocol>& call);
  void autoCloseVideoCall();
  void closeAllVideoCalls();
  void closeVideoCall(const JRCallItemProtocol& call);
  void refreshCurrentCalls();
  void removeSmallCards();
  void fillCards();
  void removeIncomingCallView();
  void updateDeviceCallStateWhenIdle();
  void cancelDelayedCalls();
  std::shared_ptr<JRCallItemProtocol> firstRealCall() const;
  // To `to` alone, or to every verified controller when null.
  void announce(const JRCallItemProtocol& call, const IJPControlDataSink* to = nullptr);
  JRSIPCallHelper* phone() const;

  room::JRTelephonyHost& host_;
  std::vector<std::shared_ptr<JRCallItemProtocol>> displayingCalls_;
  std::unique_ptr<JMIncomingCallMainView> view_;
  std::vector<std::unique_ptr<JMIncomingCallItemView>> displayingViews_;
  bool showing_ = false;
  // A meeting invitation was answered automatically and the meeting's audio is not ready yet.
  bool acceptedACall_ = false;
  platform::TimerHandle autoClose_;
  platform::TimerHandle autoAnswer_;
};
