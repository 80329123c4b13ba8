// The stream converter on real schema messages: exact-size buffers, merging partial parses, and the
// limits every parse runs under.

#include "proto/converter/stream_converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "proto/wire.h"

namespace room::wire {
namespace {

using us::dova::virodizazare::PTNotificationProto;
using us::dova::virodizazare::PTRequestProto;
using us::dova::virodizazare::ViroDizazareMessage;

TEST(StreamConverterTest, SerializesIntoABufferOfExactlyTheEncodedSize) {
  ViroDizazareMessage envelope;
  envelope.set_messagetype(ViroDizazareMessage::ENCRYPTED_MESSAGE);
  envelope.mutable_encryptedmessage()->set_data(std::string(300, 'x'));

  uint8_t* buffer = nullptr;
  std::size_t length = 0;
  ASSERT_TRUE(JPPBStreamConverter::ProtoToByteStream(&envelope, &buffer, &length));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(length, envelope.ByteSizeLong());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), envelope.SerializeAsString());
  JPPBStreamConverter::FreeProtoByteStream(buffer, length);
}

TEST(StreamConverterTest, AnEmptyMessageGivesAnOwnedEmptyBuffer) {
  uint8_t* buffer = nullptr;
  std::size_t length = 99;
  ASSERT_TRUE(JPPBStreamConverter::ProtoToByteStream(&ViroDizazareMessage::default_instance(), &buffer, &length));
  EXPECT_NE(buffer, nullptr);
  EXPECT_EQ(length, 0u);
  JPPBStreamConverter::FreeProtoByteStream(buffer, length);
}

TEST(StreamConverterTest, MissingArgumentsAreRefused) {
  ViroDizazareMessage envelope;
  uint8_t* buffer = nullptr;
  std::size_t length = 0;
  EXPECT_FALSE(JPPBStreamConverter::ProtoToByteStream(nullptr, &buffer, &length));
  EXPECT_FALSE(JPPBStreamConverter::ProtoToByteStream(&envelope, nullptr, &length));
  EXPECT_FALSE(JPPBStreamConverter::ProtoToByteStream(&envelope, &buffer, nullptr));
  EXPECT_EQ(buffer, nullptr);

  const uint8_t bytes[] = {0x08, 0x02};
  EXPECT_FALSE(JPPBStreamConverter::ProtoFromByteStream(nullptr, bytes, sizeof bytes));
  EXPECT_FALSE(JPPBStreamConverter::ProtoFromByteStream(&envelope, nullptr, 0));
  EXPECT_FALSE(envelope.has_messagetype());

  JPPBStreamConverter::FreeProtoByteStream(nullptr, 0);  // ignored
}

// Parsing merges into what the message holds; the links therefore always parse into a fresh message.
TEST(StreamConverterTest, ParsingMergesIntoTheMessage) {
  ViroDizazareMessage envelope;
  envelope.mutable_ptrequest()->set_eventtype(PTRequestProto::PT_LOGOUT);
  const Bytes bytes = fromHex("08 00 12 02 4A 00");
  ASSERT_TRUE(JPPBStreamConverter::ProtoFromByteStream(&envelope, bytes.data(), bytes.size()));
  EXPECT_EQ(envelope.messagetype(), ViroDizazareMessage::PT_REQUEST);
  EXPECT_EQ(envelope.ptrequest().eventtype(), PTRequestProto::PT_LOGOUT);
  EXPECT_TRUE(envelope.ptrequest().has_logoutout());
}

TEST(StreamConverterTest, MissingRequiredFieldsDoNotFailAParse) {
  // A credential notification whose one required field is unset.
  auto parsed = decodeHex<ViroDizazareMessage>("08 04 32 05 08 3F F2 02 00");
  ASSERT_TRUE(parsed.ok);
  EXPECT_TRUE(parsed.message.ptnotification().has_passlogincredential());
  EXPECT_FALSE(parsed.message.IsInitialized());

  // ... and such a message is still written as it is.
  EXPECT_EQ(encodeHex(parsed.message), "08 04 32 05 08 3F F2 02 00");
}

TEST(StreamConverterTest, AFailedParseKeepsWhatWasReadBeforeTheFault) {
  // The request body claims more bytes than follow; its code was read before.
  auto parsed = decodeHex<ViroDizazareMessage>("08 00 12 09 08 04 32");
  EXPECT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.message.messagetype(), ViroDizazareMessage::PT_REQUEST);
  EXPECT_TRUE(parsed.message.has_messagetype());

  // A malformed varint.
  EXPECT_FALSE(decodeHex<ViroDizazareMessage>("08 FF FF FF FF FF FF FF FF FF FF 01").ok);
}

// Nesting below the top-level message: one envelope body and then |groups| nested groups of an
// undeclared field, which the parser must descend into to skip.
Bytes nested(int groups) {
  Bytes inner(groups, 0x7B);                // start group, field 15
  inner.insert(inner.end(), groups, 0x7C);  // end group, field 15
  Bytes bytes = {0x12};                     // PtRequest
  for (std::size_t size = inner.size();; size >>= 7) {
    bytes.push_back(static_cast<uint8_t>(size > 0x7F ? (size & 0x7F) | 0x80 : size));
    if (size <= 0x7F) break;
  }
  bytes.insert(bytes.end(), inner.begin(), inner.end());
  return bytes;
}

TEST(StreamConverterTest, NestingDeeperThan64LevelsIsRefused) {
  EXPECT_TRUE(decode<ViroDizazareMessage>(nested(JPPBStreamConverter::kRecursionLimit - 1)).ok);
  EXPECT_FALSE(decode<ViroDizazareMessage>(nested(JPPBStreamConverter::kRecursionLimit)).ok);
  EXPECT_FALSE(decode<ViroDizazareMessage>(nested(1000)).ok);
}

TEST(StreamConverterTest, InputBeyondTheByteLimitIsRefused) {
  // Zero bytes would parse as an empty message; past the limit they are not read at all.
  const std::vector<uint8_t> limit(JPPBStreamConverter::kTotalBytesLimit + 1, 0);
  ViroDizazareMessage envelope;
  EXPECT_FALSE(JPPBStreamConverter::ProtoFromByteStream(&envelope, limit.data(), limit.size()));
}

}  // namespace
}  // namespace room::wire
