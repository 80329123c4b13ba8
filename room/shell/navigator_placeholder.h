#pragma once

// The desktop navigator the loader holds, until it is built: it has nothing to release.
class JMPTNavigatorHelper {
 public:
  void cleanup() {}
};
