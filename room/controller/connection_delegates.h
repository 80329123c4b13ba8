#pragma once

// The connection delegates: what the rest of the room hears when a peer of one connection type is
// about to be verified, has been verified, or has gone. One delegate per type, owned by that type's
// group in the registry (connections_helper.h).
//
//   type 1 (touch controller): the old controller (and an online automation controller) is told that
//          another device logged in; the link's controller state is reset; the hub hears
//          onControllerConnected / onControllerDisconnected; an online automation controller is
//          dropped once a touch controller is in place;
//   type 2 (scheduling panel): told the same; the hub hears onEventBoardConnected / ...Disconnected;
//   type 3 (automation controller): told the same; the automation-API object hears the disconnect.

#include <memory>

#include "room/controller/connection_types.h"

class JRCLinkContext;

class JRCConnectionDelegateProtocol {
 public:
  virtual ~JRCConnectionDelegateProtocol() = default;
  virtual void onConnectedConnectionClosed() = 0;
  virtual void onNewConnectionWillConnect() = 0;
  virtual void onNewConnectionDidConnect() = 0;
};

class JRCConnectionBaseDelegate : public JRCConnectionDelegateProtocol {
 public:
  JRCConnectionBaseDelegate(JRC_CONNECTION_TYPE type, bool supportsMultiConnection, JRCLinkContext* link)
      : connectionType_(type), supportsMultiConnection_(supportsMultiConnection), link_(link) {}
  JRC_CONNECTION_TYPE connectionType() const { return connectionType_; }
  bool supportsMultiConnection() const { return supportsMultiConnection_; }

  void onConnectedConnectionClosed() override {}
  void onNewConnectionWillConnect() override {}
  void onNewConnectionDidConnect() override {}

 protected:
  // An automation controller is verified and the automation-API object reports it online.
  bool isAutomationControllerOnline() const;
  // Tells the verified connections of `targetType` that a peer of `newType` logged in.
  void notifyOtherDeviceLogin(JRC_CONNECTION_TYPE newType, JRC_CONNECTION_TYPE targetType) const;

  JRC_CONNECTION_TYPE connectionType_;
  bool supportsMultiConnection_;
  JRCLinkContext* link_;
};

class JRCControllerConnectionDelegate final : public JRCConnectionBaseDelegate {
 public:
  explicit JRCControllerConnectionDelegate(JRCLinkContext* link)
      : JRCConnectionBaseDelegate(kJRCConnectionController, false, link) {}
  void onConnectedConnectionClosed() override;
  void onNewConnectionWillConnect() override;
  void onNewConnectionDidConnect() override;
};

class JRCEventboardConnectionDelegate final : public JRCConnectionBaseDelegate {
 public:
  explicit JRCEventboardConnectionDelegate(JRCLinkContext* link)
      : JRCConnectionBaseDelegate(kJRCConnectionEventBoard, false, link) {}
  void onConnectedConnectionClosed() override;
  void onNewConnectionWillConnect() override;
  void onNewConnectionDidConnect() override;
};

class JRCAutomationControllerConnectionDelegate final : public JRCConnectionBaseDelegate {
 public:
  explicit JRCAutomationControllerConnectionDelegate(JRCLinkContext* link)
      : JRCConnectionBaseDelegate(kJRCConnectionAutomation, false, link) {}
  void onConnectedConnectionClosed() override;
  void onNewConnectionWillConnect() override;
  void onNewConnectionDidConnect() override;
};

// The delegate of a type; null for a type without one.
std::unique_ptr<JRCConnectionBaseDelegate> makeConnectionDelegate(JRC_CONNECTION_TYPE type, JRCLinkContext* link);
