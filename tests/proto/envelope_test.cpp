// The envelope, the encrypted envelope and the handshake messages on the wire.

#include <gtest/gtest.h>

#include <string>

#include "jovobox_control.pb.h"
#include "proto/wire.h"

namespace room::wire {
namespace {

using us::dova::virodizazare::EncryptedMessage;
using us::dova::virodizazare::InitConnectREQ;
using us::dova::virodizazare::InitConnectRES;
using us::dova::virodizazare::PTRequestProto;
using us::dova::virodizazare::VerifyConnectREQ;
using us::dova::virodizazare::ViroDizazareMessage;

// An absent field and a field holding its default are different things here: a type sent as 08 00
// would also read as PT_REQUEST, but has_messagetype() would then be true. Code that needs to know
// whether a type arrived has to ask for presence, not for the value.
TEST(EnvelopeTest, EmptyEnvelopeIsZeroBytesAndZeroBytesAreAnEmptyEnvelope) {
  EXPECT_EQ(encodeHex(ViroDizazareMessage()), "");

  auto parsed = decodeHex<ViroDizazareMessage>("");
  ASSERT_TRUE(parsed.ok);
  EXPECT_FALSE(parsed.message.has_messagetype());
  EXPECT_EQ(parsed.message.messagetype(), ViroDizazareMessage::PT_REQUEST);
}

TEST(EnvelopeTest, ResponseWithEmptyBodyIsFourBytes) {
  ViroDizazareMessage envelope;
  envelope.set_messagetype(ViroDizazareMessage::PT_RESPONSE);
  // The call is made for its side effect: asking for the mutable body marks it present. It is then
  // written as 22 (field 4, length-delimited) and a length of 00; without this line the encoding
  // would stop after 08 02.
  envelope.mutable_ptresponse();
  EXPECT_EQ(encodeHex(envelope), "08 02 22 00");
}

TEST(EnvelopeTest, MessageTypesAreTheSevenKindsAndBodyOfTypeNIsFieldNPlusTwo) {
  EXPECT_EQ(ViroDizazareMessage::MessageTypeEnum_MIN, 0);
  EXPECT_EQ(ViroDizazareMessage::MessageTypeEnum_MAX, 6);
  EXPECT_FALSE(ViroDizazareMessage::MessageTypeEnum_IsValid(7));
  EXPECT_FALSE(ViroDizazareMessage::MessageTypeEnum_IsValid(-1));
  // The position in this array is the message type, so the order of the entries matters. For
  // example, PT_RESPONSE is 2, and bodies[2] has to be field 4, the 22 tag seen in the test above.
  const int bodies[] = {
      ViroDizazareMessage::kPtRequestFieldNumber,       ViroDizazareMessage::kMeetingRequestFieldNumber,
      ViroDizazareMessage::kPtResponseFieldNumber,      ViroDizazareMessage::kMeetingResponseFieldNumber,
      ViroDizazareMessage::kPtNotificationFieldNumber,  ViroDizazareMessage::kMeetingNotificationFieldNumber,
      ViroDizazareMessage::kEncryptedMessageFieldNumber};
  for (int type = 0; type <= 6; ++type) {
    EXPECT_TRUE(ViroDizazareMessage::MessageTypeEnum_IsValid(type));
    EXPECT_EQ(bodies[type], type + 2) << "type " << type;
  }
  EXPECT_EQ(ViroDizazareMessage::kMessageTypeFieldNumber, 1);
}

// The encrypted envelope: 08 06 42, the length of EncryptedMessage, 08 00 (Algorithm written although
// it is the default) 12, the length of Data and the ciphertext. Data comes back unchanged, zero bytes
// included.
TEST(EnvelopeTest, EncryptedEnvelopeLayoutAndDataRoundTrip) {
  // The lengths are passed explicitly because a string built from a bare literal would end at its
  // first zero byte. The largest payload is 123 bytes because 123 + 4 = 127 is the last length
  // that fits in a one-byte varint; one more byte of data would need a two-byte length, which the
  // layout below doesn't build.
  const std::string payloads[] = {std::string(), std::string("\x41", 1), std::string("\x00\xFF\x00\x80\x7F", 5),
                                  std::string(123, '\0')};
  for (const std::string& data : payloads) {
    ViroDizazareMessage envelope;
    envelope.set_messagetype(ViroDizazareMessage::ENCRYPTED_MESSAGE);
    envelope.mutable_encryptedmessage()->set_algorithm(EncryptedMessage::AES);
    envelope.mutable_encryptedmessage()->set_data(data);

    // The 4 added to the data size covers 08 00 for Algorithm and the tag and length byte of Data.
    // Five bytes of data thus start with 08 06 42 09 08 00 12 05.
    Bytes expected = {0x08, 0x06, 0x42, static_cast<uint8_t>(data.size() + 4),
                      0x08, 0x00, 0x12, static_cast<uint8_t>(data.size())};
    expected.insert(expected.end(), data.begin(), data.end());
    const Bytes encoded = encode(envelope);
    EXPECT_EQ(hex(encoded), hex(expected)) << data.size() << " bytes of data";

    auto parsed = decode<ViroDizazareMessage>(encoded);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.message.messagetype(), ViroDizazareMessage::ENCRYPTED_MESSAGE);
    EXPECT_TRUE(parsed.message.encryptedmessage().has_algorithm());
    // This also holds for the empty payload: setting Data to an empty string marks it present, so
    // it travels as 12 00 instead of being dropped.
    EXPECT_TRUE(parsed.message.encryptedmessage().has_data());
    EXPECT_EQ(parsed.message.encryptedmessage().data(), data);
  }
}

// The parser doesn't store an enum number it has no name for in the field; it keeps it among the
// unknown fields and the parse still succeeds. A reader that looks only at messagetype() would
// therefore take type 7 for PT_REQUEST.
TEST(EnvelopeTest, UndeclaredMessageTypeLeavesTheFieldAbsent) {
  auto seven = decodeHex<ViroDizazareMessage>("08 07");
  ASSERT_TRUE(seven.ok);
  EXPECT_FALSE(seven.message.has_messagetype());
  EXPECT_EQ(seven.message.messagetype(), ViroDizazareMessage::PT_REQUEST);

  // Six is the highest declared number, so this is the accepted side of the same boundary.
  auto six = decodeHex<ViroDizazareMessage>("08 06");
  ASSERT_TRUE(six.ok);
  ASSERT_TRUE(six.message.has_messagetype());
  EXPECT_EQ(six.message.messagetype(), ViroDizazareMessage::ENCRYPTED_MESSAGE);
}

TEST(EnvelopeTest, UndeclaredFieldsAndWrongWireTypesAreSkipped) {
  // Field 9 (undeclared) before the type; field 2 sent as a varint instead of a message.
  for (const char* input : {"48 01 08 03 2A 00", "10 01 08 03 2A 00", "08 03 48 01 2A 00 10 01"}) {
    auto parsed = decodeHex<ViroDizazareMessage>(input);
    ASSERT_TRUE(parsed.ok) << input;
    EXPECT_EQ(parsed.message.messagetype(), ViroDizazareMessage::MEETING_RESPONSE) << input;
    EXPECT_TRUE(parsed.message.has_meetingresponse()) << input;
    // The bytes 10 01 carry the field number of PtRequest but the varint wire type, so they are
    // set aside as unknown and must not make the body appear present.
    EXPECT_FALSE(parsed.message.has_ptrequest()) << input;
  }
}

TEST(EnvelopeTest, TwoRequestBodiesMergeIntoOne) {
  // PtRequest { EventType 7 } then PtRequest { LogoutOut {} }.
  auto parsed = decodeHex<ViroDizazareMessage>("12 02 08 07 12 02 4A 00");
  ASSERT_TRUE(parsed.ok);
  // The second body has no event type, so the 7 from the first survives. If a repeated body
  // replaced the earlier one, this would read as absent.
  EXPECT_EQ(parsed.message.ptrequest().eventtype(), PTRequestProto::PT_LOGOUT);
  EXPECT_TRUE(parsed.message.ptrequest().has_logoutout());
}

TEST(EnvelopeTest, TruncatedDataFailsAndKeepsWhatWasReadBefore) {
  // Data claims five bytes where one is left.
  auto parsed = decodeHex<ViroDizazareMessage>("08 06 42 03 12 05 41");
  // A failed parse can leave a message that looks filled in, as the next two checks show, so ok
  // has to be looked at before the content is used.
  EXPECT_FALSE(parsed.ok);
  ASSERT_TRUE(parsed.message.has_messagetype());
  EXPECT_EQ(parsed.message.messagetype(), ViroDizazareMessage::ENCRYPTED_MESSAGE);
}

TEST(EnvelopeTest, CopyOntoItselfAndClear) {
  ViroDizazareMessage envelope;
  envelope.set_messagetype(ViroDizazareMessage::PT_NOTIFICATION);
  envelope.mutable_ptnotification()->set_eventtype(PTRequestProto::PT_CALL_STATUS);
  const Bytes before = encode(envelope);

  // Copying is a clear followed by a merge, so without an early return for the same object the
  // source would be wiped before it was read.
  envelope.CopyFrom(envelope);
  EXPECT_EQ(hex(encode(envelope)), hex(before));

  envelope.Clear();
  EXPECT_EQ(envelope.ByteSizeLong(), 0u);
  EXPECT_FALSE(envelope.has_ptnotification());
}

TEST(EnvelopeTest, ReadingAnAbsentBodyGivesTheDefaultInstanceWithoutAddingIt) {
  ViroDizazareMessage envelope;
  const PTRequestProto& body = envelope.ptrequest();
  // Comparing addresses, not contents, shows that the getter hands out the shared default object
  // and allocates nothing. Only mutable_ptrequest() would create a body in the envelope.
  EXPECT_EQ(&body, &PTRequestProto::default_instance());
  EXPECT_FALSE(body.has_eventtype());
  EXPECT_FALSE(envelope.has_ptrequest());
  EXPECT_EQ(envelope.ByteSizeLong(), 0u);
}

TEST(EnvelopeTest, TypeNamesCarryThePackage) {
  // encode() puts this name in its failure message when a message can't be serialized.
  EXPECT_EQ(ViroDizazareMessage().GetTypeName(), "us.dova.virodizazare.ViroDizazareMessage");
  EXPECT_EQ(EncryptedMessage().GetTypeName(), "us.dova.virodizazare.EncryptedMessage");
  EXPECT_EQ(VerifyConnectREQ().GetTypeName(), "us.dova.virodizazare.VerifyConnectREQ");
  EXPECT_EQ(InitConnectREQ().GetTypeName(), "us.dova.virodizazare.InitConnectREQ");
  EXPECT_EQ(InitConnectRES().GetTypeName(), "us.dova.virodizazare.InitConnectRES");
}

// ---------------------------------------------------------------------------------------------------
// Handshake

TEST(HandshakeTest, UndeclaredKindsAndLoginTypesLeaveTypeAbsent) {
  // The tag 10 is field 2 as a varint. Both inputs use the first number past the declared range, 4
  // for the connection kind and 2 for the login type, and the getters then fall back to the value
  // numbered zero.
  auto verify = decodeHex<VerifyConnectREQ>("10 04");
  ASSERT_TRUE(verify.ok);
  EXPECT_FALSE(verify.message.has_type());
  EXPECT_EQ(verify.message.type(), VerifyConnectREQ::JRC_AS_NONE);

  auto init = decodeHex<InitConnectREQ>("10 02");
  ASSERT_TRUE(init.ok);
  EXPECT_FALSE(init.message.has_type());
  EXPECT_EQ(init.message.type(), InitConnectREQ::LOGIN_TYPE_GOOGLE);
}

// Only the numbers travel on the wire, so renumbering an enumerator would change the meaning of
// messages exchanged with a peer built from the old numbers.
TEST(HandshakeTest, ConnectionKindsAndLoginTypesHaveTheirNumbers) {
  EXPECT_EQ(VerifyConnectREQ::JRC_AS_NONE, 0);
  EXPECT_EQ(VerifyConnectREQ::JRC_AS_JR_CONTROLLER, 1);
  EXPECT_EQ(VerifyConnectREQ::JRC_AS_JR_PANEL, 2);
  EXPECT_EQ(VerifyConnectREQ::JRC_AS_AUTOMATION_CONTROLLER, 3);
  EXPECT_EQ(VerifyConnectREQ::JRCConnectionType_MAX, 3);
  EXPECT_EQ(InitConnectREQ::LOGIN_TYPE_GOOGLE, 0);
  EXPECT_EQ(InitConnectREQ::LOGIN_TYPE_WORK_EMAIL, 1);
  EXPECT_EQ(InitConnectREQ::JPLoginType_MAX, 1);
}

TEST(HandshakeTest, VerifyConnectFields) {
  VerifyConnectREQ panel;
  panel.set_type(VerifyConnectREQ::JRC_AS_JR_PANEL);
  EXPECT_EQ(encodeHex(panel), "10 02");

  VerifyConnectREQ full;
  full.set_token("t");
  full.set_type(VerifyConnectREQ::JRC_AS_JR_CONTROLLER);
  full.set_udid("u");
  EXPECT_EQ(encodeHex(full), "0A 01 74 10 01 1A 01 75");
}

TEST(HandshakeTest, InitConnectRequestFieldsInNumberOrder) {
  InitConnectREQ request;
  // The setters run from the highest field to the lowest to show that call order has no effect on
  // the bytes. Each string holds its own field number as a digit, so 1A 01 33 is field 3 holding
  // "3".
  request.set_controllerdisplayversion("7");
  request.mutable_controllerdeviceinfo();
  request.mutable_controllerfeaturelist();
  request.set_controllerversion("4");
  request.set_token("3");
  request.set_type(InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
  request.set_email("1");
  EXPECT_EQ(encodeHex(request), "0A 01 31 10 01 1A 01 33 22 01 34 2A 00 32 00 3A 01 37");

  // Without a feature list, reading one yields the empty default and adds nothing.
  InitConnectREQ bare;
  EXPECT_EQ(bare.controllerfeaturelist().ByteSizeLong(), 0u);
  EXPECT_FALSE(bare.has_controllerfeaturelist());
}

TEST(HandshakeTest, InitConnectAnswerOutsideAMeetingCarriesOnlyTheRoomSnapshot) {
  InitConnectRES answer;
  answer.mutable_ptinitinfos();
  EXPECT_EQ(encodeHex(answer), "0A 00");
  EXPECT_FALSE(answer.has_meetinginitinfo());

  // An empty meeting part still counts as present and adds 12 00, so its presence, not its
  // content, tells the two answers apart.
  answer.mutable_meetinginitinfo();
  EXPECT_EQ(encodeHex(answer), "0A 00 12 00");
}

TEST(HandshakeTest, EmptyMessagesAreZeroBytesBothWays) {
  EXPECT_EQ(encodeHex(VerifyConnectREQ()), "");
  EXPECT_EQ(encodeHex(InitConnectREQ()), "");
  EXPECT_EQ(encodeHex(InitConnectRES()), "");
  // The converter refuses a null input pointer even for length zero, and an empty vector may
  // return one from data(). decode() therefore passes the address of a dummy byte for these
  // inputs.
  EXPECT_TRUE(decodeHex<VerifyConnectREQ>("").ok);
  EXPECT_TRUE(decodeHex<InitConnectREQ>("").ok);
  EXPECT_TRUE(decodeHex<InitConnectRES>("").ok);
}

}  // namespace
}  // namespace room::wire
