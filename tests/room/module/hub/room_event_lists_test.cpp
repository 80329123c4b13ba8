// The hub's ordered observer lists on their own: a table's order whatever the registration order,
// steps at their places, removal (also while an event is passed on) and the registrations refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "room/module/hub/room_event_lists.h"

namespace {

using M = JMRoomMember;
using Heard = std::vector<std::string>;
using SignInList = JMRoomEventList<room::JRSignInObserver, &room::JRSignInObserver::onDovaBoxLoginFinshed>;

// Writes its name into the shared record when it hears the sign-in, then runs its reaction.
class Recorder : public room::JRSignInObserver {
 public:
  Recorder(Heard& heard, std::string name) : heard_(heard), name_(std::move(name)) {}
  void onDovaBoxLoginFinshed() override {
    heard_.push_back(name_);
    // The name is recorded before the reaction runs, so the record keeps the order of hearing even
    // when the reaction changes the list. Calling an empty std::function throws, hence the test
    // for observers that have no reaction.
    if (reaction) reaction();
  }
  std::function<void()> reaction;

 private:
  // A reference, so the recorders and steps of one test write into a single record and their
  // relative order can be compared. The record must outlive the recorder.
  Heard& heard_;
  std::string name_;
};

// Hears the sign-in and the sign-out, as the room's idle status does.
class SignInAndOut : public room::JRSignInObserver, public room::JRSignOutObserver {
 public:
  explicit SignInAndOut(Heard& heard) : heard_(heard) {}
  void onDovaBoxLoginFinshed() override { heard_.push_back("signIn"); }
  void onDovaBoxLogoutFinshed() override { heard_.push_back("signOut"); }

 private:
  Heard& heard_;
};

// Turns members into their names, so that expectations compare, and failures print, readable text
// in the list's own order.
std::vector<std::string> names(const std::vector<JMRoomMember>& members) {
  std::vector<std::string> out;
  for (JMRoomMember m : members) out.push_back(roomMemberName(m));
  return out;
}

TEST(RoomEventListTest, ObserversAreHeardInTheTablesOrderWhateverTheRegistrationOrder) {
  Heard heard;
  Recorder sip(heard, "sip"), touch(heard, "touch"), faces(heard, "faces");
  // The braces set the order of hearing. Registration below runs faces, sip, step, touch, yet the
  // record reads touch, step, sip, faces, with the step taking its turn among the observers.
  SignInList list{M::touchController, M::controllerListenerStart, M::sipCallHelper, M::faceCountHelper};
  list.add(M::faceCountHelper, &faces);
  list.add(M::sipCallHelper, &sip);
  list.addStep(M::controllerListenerStart, [&] { heard.push_back("step"); });
  list.add(M::touchController, &touch);
  list.notify();
  EXPECT_EQ(heard, (Heard{"touch", "step", "sip", "faces"}));
  EXPECT_EQ(names(list.registered()), (std::vector<std::string>{"touchController", "controllerListenerStart",
                                                                "sipCallHelper", "faceCountHelper"}));
}

TEST(RoomEventListTest, AnEmptyPlaceIsSkippedAndARemovedObserverIsHeardNoMore) {
  Heard heard;
  Recorder sip(heard, "sip"), touch(heard, "touch");
  SignInList list{M::touchController, M::roomIdleStatusHelper, M::sipCallHelper};
  list.add(M::touchController, &touch);
  list.add(M::sipCallHelper, &sip);
  list.add(M::roomIdleStatusHelper, static_cast<Recorder*>(nullptr));  // a null object leaves its place empty
  list.notify();
  EXPECT_EQ(heard, (Heard{"touch", "sip"}));

  heard.clear();
  list.remove(M::touchController);
  list.notify();
  EXPECT_EQ(heard, (Heard{"sip"}));
  // By object too, and a place taken out may be registered again.
  heard.clear();
  list.remove(&sip);
  // This works only because the place was emptied above: adding to an occupied place fails a
  // check. With sip now gone too, touch is the one name heard.
  list.add(M::touchController, &touch);
  list.notify();
  EXPECT_EQ(heard, (Heard{"touch"}));
  EXPECT_EQ(names(list.registered()), (std::vector<std::string>{"touchController"}));
}

TEST(RoomEventListTest, RemovalDuringANotificationTakesEffectAtOnceAndAdditionAtTheNext) {
  struct Case {
    const char* name;
    // What the first observer does when it hears the event.
    std::function<void(SignInList&, Recorder& second, Recorder& third)> reaction;
    // What is heard in the notification during which the reaction runs; the field after it holds
    // what the following notification gives.
    Heard first;
    Heard next;
  } cases[] = {
      {"removes a later one",
       [](SignInList& l, Recorder&, Recorder&) { l.remove(M::faceCountHelper); },
       {"first", "second"},
       {"first", "second"}},
      {"removes itself",
       [](SignInList& l, Recorder&, Recorder&) { l.remove(M::touchController); },
       {"first", "second", "third"},
       {"second", "third"}},
      {"removes a later step",
       [](SignInList& l, Recorder&, Recorder&) { l.remove(M::screensMirrorState); },
       {"first", "second", "third"},
       {"first", "second", "third"}},
      {"adds a later one",
       [](SignInList& l, Recorder&, Recorder& third) { l.add(M::faceCountHelper, &third); },
       {"first", "second"},
       {"first", "second", "third"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    Recorder first(heard, "first"), second(heard, "second"), third(heard, "third");
    // The first observer has the first place, so its reaction runs while the second, the step and
    // the third are still ahead. A place it empties is passed over in the same round, while one it
    // fills waits for the next.
    SignInList list{M::touchController, M::sipCallHelper, M::screensMirrorState, M::faceCountHelper};
    list.add(M::touchController, &first);
    list.add(M::sipCallHelper, &second);
    // The case's name selects the setup, so renaming a case means changing these comparisons too.
    // In the adding case the third place must start empty, or the reaction's own add would be
    // refused.
    if (std::string(c.name) != "adds a later one") list.add(M::faceCountHelper, &third);
    if (std::string(c.name) == "removes a later step") {
      // The step stands between the second and third observers, so a removal that came too late
      // would show as "step" between their names.
      list.addStep(M::screensMirrorState, [&] { heard.push_back("step"); });
    }
    // The first observer may hear both notifications, but its reaction must act once: a second add
    // of the third observer would find the place taken and end the test.
    bool once = false;
    first.reaction = [&] {
      if (once) return;
      once = true;
      c.reaction(list, second, third);
    };
    list.notify();
    EXPECT_EQ(heard, c.first);
    heard.clear();
    list.notify();
    EXPECT_EQ(heard, c.next);
  }
}

TEST(RoomEventListTest, AStepThatTakesItselfOutFinishesItsCall) {
  Heard heard;
  SignInList list{M::controllerListenerStart, M::controllerListenerStop};
  list.addStep(M::controllerListenerStart, [&] {
    // Removal comes first on purpose: the next line still uses the captured record, so the list
    // must keep the running step alive until it returns. The first round gives start and stop, the
    // second only stop.
    list.remove(M::controllerListenerStart);
    heard.push_back("start");
  });
  list.addStep(M::controllerListenerStop, [&] { heard.push_back("stop"); });
  list.notify();
  list.notify();
  EXPECT_EQ(heard, (Heard{"start", "stop", "stop"}));
}

TEST(RoomEventListDeathTest, AMemberTheTableDoesNotNameOrOneRegisteredTwiceIsRefused) {
  Heard heard;
  Recorder one(heard, "one"), two(heard, "two");
  SignInList list{M::touchController};
  // EXPECT_DEATH runs its statement in a child process, so the refused calls leave this process's
  // list as it was.
  EXPECT_DEATH(list.add(M::sipCallHelper, &one), "Check failed");
  EXPECT_DEATH(list.addStep(M::sipCallHelper, [] {}), "Check failed");
  list.add(M::touchController, &one);
  // A place holds one entry of either kind: once an observer is there, a second observer and a
  // step are both refused.
  EXPECT_DEATH(list.add(M::touchController, &two), "Check failed");
  EXPECT_DEATH(list.addStep(M::touchController, [] {}), "Check failed");
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_DEATH((SignInList{M::touchController, M::touchController}), "Check failed");
}

TEST(RoomEventsTest, AnObjectIsRegisteredInEveryListWhoseTableNamesItsMember) {
  Heard heard;
  SignInAndOut idleStatus(heard);
  JMRoomEvents events;
  // One call registers the object for both events, through its two observer bases. The
  // conference-ready table does not name this member, so that list stays empty and its
  // notification adds nothing between signIn and signOut.
  events.add(M::roomIdleStatusHelper, &idleStatus);
  events.signIn.notify();
  events.confReady.notify();
  events.signOut.notify();
  EXPECT_EQ(heard, (Heard{"signIn", "signOut"}));
  EXPECT_EQ(names(events.signIn.registered()), std::vector<std::string>{"roomIdleStatusHelper"});
  EXPECT_EQ(names(events.signOut.registered()), std::vector<std::string>{"roomIdleStatusHelper"});
  EXPECT_TRUE(events.confReady.registered().empty());

  // Removal by object needs no member name and clears both lists at once.
  events.remove(&idleStatus);
  heard.clear();
  events.signIn.notify();
  events.signOut.notify();
  EXPECT_TRUE(heard.empty());
}

// The mismatch is found when the call runs, not when it is compiled: a Recorder is accepted as an
// argument, then the check fails instead of registering it for the sign-in alone.
TEST(RoomEventsDeathTest, AnObjectThatDoesNotHearAnEventItsMemberIsNamedForIsRefused) {
  Heard heard;
  Recorder signInOnly(heard, "sip");
  JMRoomEvents events;
  // The SIP helper's member is in the sign-out table too; an object hearing only the sign-in fails.
  EXPECT_DEATH(events.add(M::sipCallHelper, &signInOnly), "Check failed");
}

}  // namespace
