/*
 * Runs the quit as an exchange of two notifications with a timer beside it. Confirmation and
 * timeout both end in finish(). done_ doubles as the state: while it is set a handshake runs, and
 * the standing observer for unasked quits leaves the confirmation to it.
 */
#include "host/quit_handshake.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/notifications/conference_notifications.h"

namespace host {

QuitHandshake::~QuitHandshake() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::NotificationCenter::defaultCenter().removeObserver(&roomQuit_);
}

void QuitHandshake::followRoomQuit(std::function<void()> roomQuit) {
  roomQuit_ = std::move(roomQuit);
  // Registered under the address of roomQuit_, so finish(), which removes what is registered under
  // this, leaves it standing.
  platform::NotificationCenter::defaultCenter().addObserver(
      &roomQuit_, kNoti_ConfirmPTProcessShouldTerminate, [this](const platform::Notification&) {
        // A confirmation the host asked for is the handshake's.
        if (done_ || !roomQuit_) return;
        LOG_INFO_LINE << "[ViroDizazare] the room ran its quit flow by itself: the host ends";
        platform::mainQueue().post([this] {
          if (roomQuit_) roomQuit_();
        });
      });
}

void QuitHandshake::start(std::function<void(bool confirmed)> done) {
  if (done_) return;
  done_ = std::move(done);
  auto& center = platform::NotificationCenter::defaultCenter();
  // As finish() is posted, done_ is still set during delivery, so the followRoomQuit() observer
  // stays quiet whichever of the two is told first.
  center.addObserver(this, kNoti_ConfirmPTProcessShouldTerminate, [this](const platform::Notification&) {
    // Told from inside the shell's delayed call: the tear-down runs on the next turn.
    platform::mainQueue().post([this] { finish(true); });
  });
  timeout_ = platform::mainQueue().scheduleAfter(kConfirmTimeout, [this] {
    LOG_WARNING_LINE << "[ViroDizazare] the room did not confirm the quit: tearing it down all the same";
    finish(false);
  });
  LOG_INFO_LINE << "[ViroDizazare] asking the room to quit";
  // Sent last, so a confirmation given while this post still runs finds the observer in place.
  center.post(kNoti_PTProcessShouldTerminate);
}

void QuitHandshake::finish(bool confirmed) {
  if (!done_) return;
  timeout_.cancel();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // Emptied before the call: a second finish() already queued then returns at its first line.
  auto done = std::move(done_);
  done_ = nullptr;
  if (confirmed) {
    LOG_INFO_LINE << "[ViroDizazare] the room confirmed the quit";
  }
  done(confirmed);
}

}  // namespace host
