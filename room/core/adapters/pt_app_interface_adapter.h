/*
 * Offers one shared owner for the engine adapters, with two ways to reach each of them. A static
 * accessor fetches the owner through sharedInstance() and then uses the matching getter, which
 * reads a unique_ptr member without giving up ownership. The adapter types are just
 * forward-declared, so code that calls a method on an adapter must include that adapter's own
 * header too.
 */
#pragma once

#include <memory>

class JPMeetingHelperAdapter;
class JPBuddyHelperAdapter;
class JPSettingHelperAdapter;
class JPFBAuthHelperAdapter;
class JPUserProfileAdapter;
class JPPTAppHelperAdapter;
class JPLogUICommandAdapter;
class JMFavoriteHelperAdapter;
class JMMessengerAdapter;

// Creates the nine shared engine adapters once and hands them out. The shared object is created on
// the first request and lives until the process ends. Callers always go through the class-level
// accessors:
//
//   JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->joinMeetingByNumber(number, name, "");
class JPPTAppInterfaceAdapter {
 public:
  // Returns the same pointer on every call; the first call pays for creating all the adapters.
  static JPPTAppInterfaceAdapter* sharedInstance();

  static JPMeetingHelperAdapter* sharedMeetingHelperInstance();
  static JPBuddyHelperAdapter* sharedBuddyHelperInstance();
  static JPSettingHelperAdapter* sharedSettingHelperInstance();
  static JPFBAuthHelperAdapter* sharedFBAuthHelperInstance();
  static JPUserProfileAdapter* sharedUserProfileInstance();
  static JPPTAppHelperAdapter* sharedPTAppHelperInstance();
  static JPLogUICommandAdapter* sharedUICommandInstance();
  static JMFavoriteHelperAdapter* sharedFavoriteInstance();
  static JMMessengerAdapter* sharedMessengerAdapter();

  // The getters return null for an adapter that initialize() has not reached yet, or after
  // uninitialize().
  JPMeetingHelperAdapter* getMeetingHelper() const { return m_meetingHeloper.get(); }
  JPBuddyHelperAdapter* getBuddyHelper() const { return m_buddyHelper.get(); }
  JPSettingHelperAdapter* getSettingHelper() const { return m_settingHelper.get(); }
  JPFBAuthHelperAdapter* getFBAuthHelper() const { return m_fbAuthHelper.get(); }
  JPUserProfileAdapter* getUserProfile() const { return m_userProfile.get(); }
  JPPTAppHelperAdapter* getPTAppHelper() const { return m_appHelper.get(); }
  JPLogUICommandAdapter* getuiCommandHelper() const { return m_uiCommandHelper.get(); }
  JMFavoriteHelperAdapter* getFavoriteHelper() const { return m_favoriteHelper.get(); }
  JMMessengerAdapter* getMessengerHelper() const { return m_messengerHelper.get(); }

  // Must stay out of line: the unique_ptr members cannot delete types that are incomplete here.
  ~JPPTAppInterfaceAdapter();

 private:
  // Private, so that sharedInstance() is the one place that creates the object and no caller can
  // skip init().
  JPPTAppInterfaceAdapter();
  void init();
  void initialize();
  void uninitialize();

  // Declared (and created) in this order.
  std::unique_ptr<JPMeetingHelperAdapter> m_meetingHeloper;
  // Keep this order in step with initialize() and uninitialize(), which name the members one by
  // one; a new adapter has to be added to both.
  std::unique_ptr<JPBuddyHelperAdapter> m_buddyHelper;
  std::unique_ptr<JPSettingHelperAdapter> m_settingHelper;
  std::unique_ptr<JPFBAuthHelperAdapter> m_fbAuthHelper;
  std::unique_ptr<JPUserProfileAdapter> m_userProfile;
  std::unique_ptr<JPPTAppHelperAdapter> m_appHelper;
  std::unique_ptr<JPLogUICommandAdapter> m_uiCommandHelper;
  std::unique_ptr<JMFavoriteHelperAdapter> m_favoriteHelper;
  std::unique_ptr<JMMessengerAdapter> m_messengerHelper;
};
