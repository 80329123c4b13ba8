#pragma once

// JMRemoteControlHelper: the owner of the controller link and the one place through which the rest
// of the room reaches it: the listener, the send wrapper, the room data provider, the command
// composer, the link's utility object, the IM data object and the capability lists of the touch and
// automation controllers. The room control hub creates it with what the link needs of the room
// (remote_control_host.h) and cleans it up at shut-down. The parts it holds reach each other and
// the room through its link context (controller_link_context.h), never through the owner itself.
//
// Listening: open at once when the room has signed in (startListen), 1 s after a pairing code arrives
// before sign-in (startListenBeforeLogin), closed 1 s after sign-out unless the room is in join-only
// mode (stopListen). Each delayed start or stop cancels only a pending call of its own kind.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/connection_types.h"
#include "room/controller/controller_link_context.h"
#include "room/core/room_events.h"

class JMDovaIMDataHelper;
class JMRemoteListener;
class JPComposeCmdHelper;
class JPControlDataWrapper;
class JPRemoteControlUtilHelper;
class JPRoomDataHelper;
class JRCFeatureListHelper;
class JRRemoteControlHost;

class JMRemoteControlHelper final : public room::JRSignInObserver, public room::JRSignOutObserver {
 public:
  static constexpr std::chrono::seconds kListenDelay{1};

  explicit JMRemoteControlHelper(JRRemoteControlHost& host);
  ~JMRemoteControlHelper();
  JMRemoteControlHelper(const JMRemoteControlHelper&) = delete;
  JMRemoteControlHelper& operator=(const JMRemoteControlHelper&) = delete;

  void initComponents();
  void cleanup();

  // ---- Listening ----
  void startListen();
  void startListenBeforeLogin();
  void stopListen();
  void stopListeningAction();
  bool hasPendingStartListen() const { return startCall_.active(); }
  bool hasPendingStopListen() const { return stopCall_.active(); }

  // ---- Connections ----
  bool hasControllerConnected() const;
  bool hasEventBoardConnected() const;
  bool hasAutomationControllerConnected() const;
  void clearConnectedConnections(JRC_CONNECTION_TYPE type);

  // ---- Forwarders ----
  void updateRoomEmailInfo();
  bool hasPasscode() const;
  std::optional<Kit::CSensitiveString> getRoomPasscode() const;
  void dismissScreenSaver();
  void disableScreenSaver();
  void enableScreenSaver();
  bool existsAvailableInternetConnection() const;
  std::vector<std::string> getLastReportRequestIDGroup() const;
  void cleanupSelectedSpeaker();
  void onScreenConfigurationChanged();
  std::optional<platform::WallTime> getLastDateToDismissScreenSaver() const;
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onConfObjectsWillDestroy();
  void notifyScreenSaverAction(bool started);
  bool isJRCSupportsDigitalSignage() const;
  bool isJRCSupportsAudioCheckup() const;

  // ---- The link's objects ----
  JRRemoteControlHost& host() const { return host_; }
  JMRemoteListener* jpListener() const { return jpListener_.get(); }
  JPControlDataWrapper* sendWrapper() const { return sendWrapper_.get(); }
  JPRoomDataHelper* roomDataHelpler() const { return roomDataHelpler_.get(); }
  JPComposeCmdHelper* cmdComposer() const { return cmdComposer_.get(); }
  JPRemoteControlUtilHelper* utilHelper() const { return utilHelper_.get(); }
  JMDovaIMDataHelper* imDataHelper() const { return imDataHelper_.get(); }
  JRCFeatureListHelper* jrcFeatureListHelper() const { return jrcFeatureListHelper_.get(); }
  JRCFeatureListHelper* jraFeatureListHelper() const { return jraFeatureListHelper_.get(); }
  bool isControllerInSettings() const { return context_.isControllerInSettings(); }
  void setIsControllerInSettings(bool value) { context_.setIsControllerInSettings(value); }

 private:
  void onListening();
  // Tells the context the parts held now; called after every part is made or dropped.
  void publishParts();

  JRRemoteControlHost& host_;
  JRCLinkContext context_;
  std::unique_ptr<JMRemoteListener> jpListener_;
  std::unique_ptr<JPControlDataWrapper> sendWrapper_;
  std::unique_ptr<JPRoomDataHelper> roomDataHelpler_;
  std::unique_ptr<JPComposeCmdHelper> cmdComposer_;
  std::unique_ptr<JPRemoteControlUtilHelper> utilHelper_;
  std::unique_ptr<JMDovaIMDataHelper> imDataHelper_;
  std::unique_ptr<JRCFeatureListHelper> jrcFeatureListHelper_;
  std::unique_ptr<JRCFeatureListHelper> jraFeatureListHelper_;
  platform::TimerHandle startCall_;
  platform::TimerHandle stopCall_;
};
