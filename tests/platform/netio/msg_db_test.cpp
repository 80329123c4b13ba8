/*
 * Checks chained message buffers and the start and stop of the base utilities. A write or read
 * that does not fit fails whole, and a read runs on across appended buffers, using up what it
 * returns. The thread manager is shared by the process, so init is paired with uninit.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/baseutil/base_util.h"
#include "platform/baseutil/msg_db.h"

namespace {

TEST(MsgDb, ReadsAcrossAChainAndRefusesToOverreadOrOverwrite) {
  mvx::msg_db_t* head = mvx::msg_db_t::new_instance(3);
  mvx::msg_db_t* tail = mvx::msg_db_t::new_instance(4);
  ASSERT_TRUE(head && tail);
  EXPECT_EQ(head->write("abcd", 4), -1);  // does not fit
  ASSERT_EQ(head->write("abc", 3), 0);
  ASSERT_EQ(tail->write("defg", 4), 0);
  head->append(tail);
  EXPECT_EQ(head->total_length(), 7u);
  // Eight zeroed bytes leave a terminator after the seven that are read, which the string
  // comparison needs.
  char out[8] = {};
  EXPECT_EQ(head->read(out, 8), -1);  // only 7 readable, nothing consumed
  ASSERT_EQ(head->read(out, 7), 0);
  EXPECT_STREQ(out, "abcdefg");
  EXPECT_EQ(head->total_length(), 0u);
  head->release();  // releases the chain
  EXPECT_EQ(mvx::msg_db_t::new_instance(0), nullptr);
}

TEST(BaseUtil, InitStartsTheHeartbeatAndTheThreadManager) {
  EXPECT_EQ(mvx::util_init(7, 0, 0, "log", 1, 1), -1);
  ASSERT_EQ(mvx::util_init(1, 0, 0, "log", 0x2800000, 99), 0);
  ASSERT_NE(mvx::thread_mgr_t::instance(), nullptr);
  mvx::thread_mgr_t::instance()->adjust_timer_precision(100);
  EXPECT_EQ(mvx::thread_mgr_t::instance()->timer_precision(), 100u);
  EXPECT_EQ(mvx::main_heartbeat(), 1u);
  EXPECT_EQ(mvx::main_heartbeat(), 2u);
  mvx::util_uninit();
  EXPECT_EQ(mvx::thread_mgr_t::instance(), nullptr);
}

}  // namespace
