// The hub's registration of one host with a process-wide shared object.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "room/module/hub/shared_host_registration.h"

namespace {

struct Host {};

// A shared object of the kind the hub registers with: one host pointer, read and set.
struct SharedObject {
  Host* host = nullptr;
  int sets = 0;
};

JMRoomSharedHostRegistration registerWith(SharedObject& shared, Host& host) {
  return JMRoomSharedHostRegistration::of<Host>(
      &host, [&shared] { return shared.host; },
      [&shared](Host* h) {
        shared.host = h;
        ++shared.sets;
      });
}

TEST(SharedHostRegistrationTest, HoldsTheHostFromConstructionToReleaseOrDestruction) {
  struct Case {
    const char* name;
    bool releaseFirst;
  } cases[] = {{"released, then dropped", true}, {"dropped only", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SharedObject shared;
    Host host;
    {
      std::optional<JMRoomSharedHostRegistration> registration;
      registration.emplace(registerWith(shared, host));
      EXPECT_EQ(shared.host, &host);
      if (c.releaseFirst) {
        registration->release();
        EXPECT_EQ(shared.host, nullptr);
        registration->release();  // a second release does nothing
      }
    }
    EXPECT_EQ(shared.host, nullptr);
    EXPECT_EQ(shared.sets, 2) << "registered once and taken back once";
  }
}

TEST(SharedHostRegistrationTest, AHostRegisteredSinceByAnotherIsLeftInPlace) {
  SharedObject shared;
  Host first, second;
  {
    JMRoomSharedHostRegistration registration = registerWith(shared, first);
    shared.host = &second;  // someone else registered meanwhile
  }
  EXPECT_EQ(shared.host, &second);
}

TEST(SharedHostRegistrationTest, AMovedRegistrationTakesTheHostBackOnceWhenItsLastOwnerGoes) {
  SharedObject shared;
  Host host;
  {
    JMRoomSharedHostRegistration first = registerWith(shared, host);
    {
      JMRoomSharedHostRegistration moved(std::move(first));
      EXPECT_EQ(shared.host, &host);
    }
    EXPECT_EQ(shared.host, nullptr);
    shared.host = &host;  // registered again by someone else: the moved-from one must not take it
  }
  EXPECT_EQ(shared.host, &host);
  EXPECT_EQ(shared.sets, 2);
}

}  // namespace
