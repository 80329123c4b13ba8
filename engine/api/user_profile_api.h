#pragma once

// The engine's user profile: everything the account and the web portal set for the room. The
// engine refreshes it from the web; the room reads it afresh at every use.

#include <cstdint>
#include <vector>

#include "platform/commonkit/cstring.h"
#include "platform/commonkit/sensitive_string.h"

struct ScreenRenderOptions_s;
struct SipPbxConfiguration_s;
struct OperationTime_s;
struct CheckInOptions_s;
struct EncryptedConnection_s;
namespace dova_data {
struct roomdevice_s;
}

class IMVXPTUserProfile {
 public:
  virtual ~IMVXPTUserProfile() = default;

  // Web-portal options of the room (bit 0 least significant) and of the account (words A, B, C).
  virtual uint64_t GetRoomOptions() = 0;
  virtual uint64_t GetAccountOptionsA() = 0;
  virtual uint64_t GetAccountOptionsB() = 0;
  virtual uint64_t GetAccountOptionsC() = 0;

  virtual Kit::CString GetAccountID() = 0;
  virtual Kit::CString GetUserName() = 0;
  virtual Kit::CString GetUserID() = 0;
  virtual Kit::CString GetEmail() = 0;
  virtual Kit::CString GetResEmail() = 0;
  virtual Kit::CString GetPictureLocalPath() = 0;
  virtual int32_t GetLoginType() = 0;
  virtual Kit::CString GetRoomName() = 0;
  virtual Kit::CString GetRoomAbbreviatedName() = 0;
  virtual Kit::CSensitiveString GetRoomPasscode() = 0;
  virtual int64_t GetRoomMeetingID() = 0;
  // 1 when the account can reach the calendar.
  virtual int32_t GetGoogleCalendarAccess() = 0;
  virtual int32_t GetOutlookCalendarAccess() = 0;
  virtual Kit::CString GetBackgroundImagePath() = 0;
  virtual Kit::CString GetViroDizazareAddress() = 0;
  virtual Kit::CSensitiveString GetViroDizazareToken() = 0;
  virtual Kit::CSensitiveString GetActiveToken() = 0;
  virtual bool IsSystemAutoRestartEnabled() = 0;
  virtual bool IsPublicRoomEnabled() = 0;
  virtual bool IsDisplayMeetingListEnabled() = 0;
  virtual Kit::CString GetContactEmailAddress() = 0;
  virtual Kit::CString GetContactPhoneNumber() = 0;
  virtual Kit::CSensitiveString GetDirazarShareToken() = 0;

  // Records read in place.
  virtual const ScreenRenderOptions_s& GetScreenRenderOptions() = 0;
  virtual const SipPbxConfiguration_s& GetSipPbxConfiguration() = 0;
  virtual const OperationTime_s& GetOperationTime() = 0;
  virtual const CheckInOptions_s& GetCheckInOptions() = 0;
  virtual const EncryptedConnection_s& GetEncryptedConnection() = 0;
  // The room systems the room can call out to from a meeting.
  virtual const std::vector<dova_data::roomdevice_s>& GetRoomDevices() = 0;

  // A free-form web setting by key; 1 when found (some keys answer other non-zero values).
  virtual int32_t GetWebSetting(const Kit::CString& key, Kit::CString& value) = 0;
};

// Preferences of the engine's settings.
class IMXPTSettingHelper {
 public:
  virtual ~IMXPTSettingHelper() = default;
  virtual int32_t GetLoginOption() = 0;
  virtual bool GetStartWhenLaunchWindows() = 0;
  virtual bool GetShowOnlineUser() = 0;
  virtual bool GetShowProfilePicture() = 0;
  // Whether the room may be reached over H.323.
  virtual bool IsH323Enabled() = 0;
};
