#pragma once

// What the room-application facade (JPPTAppHelperAdapter) tells the room's feature objects about the
// requests it carries out for them. Today that is one thing: a phone call-out the engine refused, so
// that the phone dial-out forgets the numbers it was waiting to call.
//
// The room control hub implements it and installs itself on the shared facade while it exists:
//
//   JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->setHost(this);     // hub construction
//   JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->setHost(nullptr);  // hub clean-up
//
// Without a host nobody hears of it. Everything runs on the main thread.
class JPPTAppHelperAdapterHost {
 public:
  virtual ~JPPTAppHelperAdapterHost() = default;

  // inviteCallOutUserWithName: failed.
  virtual void onInviteCallOutFailed() = 0;
};
