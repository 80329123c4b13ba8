/*
 * Drives the restart as a chain of short steps on the main queue: checkGone() leads to
 * afterGone(), then firstSeries(), then rounds of secondRound() and tryWay(). Each step goes
 * straight on to the next, arms one timer for it, or ends the chain with stop(). Position within a
 * series travels as an argument captured by the timer callback, while step_ and total_ carry the
 * second series' pause and budget from round to round.
 */
#include "daemon/start_sequence.h"

#include <array>
#include <chrono>

#include "daemon/daemon_util_helper.h"
#include "platform/commonkit/logging.h"
#include "platform/system/user_accounts.h"

namespace roomd {

namespace {

using namespace std::chrono_literals;

constexpr std::array<int, 5> kGonePauses = {2, 4, 8, 16, 32};
constexpr std::array<int, 6> kFirstSeriesPauses = {1, 2, 4, 8, 16, 32};
constexpr int64_t kSecondSeriesLimit = 1800;
constexpr int64_t kLongestPause = 120;
constexpr int kWays = 4;

}  // namespace

JrStartSequence::JrStartSequence(JRDaemonUtilHelper* util, std::string user, uid_t uid, std::string appPath,
                                 std::optional<pid_t> session, std::optional<std::string> root,
                                 std::vector<std::string> arguments)
    : util_(util),
      user_(std::move(user)),
      uid_(uid),
      appPath_(std::move(appPath)),
      session_(session),
      root_(std::move(root)),
      arguments_(std::move(arguments)) {}

bool JrStartSequence::applicationRuns() const { return util_->getRunningDovaRoomProcessID(uid_, root_) != 0; }

bool JrStartSequence::hasSession() const { return util_->environment().accounts->hasSession(uid_); }

// A single handle is enough because a step arms at most one timer, as its last action. The
// callbacks capture this, so the handle must stay a member that goes away with the object.
void JrStartSequence::wait(platform::Duration d, std::function<void()> next) {
  timer_ = platform::mainQueue().scheduleAfter(d, std::move(next));
}

void JrStartSequence::start() {
  running_ = true;
  checkGone(0);
}

// Waits for a still running application to go: checks at once and after each pause.
void JrStartSequence::checkGone(int check) {
  if (!applicationRuns()) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], no running JR";
    afterGone();
    return;
  }
  // All five pauses are used up at check 5, so this test also keeps the index below inside
  // kGonePauses.
  if (check == static_cast<int>(kGonePauses.size())) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], Found running jr, return directly";
    stop();
    return;
  }
  wait(std::chrono::seconds(kGonePauses[check]), [this, check] { checkGone(check + 1); });
}

void JrStartSequence::afterGone() {
  if (!appPath_.empty() && !util_->validateJRAppCodeSign(appPath_)) {
    LOG_ERROR_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], appPath doesn't pass verification";
    stop();
    return;
  }
  // A copy that appeared since the last check makes the flush pointless; firstSeries() looks again
  // after 1 s and stops if it still runs.
  if (applicationRuns()) {
    firstSeries(0);
    return;
  }
  util_->signalLogAssistantToFlush({user_, session_});
  wait(3s, [this] { firstSeries(0); });
}

// Pauses of 1, 2, 4, 8, 16 and 32 s, each followed by one start.
void JrStartSequence::firstSeries(int attempt) {
  wait(std::chrono::seconds(kFirstSeriesPauses[attempt]), [this, attempt] {
    // The running check comes first, so a copy that came up during the pause prevents a second
    // start.
    if (applicationRuns() || util_->startProcessWithSU(user_, appPath_, arguments_) == 0) {
      stop();
      return;
    }
    if (attempt + 1 < static_cast<int>(kFirstSeriesPauses.size())) {
      firstSeries(attempt + 1);
    } else {
      secondRound();
    }
  });
}

// One pause (doubling up to 120 s), then the four ways to start, 2 s apart.
void JrStartSequence::secondRound() {
  if (total_ >= kSecondSeriesLimit) {
    stop();
    return;
  }
  const int64_t pause = step_ < kLongestPause ? step_ : kLongestPause;
  // step_ moves on before the round runs, so tryWay() adds the next pause to total_. The pauses 1,
  // 2, 4 add 2, 4, 8; after 64 step_ is briefly 128, then stays at 120. The total passes 1800
  // after 20 rounds, at 1814.
  step_ = step_ < kLongestPause ? step_ * 2 : kLongestPause;
  wait(std::chrono::seconds(pause), [this] {
    if (!hasSession()) {
      LOG_WARNING_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], user " << user_ << " has no session any more";
      stop();
      return;
    }
    tryWay(0);
  });
}

void JrStartSequence::tryWay(int way) {
  // Checked before each way, since an earlier one may have brought the application up despite a
  // nonzero result.
  if (applicationRuns()) {
    LOG_INFO_LINE << "[JRDaemonUtilHelper startJrOnlyIfCrashed], found running process";
    stop();
    return;
  }
  if (startWay(way) == 0) {
    stop();
    return;
  }
  if (way + 1 == kWays) {
    total_ += step_;
    secondRound();
    return;
  }
  wait(2s, [this, way] { tryWay(way + 1); });
}

// Returns 0 on success. Ways run from 0 to kWays - 1, and default serves the last, so a new way
// needs both a case and a larger kWays.
int JrStartSequence::startWay(int way) {
  switch (way) {
    case 0:
      return util_->startProcessWithSU(user_, appPath_, arguments_);
    case 1:
      return util_->startProcessWithSUPlusA(user_, appPath_, arguments_);
    case 2:
      return util_->startProcessWithSUPlusBar(user_, appPath_, arguments_);
    default:
      return util_->startProcessWithSUPlusBarPlusA(user_, appPath_, arguments_);
  }
}

}  // namespace roomd
