#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/clock.h"

// A device warning, and an issue of the room-unavailable screen: a microphone (0), speaker (1) or
// camera (2) problem with the text shown and spoken.
struct JMRoomWarningWindowItem {
  int32_t device = 0;
  int64_t event = 0;
  std::string info;
  std::string deviceName;
  // Seconds after which the warnings object takes the warning down by itself; negative: never.
  double delay = -1;
  // When the warning was raised or last renewed.
  std::optional<platform::WallTime> time;
};

// A security or other room-wide warning.
struct JMRoomSecurityWarningWindowItem {
  int64_t event = 0;
  std::string info;
  double delay = -1;
  std::optional<platform::WallTime> time;
};

// What the warning screens read of the room warnings object. Each list is empty or absent unless the
// warnings object offers it (the device warning list while it is in use and the room is signed in;
// the issue and security lists while it is not).
class JRRoomWarningsListDataProtocol {
 public:
  virtual ~JRRoomWarningsListDataProtocol() = default;
  virtual std::optional<std::vector<JMRoomWarningWindowItem>> warningsList4Show() const = 0;
  virtual std::optional<std::vector<JMRoomWarningWindowItem>> issuesList4Show() const = 0;
  virtual std::optional<std::vector<JMRoomSecurityWarningWindowItem>> securityList4Show() const = 0;
  virtual std::string contactEmailAddress() const = 0;
  virtual std::string contactPhoneNumber() const = 0;
};

// One row of the device warning window: a warning sign and the warning's text.
class JMRoomWarningWindowCellView : public appkit::View {
 public:
  JMRoomWarningWindowCellView();
  appkit::ImageView& warningImage() { return warningImage_; }
  appkit::TextField& warningInfo() { return warningInfo_; }
  void setFrame(const appkit::Rect& frame) override;

 private:
  appkit::ImageView warningImage_;
  appkit::TextField warningInfo_;
};

// A translucent window at the top centre of the main television listing the room's device
// warnings, one row each, read out by the screen reader a second after the last change. The room
// warnings object owns it and refreshes it whenever its list changes. Main thread only.
class JMRoomWarningWindowController : public appkit::WindowController {
 public:
  static constexpr double kRowHeight = 320;
  static constexpr double kWindowWidth = 1200;

  // The data source is not owned.
  explicit JMRoomWarningWindowController(JRRoomWarningsListDataProtocol* mgr);
  ~JMRoomWarningWindowController() override;

  void refreshUI();
  void relayoutForScreenChange();
  void cleanup();
  void accessibilityReadDevicesWarningString();

  size_t numberOfRowsInTableView() const { return warnings_.size(); }
  double tableViewHeightOfRow(size_t) const { return rowHeight_; }
  JMRoomWarningWindowCellView* tableViewViewForRow(size_t row);
  double tableHeight() const { return tableHeight_; }
  const std::string& devicesWarningString() const { return devicesWarningString_; }
  double windowOffsetY() const { return windowOffsetY_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void place();
  double fittedRowHeight(size_t rows) const;
  void reloadData();

  JRRoomWarningsListDataProtocol* mgr_;
  double windowOffsetY_ = 10;
  std::string devicesWarningString_;
  std::vector<JMRoomWarningWindowItem> warnings_;
  double tableHeight_ = 0;
  double rowHeight_ = kRowHeight;
  appkit::Box bgView_;
  appkit::View tableView_;
  std::vector<std::unique_ptr<JMRoomWarningWindowCellView>> cells_;
};
