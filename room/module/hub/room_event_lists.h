#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/foundation/check.h"
#include "room/core/room_events.h"

// The hub's ordered observer lists: who hears each room-wide event (room/core/room_events.h), and
// in which order.
//
// Each event's order is a fixed table of member names, written once (JMRoomEvents' constructor in
// room_event_lists.cpp). A member is one of the hub's objects, named as its accessor
// (sipCallHelper, mainVideoController, ...), or a step of the hub's own: a call under a condition, a
// call of a differently named operation, or a call on an object the hub reaches only at call time
// (the shared media object, the usage event centre, the extra television windows). The assembler
// that makes an object registers it under its member name right after making it and takes it out
// before dropping it; the hub registers each of its steps once. A registration takes the member's
// place in the table whatever the order of registration, so the order an event is heard in is the
// table's and nothing else.
//
//   JMRoomEvents events;
//   events.signIn.addStep(JMRoomMember::controllerListenerStart, [this] { ... });
//   events.add(JMRoomMember::sipCallHelper, sipCall);  // in every list whose table names it
//   events.signIn.notify();                            // the table's order, registered places only
//   events.remove(JMRoomMember::sipCallHelper);        // before the object goes
//
// An observer removed while an event is being passed on is not called again; one registered then
// hears the next event. A member the table does not name, or one registered twice, is a mistake of
// the hub or its assemblers and fails a check. The lists do not own the observers. Everything runs on the main thread.

// Every member that may hear a room-wide event.
enum class JMRoomMember {
  // The hub's objects, named as their accessors.
  touchController,
  mainVideoController,
  remoteControlHelper,
  roomWarningsHelper,
  displayHelper,
  pstnCallOutHelper,
  recyclingHelper,
  dovaScreensHelper,
  healthReportHelper,
  calendarUtilHelper,
  audioSpecialProcess,
  roomDelegate,
  sipCallHelper,
  meetingStatusHelper,
  remoteManagementHelper,
  hdmiPluginHelper,
  operationTimeHelper,
  meetingAlertHelper,
  meetingAutoLauncher,
  roomIdleStatusHelper,
  digitalSignageManager,
  jaapiHelper,
  setupHelper,
  imUIHelper,
  gdprHelper,
  meetingWaitingHelpler,
  userMutedAlertHelper,
  meetingTopBannerHelpler,
  faceCountHelper,
  roomsProfilesHelper,
  // The hub's own steps.
  auxVideoControllers,      // every extra television window, as they are at the call
  sharedMediaHelper,        // the shared media object, as it is at the call
  usageEventCenter,         // the usage event centre the usage tracking is bound to
  controllerListenerStart,  // the controller link opens its listener
  controllerListenerStop,   // ... and closes it, unless a controller paired without sign-in
  videoSharingOptions,      // the room delegate's video-sharing and hide-my-screen options
  hideMyScreenAndBanner,    // ... and, outside a meeting, hide-my-screen and the top banner
  screensMirrorState,       // the display object's mirroring
  calendarEngine,           // the calendars' engine
  faceCountSignOut,         // face counting's own sign-out operation
  mediaDevicesReset,        // the media object's pending device events
  h323CallLeave,            // the room-system dial-out's own leave operation
  roomDataToken,            // the controller link's room data refreshes its token
  meetingWindowCommon,      // the host's meeting window, through the shared bridge
  webServerVersion,         // the room-application facade asks the web server's version
  signageScreenSettings,    // the signage manager's screen settings
  loaderWaitingWindows,     // the loader's waiting windows
  callOutWaitingWindow,     // the call-out waiting window
  displayScreenCounts,      // the screens report's display count
  count
};

// The member's name as a test reads it ("sipCallHelper", "controllerListenerStart").
const char* roomMemberName(JMRoomMember member);

// One room-wide event's ordered observers: Observer is the event's interface, Event its method.
template <typename Observer, void (Observer::*Event)()>
class JMRoomEventList {
 public:
  using ObserverType = Observer;
  using Step = std::function<void()>;

  // The event's fixed order; every member at most once.
  JMRoomEventList(std::initializer_list<JMRoomMember> table) {
    for (JMRoomMember member : table) {
      ROOM_CHECK(!names(member));
      places_.push_back(Place{member, nullptr, nullptr});
    }
  }
  JMRoomEventList(const JMRoomEventList&) = delete;
  JMRoomEventList& operator=(const JMRoomEventList&) = delete;

  std::vector<JMRoomMember> table() const {
    std::vector<JMRoomMember> out;
    for (const Place& place : places_) out.push_back(place.member);
    return out;
  }

  bool names(JMRoomMember member) const { return find(member) != nullptr; }

  // Registers an object at its member's place; a null object leaves the place empty.
  void add(JMRoomMember member, Observer* observer) {
    Place& place = placeOf(member);
    if (observer == nullptr) return;
    place.observer = observer;
  }

  // Registers a step of the hub's own at its member's place.
  void addStep(JMRoomMember member, Step step) {
    ROOM_CHECK(step != nullptr);
    Place& place = placeOf(member);
    place.step = std::make_shared<const Step>(std::move(step));
  }

  // Takes the member's observer or step out; a member not registered is left as it is.
  void remove(JMRoomMember member) {
    if (Place* place = find(member)) {
      place->observer = nullptr;
      place->step.reset();
    }
  }

  // Takes the observer out wherever it is registered.
  void remove(const Observer* observer) {
    for (Place& place : places_) {
      if (observer != nullptr && place.observer == observer) place.observer = nullptr;
    }
  }

  void clear() {
    for (Place& place : places_) {
      place.observer = nullptr;
      place.step.reset();
    }
  }

  // The members registered now, in the table's order.
  std::vector<JMRoomMember> registered() const {
    std::vector<JMRoomMember> out;
    for (const Place& place : places_) {
      if (place.observer || place.step) out.push_back(place.member);
    }
    return out;
  }

  // Passes the event to every member registered when it began, in the table's order, skipping
  // those taken out since.
  void notify() {
    std::vector<Place> registeredAtStart = places_;
    for (size_t i = 0; i < registeredAtStart.size(); ++i) {
      const Place& then = registeredAtStart[i];
      const Place& now = places_[i];
      if (then.observer != nullptr && now.observer == then.observer) {
        (then.observer->*Event)();
      } else if (then.step != nullptr && now.step == then.step) {
        (*then.step)();  // the copy keeps the step alive even if it takes itself out
      }
    }
  }

 private:
  struct Place {
    JMRoomMember member;
    Observer* observer;
    std::shared_ptr<const Step> step;
  };

  const Place* find(JMRoomMember member) const {
    for (const Place& place : places_) {
      if (place.member == member) return &place;
    }
    return nullptr;
  }
  Place* find(JMRoomMember member) {
    return const_cast<Place*>(static_cast<const JMRoomEventList*>(this)->find(member));
  }
  // The member's place, which must be in the table and free.
  Place& placeOf(JMRoomMember member) {
    Place* place = find(member);
    ROOM_CHECK(place != nullptr);
    ROOM_CHECK(place->observer == nullptr && place->step == nullptr);
    return *place;
  }

  std::vector<Place> places_;
};

// Every room-wide event's list, with its fixed order.
struct JMRoomEvents {
  JMRoomEvents();

  JMRoomEventList<room::JRSignInObserver, &room::JRSignInObserver::onDovaBoxLoginFinshed> signIn;
  JMRoomEventList<room::JRSignOutObserver, &room::JRSignOutObserver::onDovaBoxLogoutFinshed> signOut;
  JMRoomEventList<room::JRConferenceReadyObserver, &room::JRConferenceReadyObserver::notifyOnConfReady> confReady;
  JMRoomEventList<room::JRConferenceLeaveObserver, &room::JRConferenceLeaveObserver::notifyOnConfLeave> confLeave;
  JMRoomEventList<room::JRControllerConnectedObserver, &room::JRControllerConnectedObserver::onControllerConnected>
      controllerConnected;
  JMRoomEventList<room::JRControllerDisconnectedObserver,
                  &room::JRControllerDisconnectedObserver::onControllerDisconnected>
      controllerDisconnected;
  JMRoomEventList<room::JRUserOptionsObserver, &room::JRUserOptionsObserver::onUserOptionUpdated> userOptions;
  JMRoomEventList<room::JRScreenLayoutObserver, &room::JRScreenLayoutObserver::relayoutForScreenChange> relayout;
  JMRoomEventList<room::JRDisplayScreenObserver, &room::JRDisplayScreenObserver::displayScreenChangedOnPT>
      displayScreenChanged;
  JMRoomEventList<room::JRMainScreenButtonsObserver,
                  &room::JRMainScreenButtonsObserver::onMainScreenButtonsVisibilityChanged>
      mainScreenButtons;
  JMRoomEventList<room::JRRoomUIAvailabilityObserver, &room::JRRoomUIAvailabilityObserver::onRoomUIAvailabilityUpdated>
      roomUIAvailability;

  // Registers the object in every list whose table names its member; the object must hear each of
  // those events (a table naming a member whose class lacks the event's interface fails a check).
  template <typename T>
  void add(JMRoomMember member, T* object) {
    if (object == nullptr) return;
    forEachList([&](auto& list) {
      using Observer = typename std::remove_reference_t<decltype(list)>::ObserverType;
      if (!list.names(member)) return;
      if constexpr (std::is_base_of_v<Observer, T>) {
        list.add(member, object);
      } else {
        ROOM_CHECK(!"the member's object does not hear an event whose table names it");
      }
    });
  }

  // Takes the member out of every list.
  void remove(JMRoomMember member) {
    forEachList([member](auto& list) { list.remove(member); });
  }

  // Takes the object out of every list it is registered in (before it goes).
  template <typename T>
  void remove(T* object) {
    if (object == nullptr) return;
    forEachList([object](auto& list) {
      using Observer = typename std::remove_reference_t<decltype(list)>::ObserverType;
      if constexpr (std::is_base_of_v<Observer, T>) list.remove(static_cast<const Observer*>(object));
    });
  }

  void clear() {
    forEachList([](auto& list) { list.clear(); });
  }

 private:
  template <typename Fn>
  void forEachList(Fn&& fn) {
    std::apply([&](auto&... list) { (fn(list), ...); },
               std::tie(signIn, signOut, confReady, confLeave, controllerConnected, controllerDisconnected, userOptions,
                        relayout, displayScreenChanged, mainScreenButtons, roomUIAvailability));
  }
};
