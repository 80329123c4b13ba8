#pragma once

// The edition the room is built as. This build is the standard edition; the partner editions are
// switched on for tests (and by a partner build) through setEdition().
class JMProductBuildMgr {
 public:
  enum class Edition { Standard, Quarrow };
  static bool isBuildForQuarrow();
  static void setEdition(Edition edition);
};
