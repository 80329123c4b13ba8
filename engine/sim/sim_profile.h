#pragma once

#include <optional>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/api/user_profile_api.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_avatar.h"

namespace engine::sim {

class SimEngine;

// The room account's profile in the simulated engine: names, tokens and the web portal's options,
// read from the engine's current scenario (which settings changes update).
class SimUserProfile : public IMVXPTUserProfile {
 public:
  explicit SimUserProfile(SimEngine& engine) : engine_(engine) {}
  // Rebuilds the records from the scenario.
  void reset();
  // The portal's phone integration changed: a record that names an account (a user, an
  // authentication name, a proxy or a server) becomes the web SIP account the profile answers, until
  // the next scenario (forgetPhoneIntegration), through rebuilds of the other records.
  void takePhoneIntegration(const MX_webservice::SipPhoneIntegration_s& integration);
  void forgetPhoneIntegration() { integration_.reset(); }
  // The operation hours the scenario holds now (the portal may amend them).
  void takeOperationTime(const Scenario& s);

  uint64_t GetRoomOptions() override;
  uint64_t GetAccountOptionsA() override;
  uint64_t GetAccountOptionsB() override;
  uint64_t GetAccountOptionsC() override;
  Kit::CString GetAccountID() override;
  Kit::CString GetUserName() override;
  Kit::CString GetUserID() override;
  Kit::CString GetEmail() override;
  Kit::CString GetResEmail() override;
  // The engine's copy of the account's picture (the scenario's account.picture), downloaded at the
  // first ask once signed in; nothing before sign-in or for an account without a picture.
  Kit::CString GetPictureLocalPath() override;
  int32_t GetLoginType() override;
  Kit::CString GetRoomName() override;
  Kit::CString GetRoomAbbreviatedName() override;
  Kit::CSensitiveString GetRoomPasscode() override;
  int64_t GetRoomMeetingID() override;
  int32_t GetGoogleCalendarAccess() override;
  int32_t GetOutlookCalendarAccess() override;
  Kit::CString GetBackgroundImagePath() override;
  Kit::CString GetViroDizazareAddress() override;
  Kit::CSensitiveString GetViroDizazareToken() override;
  Kit::CSensitiveString GetActiveToken() override;
  // The portal's nightly automatic restart option; off before sign-in.
  bool IsSystemAutoRestartEnabled() override;
  bool IsPublicRoomEnabled() override { return false; }
  // The portal's "jr_display_meeting_list" web setting: "false" or "0" turns the television's meeting
  // list off; on when unset.
  bool IsDisplayMeetingListEnabled() override;
  Kit::CString GetContactEmailAddress() override;
  Kit::CString GetContactPhoneNumber() override;
  Kit::CSensitiveString GetDirazarShareToken() override;
  // The portal's screen render rules from the scenario; none before sign-in.
  const ScreenRenderOptions_s& GetScreenRenderOptions() override;
  // The room's own SIP account from the scenario's registrar; nothing before sign-in.
  const SipPbxConfiguration_s& GetSipPbxConfiguration() override;
  const OperationTime_s& GetOperationTime() override { return operationTime_; }
  const CheckInOptions_s& GetCheckInOptions() override { return checkIn_; }
  // Like the rest of the account's web settings, nothing before sign-in.
  const EncryptedConnection_s& GetEncryptedConnection() override;
  const std::vector<dova_data::roomdevice_s>& GetRoomDevices() override { return roomDevices_; }
  int32_t GetWebSetting(const Kit::CString& key, Kit::CString& value) override;

 private:
  bool signedIn() const;
  SimEngine& engine_;
  ScreenRenderOptions_s screenRender_;
  SipPbxConfiguration_s sip_;
  std::optional<MX_webservice::SipPhoneIntegration_s> integration_;
  void applyPhoneIntegration();
  OperationTime_s operationTime_;
  CheckInOptions_s checkIn_;
  EncryptedConnection_s encryption_;
  std::vector<dova_data::roomdevice_s> roomDevices_;
  SimAvatarFolder picture_{kAccountPictureFolder};
  std::optional<std::string> picturePath_;  // set by the first download, "" when it failed
};

// Four preferences of the simulated engine's settings.
class SimSettingHelper : public IMXPTSettingHelper {
 public:
  // The scenario it answers from, kept by the engine.
  explicit SimSettingHelper(const Scenario& scenario) : scenario_(scenario) {}
  int32_t GetLoginOption() override { return 0; }
  bool GetStartWhenLaunchWindows() override { return true; }
  bool GetShowOnlineUser() override { return false; }
  bool GetShowProfilePicture() override { return true; }
  bool IsH323Enabled() override { return scenario_.telephony.h323Enabled; }

 private:
  const Scenario& scenario_;
};

}  // namespace engine::sim
