#pragma once

#include <gtest/gtest.h>

#include "tests/support/held_loopback_port.h"

namespace room::test {

// A loopback TCP port held bound and not listening while the object lives; a test fails when none
// could be bound.
class ReservedPort {
 public:
  ReservedPort() {
    if (held_.port() == 0) ADD_FAILURE() << "cannot reserve a loopback port";
  }

  int port() const { return held_.port(); }

 private:
  HeldLoopbackPort held_;
};

}  // namespace room::test
