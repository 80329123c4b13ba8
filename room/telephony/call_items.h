#pragma once

// The calls shown on the incoming-call cards: a call of the room phone (JRSIPCallItem), a meeting
// invitation from a contact (JMIncomingCallItem) and the placeholder that keeps the full-screen card
// empty during a meeting or a screen share (JRFakeCallItem). All three answer JRCallItemProtocol.
//
// Accepting or declining an item goes to whoever acts for it: the room phone for a SIP call, the
// incoming-call controller for an invitation; an item whose actor is gone does nothing. Everything
// runs on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

class JPInvitationItemAdapter;
class JRSIPCallItem;
class JMIncomingCallItem;

// Who carries out accept and decline of a shown call.
class JRCallActions {
 public:
  virtual ~JRCallActions() = default;
  virtual void acceptSIPCallItem(JRSIPCallItem& /*call*/) {}
  virtual void declineSIPCallItem(JRSIPCallItem& /*call*/) {}
  virtual void acceptInvitationItem(JMIncomingCallItem& /*call*/) {}
  virtual void declineInvitationItem(JMIncomingCallItem& /*call*/) {}
  virtual void cancelInvitationItem(JMIncomingCallItem& /*call*/) {}
};

class JRCallItemProtocol {
 public:
  virtual ~JRCallItemProtocol() = default;
  virtual std::string getCallID() const = 0;
  virtual std::string getCallDisplayName() const = 0;
  virtual std::string getCallUserName() const = 0;
  virtual std::string getCallPhoneNumber() const = 0;
  virtual std::string getAvatarPath() const = 0;
  // Whole seconds the card may still be shown: 60 at arrival, 0 after 60 s.
  virtual int32_t getCurrentLifeTime() const = 0;
  virtual void acceptCall() = 0;
  virtual void declineCall() = 0;
  virtual void callCancelled() = 0;
  // The meeting number as decimal text; empty for anything but an invitation.
  virtual std::string getMeetingNumber() const = 0;
  virtual bool isVideoCall() const = 0;
  virtual bool isSIPCall() const = 0;
  virtual bool isFakeCall() const = 0;
  virtual void reset() = 0;

  void setActions(JRCallActions* actions) { actions_ = actions; }

 protected:
  // 60 minus the whole seconds since `since`, 0 after 60 s, 60 without a time.
  static int32_t lifeTimeSince(const std::optional<platform::Duration>& since);
  JRCallActions* actions_ = nullptr;
};

// One call of the room phone.
class JRSIPCallItem final : public JRCallItemProtocol {
 public:
  // An item from an engine event: the status as the controllers number it, now as its time.
  static std::shared_ptr<JRSIPCallItem> make(int32_t status, const std::string& callID, const std::string& peerURI,
                                             const std::string& peerNumber, const std::string& peerFormatNumber,
                                             const std::string& peerDisplayName, bool isIncomingCall);

  std::optional<std::string> callID = std::string();
  std::optional<std::string> peerURI = std::string();
  std::optional<std::string> peerNumber = std::string();
  std::optional<std::string> peerDisplayName = std::string();
  std::string peerFormatNumber;
  int32_t callStatus = 0;
  int32_t lastCallAction = -1;
  bool isIncomingCall = false;
  std::optional<platform::Duration> incomingTime;  // monotonic
  std::string avatarImagePath;

  // The formatted number while cloud PBX is on and it is known, else the number; none when empty.
  std::optional<std::string> getPeerNumber() const;
  // Set by the room phone: whether its numbers are cloud PBX numbers.
  bool cloudPbx = false;

  std::string getCallID() const override { return callID.value_or(""); }
  std::string getCallDisplayName() const override;
  std::string getCallUserName() const override { return getCallDisplayName(); }
  std::string getCallPhoneNumber() const override;
  std::string getAvatarPath() const override { return avatarImagePath; }
  int32_t getCurrentLifeTime() const override { return lifeTimeSince(incomingTime); }
  void acceptCall() override;
  void declineCall() override;
  void callCancelled() override {}
  std::string getMeetingNumber() const override { return {}; }
  bool isVideoCall() const override { return false; }
  bool isSIPCall() const override { return true; }
  bool isFakeCall() const override { return false; }
  // Copies every field of another SIP call item (null changes nothing).
  void updateCallWithItem(const JRSIPCallItem* other);
  void reset() override;
};

// A meeting invitation from a contact.
class JMIncomingCallItem final : public JRCallItemProtocol {
 public:
  static std::shared_ptr<JMIncomingCallItem> callItemWithInvitation(
      std::shared_ptr<const JPInvitationItemAdapter> invitation);

  std::string callerJID;
  std::string calleeJID;
  std::string meetingID;
  std::string password;
  int64_t meetingOption = 0;
  int64_t meetingNumber = 0;
  std::string callerUserName;
  std::string callerAvatarURL;
  std::string callerAvatarLocalPath;
  std::optional<platform::Duration> incomingTime;
  // The invitation itself: what an accept joins, whatever a controller sends.
  std::shared_ptr<const JPInvitationItemAdapter> meetingInfo;

  std::string getCallID() const override { return callerJID; }
  std::string getCallDisplayName() const override { return callerUserName; }
  std::string getCallUserName() const override { return callerUserName; }
  std::string getCallPhoneNumber() const override { return {}; }
  std::string getAvatarPath() const override { return callerAvatarLocalPath; }
  int32_t getCurrentLifeTime() const override { return lifeTimeSince(incomingTime); }
  void acceptCall() override;
  void declineCall() override;
  void callCancelled() override;
  std::string getMeetingNumber() const override { return std::to_string(meetingNumber); }
  bool isVideoCall() const override { return true; }
  bool isSIPCall() const override { return false; }
  bool isFakeCall() const override { return false; }
  void updateCallWithItem(const JMIncomingCallItem* other);
  void reset() override;
};

// Keeps the full-screen card empty while a meeting or a screen share is on.
class JRFakeCallItem final : public JRCallItemProtocol {
 public:
  std::string getCallID() const override { return "fake callid"; }
  std::string getCallDisplayName() const override { return "fake call display name"; }
  std::string getCallUserName() const override { return "fake call user name"; }
  std::string getCallPhoneNumber() const override { return "fake call phone number"; }
  std::string getAvatarPath() const override { return {}; }
  int32_t getCurrentLifeTime() const override { return 0; }
  void acceptCall() override {}
  void declineCall() override {}
  void callCancelled() override {}
  std::string getMeetingNumber() const override { return {}; }
  bool isVideoCall() const override { return false; }
  bool isSIPCall() const override { return false; }
  bool isFakeCall() const override { return true; }
  void reset() override {}
};
