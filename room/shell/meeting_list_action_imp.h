#pragma once

#include "room/shell/meeting_list_protocols.h"

namespace room {
class JRShellHost;
class JRDesktopWorkspace;
}  // namespace room

// Carries out the desktop meeting list's user actions: through the engine's meeting helper (start,
// edit a webinar, delete, delete a history entry), the legacy main window (edit any other meeting),
// the general pasteboard (copy the invitation), the recording transcoder (play) and the file
// manager (reveal). Results come back only as engine notifications. Main thread only.
class JPMeetingListActionImp final : public JPMeetingListUserActionProtocol {
 public:
  static constexpr const char* kFileDoesNotExist = "This file does not exist.";

  JPMeetingListActionImp(room::JRShellHost& host, room::JRDesktopWorkspace& desktop);
  ~JPMeetingListActionImp() override;

  void onStartMeeting(int64_t meetingNumber) override;
  void onEditMeeting(int64_t meetingNumber) override;
  void onDeleteMeeting(int64_t meetingNumber) override;
  void onCopyURL(int64_t meetingNumber) override;
  void onDeleteHistory(int64_t historyID) override;
  void onPlayRecording(const std::string& path) override;
  void onRevealRecording(const std::string& path) override;
  // Cancels the delayed calls still pending for this object.
  void cleanup();

 private:
  // The recording exists; otherwise the room shows the missing-file text. An empty path is no request.
  bool recordingExists(const std::string& path);

  room::JRShellHost& host_;
  room::JRDesktopWorkspace& desktop_;
};
