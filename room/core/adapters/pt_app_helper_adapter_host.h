#pragma once

#include <optional>
#include <string>

#include "engine/api/engine_records_fwd.h"

// What the engine adapters need of the room's feature objects: the usage events of a sign-in, what
// the room knows of itself (its short name, its device inventory and media devices, its calendars),
// and the outcome of a phone call-out a controller asked for.
//
// The room control hub implements it and installs itself on the shared room-application facade
// while it exists:
//
//   JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->setHost(this);     // hub construction
//   JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->setHost(nullptr);  // hub clean-up
//
// The other adapters reach it through the facade's host(). Without a host the adapters answer as a
// room without those objects: no usage event, no name, nothing to report, no calendar. Everything
// runs on the main thread.
class JPPTAppHelperAdapterHost {
 public:
  virtual ~JPPTAppHelperAdapterHost() = default;

  // ---- Usage events of a sign-in, just before the request goes to the engine ----
  // A sign-in with a token: isAuto YES for an automatic sign-in, NO for a controller's token.
  virtual void transpondLoginDovaRoomsWithToken(bool isGoogleToken, bool isAuto) = 0;
  // A sign-in with e-mail and password (isGoogle NO) or with a Google account (YES).
  virtual void transpondLoginDovaRooms(bool isGoogle) = 0;

  // ---- What the room knows of itself ----
  // The room's short name as the controller link's room data object gives it (no value without one).
  virtual std::optional<std::string> roomAbbreviatedName() const = 0;
  // The room's inventory (a new JRMyDeviceInfo's getJRDeviceInfo:); false when nothing was filled.
  virtual bool fillDeviceInfo(MX_webservice::JRDeviceInfo_s& info) const = 0;
  // The room device object's media-device lists and settings (updateWebDeviceInfos:); false when it
  // could not fill them (or there is no device object).
  virtual bool fillWebDeviceInfos(MX_webservice::JRInfos& infos) const = 0;
  // Whether the account reaches a Google or an Outlook calendar (the hub's dovaHasGoogleCalendar and
  // dovaHasOutlookCalendar).
  virtual bool dovaHasGoogleCalendar() const = 0;
  virtual bool dovaHasOutlookCalendar() const = 0;

  // ---- A phone call-out (inviteCallOutUserWithName:) ----
  // The engine took it: the automatic meeting start hears that a controller placed a call.
  virtual void onInviteCallOutStarted() = 0;
  // The engine refused it: the phone dial-out forgets the numbers it was waiting to call.
  virtual void onInviteCallOutFailed() = 0;

  // ---- The host's meeting window ----
  // The meeting is a normal video meeting (NO without a window or a meeting).
  virtual bool isNormalVideoMeeting() const = 0;
};
