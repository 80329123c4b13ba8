// The in-memory socket pair of the test kit keeps the transport's rules, so protocol tests can run
// on it instead of the kernel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/baseutil/msg_db.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/pkg_framing.h"
#include "platform/netio/socket_ctx.h"
#include "tests/support/manual_time.h"
#include "tests/support/memory_socket_pair.h"
#include "tests/support/recording_socket_sink.h"

namespace {

using room::test::MemorySocketPair;
using room::test::RecordingSocketSink;

// Gives each test a connected pair and two recording sinks, but attaches neither, since some tests
// need an end without one. Sending only queues work; a test calls drain() to let messages and
// closes reach the sinks.
class MemorySocketPairTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    one_ = mvx::ref_ptr<RecordingSocketSink>::adopt(new RecordingSocketSink());
    two_ = mvx::ref_ptr<RecordingSocketSink>::adopt(new RecordingSocketSink());
  }
  // Runs everything posted so far (and what that posts in turn).
  static void drain() {
    // Ends at the first poll that returns zero, so work that kept posting itself would hang the
    // test here.
    while (platform::mainQueue().poll() > 0) {
    }
  }

  MemorySocketPair pair_;
  mvx::ref_ptr<RecordingSocketSink> one_;
  mvx::ref_ptr<RecordingSocketSink> two_;
};

TEST_F(MemorySocketPairTest, MessagesTravelInOrderFromTheMainQueueOnly) {
  ASSERT_EQ(pair_.first()->set_sink(one_.get()), mvx::kOk);
  ASSERT_EQ(pair_.second()->set_sink(two_.get()), mvx::kOk);
  ASSERT_EQ(room::test::sendSocketText(pair_.first(), "one"), mvx::kOk);
  ASSERT_EQ(room::test::sendSocketText(pair_.first(), "two"), mvx::kOk);
  ASSERT_EQ(room::test::sendSocketText(pair_.second(), "back"), mvx::kOk);
  EXPECT_TRUE(two_->messages.empty());  // never inside send()
  drain();
  EXPECT_EQ(two_->messages, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(two_->sawRemote);
  EXPECT_EQ(one_->messages, std::vector<std::string>{"back"});
  // The sender's sink hears of each of its own two messages once; the message it received adds
  // nothing here.
  EXPECT_EQ(one_->sends, (std::vector<int>{0, 0}));
  EXPECT_EQ(pair_.first()->remote_ctx()->port(), pair_.second()->local_ctx()->port());
}

TEST_F(MemorySocketPairTest, MessagesWaitForASink) {
  ASSERT_EQ(room::test::sendSocketText(pair_.first(), "early"), mvx::kOk);
  // This runs the queue while the second end has no sink, so the message must be kept rather than
  // dropped.
  drain();
  ASSERT_EQ(pair_.second()->set_sink(two_.get()), mvx::kOk);
  // Attaching the sink does not deliver from inside set_sink(); the waiting message comes with the
  // next drain.
  EXPECT_TRUE(two_->messages.empty());
  drain();
  EXPECT_EQ(two_->messages, std::vector<std::string>{"early"});
}

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class MemoryCloseReasonTest : public MemorySocketPairTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(MemoryCloseReasonTest, TheReasonFollowsTheMessagesSentBeforeIt) {
  ASSERT_EQ(pair_.first()->set_sink(one_.get()), mvx::kOk);
  ASSERT_EQ(pair_.second()->set_sink(two_.get()), mvx::kOk);
  ASSERT_EQ(room::test::sendSocketText(pair_.first(), "last words"), mvx::kOk);
  // There is no drain between the send and the close, so the message is still on its way and must
  // arrive ahead of the reason. Further sends are refused at once, before the other end knows.
  pair_.first()->close(GetParam());
  EXPECT_EQ(room::test::sendSocketText(pair_.first(), "late"), mvx::kErrNotConnected);
  drain();
  EXPECT_EQ(two_->messages, std::vector<std::string>{"last words"});
  EXPECT_EQ(two_->closes, std::vector<int>{static_cast<int>(GetParam())});
  EXPECT_TRUE(one_->closes.empty());  // a local close is not reported back
  EXPECT_FALSE(pair_.second()->is_open());
  EXPECT_EQ(room::test::sendSocketText(pair_.second(), "anyone?"), mvx::kErrNotConnected);
}

// Zero is among them because it must be reported like any other reason, not taken for no close at
// all.
INSTANTIATE_TEST_SUITE_P(Reasons, MemoryCloseReasonTest, ::testing::Values(0u, 505u, 999u));

TEST_F(MemorySocketPairTest, DroppingAConnectedEndIsAnAbnormalCloseForTheOther) {
  ASSERT_EQ(pair_.second()->set_sink(two_.get()), mvx::kOk);
  // The end goes away without close(), so there is no reason to pass on and the other end gets the
  // abnormal one.
  pair_.takeFirst().reset();
  drain();
  EXPECT_EQ(two_->closes, std::vector<int>{mvx::kReasonAbnormal});
}

TEST_F(MemorySocketPairTest, SendingRefusesWhatTheFramingCannotCarryAndThereIsNoDescriptor) {
  EXPECT_EQ(room::test::sendSocketText(pair_.first(), ""), mvx::kErrTooLarge);
  mvx::msg_db_t* big = mvx::msg_db_t::new_instance(mvx::kPkgMaxMessage + 1);
  std::vector<uint8_t> bytes(mvx::kPkgMaxMessage + 1);
  big->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(pair_.first()->send(big), mvx::kErrTooLarge);
  // A refused send leaves the caller's reference in place, so the test releases the message
  // itself.
  big->release();
  // Starts at 0 so that the -1 below can only have been written by get_opt().
  int fd = 0;
  ASSERT_EQ(pair_.first()->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd), mvx::kOk);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(pair_.first()->open(one_.get(), 1), mvx::kErrFailed);
}

}  // namespace
