/*
 * Ties a real touch window to a fake host, so control runs both ways. The window reads the host's
 * flags when it asks a question, and what it asks the host to do is appended to lists in order of
 * arrival. The host also points back at the window, so a detach request made through the host
 * really changes the view slots. The fixture sets that link before the window loads and clears it
 * before clean-up. The accessors walk from the controller down to its pages and dereference
 * without a check, so they belong between SetUp and TearDown.
 */
#pragma once

// The touch window on a host whose answers a test sets and whose calls it reads, on the screens'
// fixture (displays, settings in a temporary folder, the manual clock).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/screens_test_support.h"
#include "room/screens/touch/touch_host.h"
#include "room/screens/touch/touch_panel.h"
#include "room/screens/touch/touch_warning.h"
#include "room/screens/touch/touch_window_controller.h"

namespace room::test {

class FakeTouchHost : public JMTouchWindowHost {
 public:
  bool isInMeeting() const override { return inMeeting; }
  bool dovaHasGoogleCalendar() const override { return google; }
  bool dovaHasOutlookCalendar() const override { return outlook; }
  void setCalendarType(int32_t type) override { calendarTypes.push_back(type); }
  void reconnectRoom() override { calls.push_back("reconnectRoom"); }
  void regLoginDelegate(const void* delegate) override {
    calls.push_back("regLoginDelegate");
    loginDelegate = delegate;
  }
  void unregLoginDelegate() override {
    calls.push_back("unregLoginDelegate");
    loginDelegate = nullptr;
  }
  // The request is recorded first and then forwarded; with touch null it is recorded and nothing
  // else happens.
  void detachIdleView() override {
    calls.push_back("detachIdleView");
    if (touch) touch->detachIdleView();
  }

  bool inMeeting = false;
  bool google = false;
  bool outlook = false;
  // Not owned: the fixture sets it after creating the window and resets it before destroying the
  // window.
  JMTouchWindowController* touch = nullptr;
  // Kept as a bare address for comparison; unregistering puts it back to null.
  const void* loginDelegate = nullptr;
  std::vector<int32_t> calendarTypes;
  std::vector<std::string> calls;
};

// The touch window as the hub makes it: created, then shown once (loaded, placed, ordered out).
class TouchWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    touch_ = std::make_unique<JMTouchWindowController>(host_);
    host_.touch = touch_.get();
    touch_->showTouchWindow();
  }
  // The back pointer goes first, so a detach request arriving during clean-up is recorded without
  // re-entering the window being torn down.
  void TearDown() override {
    host_.touch = nullptr;
    if (touch_) touch_->cleanup();
    touch_.reset();
    ScreensTest::TearDown();
  }

  JMPTMainViewController& panel() { return *touch_->ptMainController(); }
  JMRoomPTContentsMgr& contents() { return *panel().ptViewController(); }
  JMTouchTabView& pages() { return *contents().tabView(); }
  JMConnectMeetingViewController& connecting() { return *contents().connectingMeetingController(); }
  JMPTControllerToolbarView& toolbar() { return panel().toolbarViewController()->toolbarView(); }
  appkit::View& content() { return touch_->window()->contentView(); }
  // The subviews of the window's content that are not hidden, back to front.
  std::vector<appkit::View*> visibleSlots() {
    std::vector<appkit::View*> out;
    for (auto* v : content().subviews()) {
      if (!v->isHidden()) out.push_back(v);
    }
    return out;
  }
  static void postCallStatus(int64_t status) {
    platform::NotificationCenter::defaultCenter().post(kNoti_IPC_CallStatusChange, nullptr,
                                                       {{"param", platform::Value(status)}});
  }
  static std::shared_ptr<JPInvitationItemAdapter> invitation(const std::string& from, const std::string& name,
                                                             int64_t number) {
    InvitationItem item;
    item.senderJid = from;
    item.receiverJid = "room@rooms.example";
    item.senderName = name;
    item.meetingNumber = number;
    return std::make_shared<JPInvitationItemAdapter>(&item);
  }

  // Declared before touch_ and so destroyed after it, because the controller is constructed on
  // this host.
  FakeTouchHost host_;
  std::unique_ptr<JMTouchWindowController> touch_;
};

}  // namespace room::test
