/*
 * Builds the engine adapters on first use and hands out plain pointers to them. A class-level
 * accessor goes through sharedInstance(), whose first call constructs the owner and runs init(),
 * which creates the adapters one after another. The owner keeps them, so callers must not delete
 * what they get. An adapter's own init() must not call these accessors: that would re-enter the
 * unfinished set-up of the static object, which is undefined behaviour.
 */
#include "room/core/adapters/pt_app_interface_adapter.h"

#include "room/core/adapters/buddy_helper_adapter.h"
#include "room/core/adapters/favorite_helper_adapter.h"
#include "room/core/adapters/fb_auth_helper_adapter.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/setting_helper_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"

namespace {

// The adapter is initialised before it is returned, so a member is filled just after that
// adapter's init() has finished.
template <typename T>
std::unique_ptr<T> makeAdapter() {
  auto adapter = std::make_unique<T>();
  adapter->init();
  return adapter;
}

}  // namespace

// The language runs the initialiser of a local static once; other threads asking meanwhile wait
// for it, so they never see a half-built set.
JPPTAppInterfaceAdapter* JPPTAppInterfaceAdapter::sharedInstance() {
  // Created on the first request, by whichever object first asks, and never released.
  static auto* instance = [] {
    auto* adapter = new JPPTAppInterfaceAdapter();
    adapter->init();
    return adapter;
  }();
  return instance;
}

JPMeetingHelperAdapter* JPPTAppInterfaceAdapter::sharedMeetingHelperInstance() {
  return sharedInstance()->getMeetingHelper();
}
JPBuddyHelperAdapter* JPPTAppInterfaceAdapter::sharedBuddyHelperInstance() {
  return sharedInstance()->getBuddyHelper();
}
JPSettingHelperAdapter* JPPTAppInterfaceAdapter::sharedSettingHelperInstance() {
  return sharedInstance()->getSettingHelper();
}
JPFBAuthHelperAdapter* JPPTAppInterfaceAdapter::sharedFBAuthHelperInstance() {
  return sharedInstance()->getFBAuthHelper();
}
JPUserProfileAdapter* JPPTAppInterfaceAdapter::sharedUserProfileInstance() {
  return sharedInstance()->getUserProfile();
}
JPPTAppHelperAdapter* JPPTAppInterfaceAdapter::sharedPTAppHelperInstance() {
  return sharedInstance()->getPTAppHelper();
}
JPLogUICommandAdapter* JPPTAppInterfaceAdapter::sharedUICommandInstance() {
  return sharedInstance()->getuiCommandHelper();
}
JMFavoriteHelperAdapter* JPPTAppInterfaceAdapter::sharedFavoriteInstance() {
  return sharedInstance()->getFavoriteHelper();
}
JMMessengerAdapter* JPPTAppInterfaceAdapter::sharedMessengerAdapter() { return sharedInstance()->getMessengerHelper(); }

JPPTAppInterfaceAdapter::JPPTAppInterfaceAdapter() = default;

// Defined here because destroying the unique_ptr members needs the complete adapter types, which
// the header does not include.
JPPTAppInterfaceAdapter::~JPPTAppInterfaceAdapter() { uninitialize(); }

void JPPTAppInterfaceAdapter::init() { initialize(); }

// The order matters to any adapter that relies on an earlier one: members further down are still
// null while one is being created.
void JPPTAppInterfaceAdapter::initialize() {
  m_meetingHeloper = makeAdapter<JPMeetingHelperAdapter>();
  m_buddyHelper = makeAdapter<JPBuddyHelperAdapter>();
  m_settingHelper = makeAdapter<JPSettingHelperAdapter>();
  m_fbAuthHelper = makeAdapter<JPFBAuthHelperAdapter>();
  m_userProfile = makeAdapter<JPUserProfileAdapter>();
  m_appHelper = makeAdapter<JPPTAppHelperAdapter>();
  m_uiCommandHelper = makeAdapter<JPLogUICommandAdapter>();
  m_favoriteHelper = makeAdapter<JMFavoriteHelperAdapter>();
  m_messengerHelper = makeAdapter<JMMessengerAdapter>();
}

// Explicit resets release the adapters in creation order; plain member destruction would run in
// reverse. Resetting an empty pointer does nothing, so a repeated call is harmless.
void JPPTAppInterfaceAdapter::uninitialize() {
  m_meetingHeloper.reset();
  m_buddyHelper.reset();
  m_settingHelper.reset();
  m_fbAuthHelper.reset();
  m_userProfile.reset();
  m_appHelper.reset();
  m_uiCommandHelper.reset();
  m_favoriteHelper.reset();
  m_messengerHelper.reset();
}
