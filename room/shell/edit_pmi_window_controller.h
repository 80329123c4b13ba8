#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/choice_controls.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"
#include "platform/appkit/progress_indicator.h"
#include "room/screens/controls/text_fields.h"
#include "room/screens/overlays/flash_notification_text.h"

namespace platform {
struct Notification;
}

// The window that edits the account's personal meeting ID: the personal meeting's settings
// (password, join before host, video or share-only start), a change of the ID itself for a paid
// account, or an offer to upgrade a free one. The schedule window creates it, owns it and opens it
// for a meeting that is the personal meeting ID.
//
//   pmi.startEditingPMI(5551234567);   // shows page "editPMI" filled from the engine's item
//   ... saveEditingPMInfo() -> "loading" -> "updateInfoSucceeded" or "updateInfoFailed"
//
// The engine answers through "Noti_PT_Personal_Meeting_Info_Updated" and
// "Noti_PT_Personal_Meeting_ID_Updated"; each answer is acted on whether or not the window shows.
// The current ID lives only in the ID field. Main thread only.
class JMEditPMIWindowController final : public appkit::WindowController {
 public:
  static constexpr const char* kPageEdit = "editPMI";
  static constexpr const char* kPageApplyID = "applyID";
  static constexpr const char* kPageUpgrade = "upgradeAccount";
  static constexpr const char* kPageLoading = "loading";
  static constexpr const char* kPageSucceeded = "updateInfoSucceeded";
  static constexpr const char* kPageFailed = "updateInfoFailed";
  static constexpr int32_t kPasswordLimit = 10;
  static constexpr size_t kIDDigits = 10;

  JMEditPMIWindowController();
  ~JMEditPMIWindowController() override;

  void startEditingPMI(int64_t meetingNumber);
  // The account's paid state changed: a paid account may change its ID, a free one may upgrade.
  void onMyAccountUpdated();
  void cleanup();

  // ---- Actions ----
  void clickNeedPasswordButton();
  void saveEditingPMInfo();
  void cancelEditingPMInfo();
  void switch2ApplyIDUI();
  void startApplyingNewID();
  void cancelApplyingNewID();
  void clickUpdateMeetingInfoBack();
  void clickUpdateMeetingSuccessOK();
  void upgrade2ProAccount();
  void cancelUpgradingAccount();

  // The text shown when the engine answers an ID change with the result (never for 0).
  static std::string applyIDFailureText(int32_t result);
  // Whether a typed new ID is one the engine can take: exactly ten digits once everything else is
  // dropped.
  static bool isValidNewIDText(const std::string& text);
  // The digits of a text as a number (0 when there are none or too many for a 64-bit number).
  static int64_t numberFromDigits(const std::string& text);

  // The personal meeting ID the window shows (0 while it shows none).
  int64_t currentMeetingNumber() const;
  std::string selectedPage() const { return tabView_.selectedIdentifier(); }

  appkit::TextField& idField() { return idField_; }
  appkit::RadioMatrix& startOptionMatrix() { return startOption_; }
  appkit::CheckBox& needPasswordButton() { return needPassword_; }
  JPKeyupSecureTextField& passwordField() { return passwordField_; }
  appkit::CheckBox& joinBeforeHostButton() { return joinBeforeHost_; }
  appkit::Button& saveButton() { return saveButton_; }
  appkit::Button& cancelButton() { return cancelButton_; }
  appkit::Button& changeIDButton() { return changeIDButton_; }
  appkit::Button& upgradeButton() { return upgradeButton_; }
  JMFlashNotificationText& appliedText() { return appliedText_; }
  ProgressIndicatorNotRead& loadingIndicator() { return loadingIndicator_; }
  JPKeyupTextField& newIDField() { return newIDField_; }
  appkit::Button& applyButton() { return applyButton_; }
  appkit::TextField& applyFailureText() { return applyFailureText_; }
  appkit::TextField& failureReasonText() { return failureReason_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void sinkApplyingNewPMID(const platform::Notification& notification);
  void sinkPMInfoUpdated(const platform::Notification& notification);
  void sinkAlwaysUsePMIUpdated();
  void fillFromMeetingNumber(int64_t meetingNumber);
  void updatePMITypeSelector();
  void updateSaveButton();
  void updateApplyButton();
  void switchTabViewName(const std::string& identifier);
  void layOut();

  // A page of the tab view: its first subview is the box that holds its controls, and the window
  // takes the box's height.
  struct Page {
    explicit Page(const std::string& identifier) : view(identifier), box(identifier + "Box") { view.addSubview(&box); }
    appkit::View view;
    appkit::View box;
  };
  Page* pageNamed(const std::string& identifier);

  appkit::TabView tabView_;
  // "editPMI"
  Page editPage_;
  appkit::TextField idTitle_;
  appkit::TextField idField_;
  appkit::Button changeIDButton_;
  appkit::Button upgradeButton_;
  JMFlashNotificationText appliedText_;
  appkit::TextField startTitle_;
  appkit::RadioMatrix startOption_;
  appkit::CheckBox needPassword_;
  JPKeyupSecureTextField passwordField_;
  JPPasswordFormatter passwordFormatter_;
  appkit::CheckBox joinBeforeHost_;
  appkit::Button cancelButton_;
  appkit::Button saveButton_;
  // "applyID"
  Page applyPage_;
  appkit::TextField newIDTitle_;
  JPKeyupTextField newIDField_;
  appkit::TextField applyFailureText_;
  appkit::Button cancelApplyButton_;
  appkit::Button applyButton_;
  // "upgradeAccount"
  Page upgradePage_;
  appkit::TextField upgradeText_;
  appkit::Button cancelUpgradeButton_;
  appkit::Button upgradeNowButton_;
  // "loading"
  Page loadingPage_;
  ProgressIndicatorNotRead loadingIndicator_;
  appkit::TextField loadingText_;
  // "updateInfoSucceeded"
  Page succeededPage_;
  appkit::TextField succeededText_;
  appkit::Button succeededOKButton_;
  // "updateInfoFailed"
  Page failedPage_;
  appkit::TextField failureReason_;
  appkit::Button failedBackButton_;
};
