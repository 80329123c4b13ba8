#pragma once

// JRCLinkContext: what the parts of the controller link (listener, sinks, registry, parser, request
// handlers, composers, room data provider, utility object) reach of each other and of the room. The
// owner, JMRemoteControlHelper, builds the parts, hands each this context, and publishes the parts
// here as it makes and drops them; a part asks for a sibling anew each time and finds null once that
// sibling is gone, as it did when it asked the owner.
//
// The context holds pointers and one flag and calls no part but the send protocol and the feature
// lists, so a part that takes it depends on the siblings it really uses and never on the owner.

#include <cstdint>
#include <functional>
#include <optional>

#include "room/controller/connection_types.h"
#include "room/controller/control_data_protocol.h"
#include "room/controller/feature_list_helper.h"

class JMDovaIMDataHelper;
class JPComposeCmdHelper;
class JPRemoteControlUtilHelper;
class JPRoomDataHelper;
class JRRemoteControlHost;

class JRCLinkContext {
 public:
  // The parts as the owner holds them now; null where a part is not made yet or already dropped.
  struct Parts {
    JPControlDataProtocol* sendWrapper = nullptr;
    JPRoomDataHelper* roomDataHelper = nullptr;
    JPComposeCmdHelper* cmdComposer = nullptr;
    JPRemoteControlUtilHelper* utilHelper = nullptr;
    JMDovaIMDataHelper* imDataHelper = nullptr;
    JRCFeatureListHelper* jrcFeatureListHelper = nullptr;
    JRCFeatureListHelper* jraFeatureListHelper = nullptr;
    // The port the listener is bound to (0 while it is not listening); nullopt when there is no
    // listener at all.
    std::function<std::optional<uint16_t>()> listeningPort;
  };

  explicit JRCLinkContext(JRRemoteControlHost& host) : host_(host) {}
  JRCLinkContext(const JRCLinkContext&) = delete;
  JRCLinkContext& operator=(const JRCLinkContext&) = delete;

  void publish(Parts parts) { parts_ = std::move(parts); }

  JRRemoteControlHost& host() const { return host_; }
  JPControlDataProtocol* sendWrapper() const { return parts_.sendWrapper; }
  JPRoomDataHelper* roomDataHelpler() const { return parts_.roomDataHelper; }
  JPComposeCmdHelper* cmdComposer() const { return parts_.cmdComposer; }
  JPRemoteControlUtilHelper* utilHelper() const { return parts_.utilHelper; }
  JMDovaIMDataHelper* imDataHelper() const { return parts_.imDataHelper; }
  JRCFeatureListHelper* jrcFeatureListHelper() const { return parts_.jrcFeatureListHelper; }
  JRCFeatureListHelper* jraFeatureListHelper() const { return parts_.jraFeatureListHelper; }
  std::optional<uint16_t> listeningPort() const { return parts_.listeningPort ? parts_.listeningPort() : std::nullopt; }

  // ---- Connections (NO / nothing while there is no send path) ----
  bool hasControllerConnected() const { return parts_.sendWrapper && parts_.sendWrapper->hasControllerConnected(); }
  bool hasEventBoardConnected() const { return parts_.sendWrapper && parts_.sendWrapper->hasEventBoardConnected(); }
  bool hasAutomationControllerConnected() const {
    return parts_.sendWrapper && parts_.sendWrapper->hasAutomationControllerConnected();
  }
  void clearConnectedConnections(JRC_CONNECTION_TYPE type) const {
    if (parts_.sendWrapper) parts_.sendWrapper->clearConnectedConnections(type);
  }

  // ---- What the touch controller said it supports ----
  bool isJRCSupportsDigitalSignage() const {
    return parts_.jrcFeatureListHelper && parts_.jrcFeatureListHelper->supportsDigitalSignage();
  }
  bool isJRCSupportsAudioCheckup() const {
    return parts_.jrcFeatureListHelper && parts_.jrcFeatureListHelper->supportsAudioCheckup();
  }

  bool isControllerInSettings() const { return isControllerInSettings_; }
  void setIsControllerInSettings(bool value) { isControllerInSettings_ = value; }

 private:
  JRRemoteControlHost& host_;
  Parts parts_;
  bool isControllerInSettings_ = false;
};
