#pragma once

#include <cstdint>

#include "platform/commonkit/cstring.h"

// Turns the engine's auxiliary callbacks (release note of the latest version, proxy authentication
// request) into app notifications.
class JPPTAuxEventWrapper {
 public:
  virtual ~JPPTAuxEventWrapper() = default;
  void NotifyReleaseNoteForLatestVersion(const Kit::CString& version, const Kit::CString& releaseNote,
                                         const Kit::CString& packageURL);
  // Returns 1: the request was passed on.
  int32_t PromptToInputUserNamePasswordForProxyServer(const Kit::CString& host, uint32_t port,
                                                      const Kit::CString& description);
};
