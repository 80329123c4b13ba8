#pragma once

// JMRoomPTLoginUtilsHelper: between the engine's sign-in events and the sign-in view. It turns the
// app notifications the engine sinks post (sign-in result, sign-out, messaging sign-in and
// reconnecting, the sign-out request, the room list) into calls on its manager, keeps the last
// sign-in type across restarts in the user defaults ("LastLoginType": "google", "voduzo" or ""),
// signs in with the stored Google token and carries out the room's sign-out.

#include <cstdint>

#include "platform/foundation/dictionary.h"

class JMSignInHost;

// The sign-in view as the login utilities see it.
class JMRSinkLoginUtilsProtocol {
 public:
  virtual ~JMRSinkLoginUtilsProtocol() = default;
  virtual void onDovaLoginFinished() = 0;
  virtual void onDovaLoginFailed(int32_t reason) = 0;
  virtual void onDovaLogoutFinished() = 0;
  virtual void onLoginIMSucceeded() = 0;
  virtual void onLoginIMFailed(int32_t reason) = 0;
  virtual void onIMReconnecting() = 0;
  virtual void onRoomListReady4Login(const platform::Value& roomList) = 0;
};

class JMRoomPTLoginUtilsHelper {
 public:
  static constexpr const char* kLastLoginTypeKey = "LastLoginType";
  // Sign-in types shared with the sign-in view.
  enum LoginType : int32_t { kNone = 0, kGoogle = 1, kAccount = 2, kOutlook = 3 };

  JMRoomPTLoginUtilsHelper(JMRSinkLoginUtilsProtocol* manager, JMSignInHost* host);
  ~JMRoomPTLoginUtilsHelper();
  JMRoomPTLoginUtilsHelper(const JMRoomPTLoginUtilsHelper&) = delete;
  JMRoomPTLoginUtilsHelper& operator=(const JMRoomPTLoginUtilsHelper&) = delete;

  void cleanup();

  bool isRoomLoggedOn() const;
  bool existsAvailableInternetConnection() const;
  // 1 for exactly "google", 2 for exactly "voduzo", 0 for anything else.
  static int32_t getLatestLoginType();
  void setRoomLoginStatus(int32_t status) { roomLoginStatus_ = status; }
  int32_t roomLoginStatus() const { return roomLoginStatus_; }

  // Signs in with the stored Google token; when that cannot start the room is signed out first.
  bool loginRoomWithGoogle();
  static void saveCurrentLoginType();
  static void clearLastLoginType();

 private:
  void onLoginFinished(int64_t result);
  void onSignOut();

  JMRSinkLoginUtilsProtocol* manager_;
  JMSignInHost* host_;
  int32_t roomLoginStatus_ = 0;
  // The room asked the engine to sign out (and told its controllers); cleared when the engine reports
  // the sign-out done and at every sign-in.
  bool signOutAsked_ = false;
};
