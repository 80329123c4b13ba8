// The six bodies on the wire: their command-code enumerations, the byte forms that controllers rely
// on, and one message of each kind through a whole envelope and back.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jovobox_control.pb.h"
#include "proto/wire.h"

namespace room::wire {
namespace {

using us::dova::virodizazare::MeetingNotificationProto;
using us::dova::virodizazare::MeetingRequestProto;
using us::dova::virodizazare::MeetingResponseProto;
using us::dova::virodizazare::PTNotificationProto;
using us::dova::virodizazare::PTRequestProto;
using us::dova::virodizazare::PTResponseProto;
using us::dova::virodizazare::ViroDizazareMessage;

// The generated range constants pin both ends of the enumeration, and the loop proves there is no
// hole between them, which MIN and MAX alone would not show. A code added, removed or renumbered
// in the schema makes this test fail.
TEST(RoomLevelBodiesTest, CodesRunFromZeroTo76) {
  EXPECT_EQ(PTRequestProto::PtEvent_MIN, PTRequestProto::PT_VERIFY_CONNECT);
  EXPECT_EQ(PTRequestProto::PtEvent_MAX, PTRequestProto::PT_SHUTDOWN_OS);
  // ARRAYSIZE is the highest code plus one, so 76 gives 77. It equals the number of codes only
  // because the loop below finds the range unbroken.
  EXPECT_EQ(PTRequestProto::PtEvent_ARRAYSIZE, 77);
  for (int code = 0; code <= 76; ++code) EXPECT_TRUE(PTRequestProto::PtEvent_IsValid(code)) << code;
  // 77 is the first value past the end. The decoding tests rely on its being undeclared when they
  // send 0x4D.
  for (int code : {-1, 77, 1000}) EXPECT_FALSE(PTRequestProto::PtEvent_IsValid(code)) << code;
}

// A tag is the field number shifted left by three, combined with the wire type. 08 is therefore
// field 1 as a varint, the code, and 4A is 9 << 3 | 2, field 9 with a length in front. The closing
// 00 is that length: an empty body is still present on the wire, and its has_ accessor reports it.
TEST(RoomLevelBodiesTest, RequestByteForms) {
  auto logout = decodeHex<PTRequestProto>("08 07 4A 00");
  ASSERT_TRUE(logout.ok);
  EXPECT_EQ(logout.message.eventtype(), PTRequestProto::PT_LOGOUT);
  EXPECT_TRUE(logout.message.has_logoutout());

  // Field 33 takes a two-byte tag.
  auto credential = decodeHex<PTRequestProto>("08 3F 8A 02 00");
  // ASSERT leaves the test at once, so the expectations below don't run on a message that failed
  // to parse.
  ASSERT_TRUE(credential.ok);
  EXPECT_EQ(credential.message.eventtype(), PTRequestProto::PT_PASS_LOGIN_CREDENTIAL);
  EXPECT_TRUE(credential.message.has_passlogincredential());

  // 0x4D is 77, one past the last code. A proto2 parser puts an undeclared enum value among the
  // unknown fields instead of failing, so the parse succeeds and the code reads as absent. Callers
  // must test has_eventtype(), since the getter would return the default code.
  auto beyond = decodeHex<PTRequestProto>("08 4D");
  ASSERT_TRUE(beyond.ok);
  EXPECT_FALSE(beyond.message.has_eventtype());

  // 0x4C is 76, the highest declared code, and so the accepting side of the boundary tested just
  // above.
  auto last = decodeHex<PTRequestProto>("08 4C");
  ASSERT_TRUE(last.ok);
  EXPECT_EQ(last.message.eventtype(), PTRequestProto::PT_SHUTDOWN_OS);

  // Calling the mutable_ accessor is enough to make the body present, even with nothing set in it.
  // It appears as 42 00: field 8, length zero.
  PTRequestProto setDevice;
  setDevice.set_eventtype(PTRequestProto::PT_SET_DEVICE);
  setDevice.mutable_setmedia();
  EXPECT_EQ(encodeHex(setDevice), "08 06 42 00");
}

// Responses and notifications take their codes from the request's enumeration but number their
// bodies separately. PT_SET_DEVICE goes with field 8 in a request and with field 3, tag 1A, in
// this response.
TEST(RoomLevelBodiesTest, ResponseAndNotificationByteForms) {
  PTResponseProto common;
  common.set_eventtype(PTRequestProto::PT_SET_DEVICE);
  common.mutable_commonres();
  EXPECT_EQ(encodeHex(common), "08 06 1A 00");

  PTResponseProto test;
  test.set_eventtype(PTRequestProto::PT_TEST_SPEAKER);
  test.mutable_testdeviceres();
  EXPECT_EQ(encodeHex(test), "08 17 2A 00");

  PTNotificationProto profiles;
  profiles.set_eventtype(PTRequestProto::PT_UPDATE_ROOM_PROFILE);
  profiles.mutable_roomprofileupdate();
  // 53 << 3 | 2 is 426, too large for seven bits. The varint sends the low seven bits first with
  // the continuation bit set, AA, then the remaining 3, giving AA 03.
  EXPECT_EQ(encodeHex(profiles), "08 48 AA 03 00");

  // Undeclared codes are dropped here as in requests, because both messages use the same
  // enumeration.
  EXPECT_FALSE(decodeHex<PTResponseProto>("08 4D").message.has_eventtype());
  EXPECT_FALSE(decodeHex<PTNotificationProto>("08 4D").message.has_eventtype());
}

// The one required field of the schema sits in the sign-in credential notification: a notification
// carrying it unset is not initialized, which a partial parse still accepts.
TEST(RoomLevelBodiesTest, OnlyTheCredentialNotificationCanBeUninitialized) {
  PTNotificationProto notification;
  notification.set_eventtype(PTRequestProto::PT_PASS_LOGIN_CREDENTIAL);
  // A required field counts only once the message holding it is present, so the code without a
  // body is complete.
  EXPECT_TRUE(notification.IsInitialized());
  notification.mutable_passlogincredential();
  EXPECT_FALSE(notification.IsInitialized());
  // Presence decides, not value: setting the result to 0, which is also what an unset number reads
  // as, satisfies the requirement.
  notification.mutable_passlogincredential()->set_loginresult(0);
  EXPECT_TRUE(notification.IsInitialized());

  // F2 02 is field 46 with an empty body, so the required result is missing on the wire. The parse
  // reports ok all the same, and a reader that needs the result has to call IsInitialized()
  // itself.
  auto parsed = decodeHex<PTNotificationProto>("08 3F F2 02 00");
  ASSERT_TRUE(parsed.ok);
  EXPECT_TRUE(parsed.message.has_passlogincredential());
  EXPECT_FALSE(parsed.message.IsInitialized());

  EXPECT_TRUE(PTResponseProto().IsInitialized());
}

// The in-meeting codes are a separate enumeration with its own range, so the same number means
// different things in the two families: 8 is a snapshot request here.
TEST(MeetingBodiesTest, CodesRunFromZeroTo68) {
  EXPECT_EQ(MeetingRequestProto::MeetingEventEnum_MIN, MeetingRequestProto::MT_UPDATE_MY_AUDIO);
  EXPECT_EQ(MeetingRequestProto::MeetingEventEnum_MAX, MeetingRequestProto::MT_AUDIO_REQUEST_UNMUTE_BYHOST);
  EXPECT_EQ(MeetingRequestProto::MeetingEventEnum_ARRAYSIZE, 69);
  for (int code = 0; code <= 68; ++code) EXPECT_TRUE(MeetingRequestProto::MeetingEventEnum_IsValid(code)) << code;
  for (int code : {-1, 69, 1000}) EXPECT_FALSE(MeetingRequestProto::MeetingEventEnum_IsValid(code)) << code;
}

TEST(MeetingBodiesTest, RequestByteForms) {
  auto snapshot = decodeHex<MeetingRequestProto>("08 08 52 00");
  ASSERT_TRUE(snapshot.ok);
  EXPECT_EQ(snapshot.message.meetingevent(), MeetingRequestProto::MT_GET_ALL_MEETING_INFOS);
  EXPECT_TRUE(snapshot.message.has_allmeetinginfos());

  auto admitAll = decodeHex<MeetingRequestProto>("08 39 F2 02 00");
  ASSERT_TRUE(admitAll.ok);
  EXPECT_EQ(admitAll.message.meetingevent(), MeetingRequestProto::MT_SILENT_MODE_ADMIT_ALL);
  EXPECT_TRUE(admitAll.message.has_silentmodeadmitall());

  // 0x45 is 69, the first value past this enumeration, though it would be valid as a room-level
  // code.
  auto beyond = decodeHex<MeetingRequestProto>("08 45");
  ASSERT_TRUE(beyond.ok);
  EXPECT_FALSE(beyond.message.has_meetingevent());

  // Code 0 set explicitly is a request; the same field without it has no code although it reads as 0.
  auto explicitZero = decodeHex<MeetingRequestProto>("08 00 12 00");
  EXPECT_TRUE(explicitZero.message.has_meetingevent());
  // Without the 08 00 pair only field 2 arrives. The getter then returns the first enum value, so
  // has_meetingevent() is the one way to tell the two messages apart.
  auto implicitZero = decodeHex<MeetingRequestProto>("12 00");
  EXPECT_FALSE(implicitZero.message.has_meetingevent());
  EXPECT_EQ(implicitZero.message.meetingevent(), MeetingRequestProto::MT_UPDATE_MY_AUDIO);
}

TEST(MeetingBodiesTest, ResponseAndNotificationByteForms) {
  MeetingResponseProto byId;
  byId.set_meetingevent(MeetingRequestProto::MT_FETCH_USER_INFO);
  byId.mutable_listmeetingparticipant();
  EXPECT_EQ(encodeHex(byId), "08 26 1A 00");
  // Decoding the encoded bytes shows that the reader finds the same code and body the writer set.
  auto back = decode<MeetingResponseProto>(encode(byId));
  EXPECT_EQ(back.message.meetingevent(), MeetingRequestProto::MT_FETCH_USER_INFO);
  EXPECT_TRUE(back.message.has_listmeetingparticipant());

  MeetingNotificationProto batch;
  batch.set_meetingevent(MeetingRequestProto::MT_ON_USER_CHANGED);
  batch.mutable_onbatchuserchanged();
  EXPECT_EQ(encodeHex(batch), "08 0A A2 02 00");

  MeetingNotificationProto audio;
  audio.set_meetingevent(MeetingRequestProto::MT_UPDATE_MY_AUDIO);
  audio.mutable_updatemyaudio();
  EXPECT_EQ(encodeHex(audio), "08 00 12 00");

  // Field 11 and field 45 exist although the room never fills them.
  MeetingNotificationProto unused;
  // No code is set, so the bytes begin directly with the first body's tag. 5A is field 11 and EA
  // 02 is field 45.
  unused.mutable_onactiveaudio();
  unused.mutable_treatedcontrolrequest();
  EXPECT_EQ(encodeHex(unused), "5A 00 EA 02 00");

  // The undeclared code 69 is lost, but the body in field 36 is still parsed. A reader can
  // therefore meet a body with no code to name it.
  auto undeclared = decodeHex<MeetingNotificationProto>("08 45 A2 02 00");
  ASSERT_TRUE(undeclared.ok);
  EXPECT_FALSE(undeclared.message.has_meetingevent());
  EXPECT_TRUE(undeclared.message.has_onbatchuserchanged());
}

// One message of each kind, built as the room's writers build them (the type and exactly the body it
// names), through the converter and back into a fresh envelope.
TEST(EnvelopeRoundTripTest, OneMessageOfEachKind) {
  // Each row pairs a writer with the check for what must survive the trip. The name is printed on
  // failure, since all rows share the same loop.
  struct Kind {
    const char* name;
    std::function<void(ViroDizazareMessage&)> build;
    std::function<bool(const ViroDizazareMessage&)> check;
  };
  const Kind kinds[] = {
      {"room-level request",
       [](ViroDizazareMessage& m) {
         m.set_messagetype(ViroDizazareMessage::PT_REQUEST);
         m.mutable_ptrequest()->set_eventtype(PTRequestProto::PT_JOIN_MEETING);
         m.mutable_ptrequest()->mutable_joinmeeting();
       },
       [](const ViroDizazareMessage& m) {
         return m.ptrequest().eventtype() == PTRequestProto::PT_JOIN_MEETING && m.ptrequest().has_joinmeeting();
       }},
      {"in-meeting request",
       [](ViroDizazareMessage& m) {
         m.set_messagetype(ViroDizazareMessage::MEETING_REQUEST);
         m.mutable_meetingrequest()->set_meetingevent(MeetingRequestProto::MT_LOCK_MEETING);
         m.mutable_meetingrequest()->mutable_lockmeeting();
       },
       [](const ViroDizazareMessage& m) {
         return m.meetingrequest().meetingevent() == MeetingRequestProto::MT_LOCK_MEETING &&
                m.meetingrequest().has_lockmeeting();
       }},
      {"room-level response",
       [](ViroDizazareMessage& m) {
         m.set_messagetype(ViroDizazareMessage::PT_RESPONSE);
         m.mutable_ptresponse()->set_eventtype(PTRequestProto::PT_JOIN_MEETING);
         // A result of 1 differs from the value an unset field reads as, so comparing it also
         // proves that it was carried.
         m.mutable_ptresponse()->mutable_commonres()->set_result(1);
       },
       [](const ViroDizazareMessage& m) {
         return m.ptresponse().eventtype() == PTRequestProto::PT_JOIN_MEETING &&
                m.ptresponse().commonres().result() == 1;
       }},
      {"in-meeting response",
       [](ViroDizazareMessage& m) {
         m.set_messagetype(ViroDizazareMessage::MEETING_RESPONSE);
         m.mutable_meetingresponse()->set_meetingevent(MeetingRequestProto::MT_LOCK_MEETING);
         m.mutable_meetingresponse()->mutable_commonres()->set_result(0);
       },
       [](const ViroDizazareMessage& m) {
         // Here the result is 0, which an absent field would also return, so has_result() must be
         // checked too.
         return m.meetingresponse().meetingevent() == MeetingRequestProto::MT_LOCK_MEETING &&
                m.meetingresponse().commonres().has_result() && m.meetingresponse().commonres().result() == 0;
       }},
      {"room-level notification",
       [](ViroDizazareMessage& m) {
         m.set_messagetype(ViroDizazareMessage::PT_NOTIFICATION);
         m.mutable_ptnotification()->set_eventtype(PTRequestProto::PT_JM_IM_RECONNECTING);
         m.mutable_ptnotification()->mutable_imreconnecting();
       },
       [](const ViroDizazareMessage& m) {
         return m.ptnotification().eventtype() == PTRequestProto::PT_JM_IM_RECONNECTING &&
                m.ptnotification().has_imreconnecting();
       }},
      {"in-meeting notification",
       [](ViroDizazareMessage& m) {
         m.set_messagetype(ViroDizazareMessage::MEETING_NOTIFICATION);
         m.mutable_meetingnotification()->set_meetingevent(MeetingRequestProto::MESSAGE_EVENT);
         m.mutable_meetingnotification()->mutable_messageeventnotificaiton();
       },
       [](const ViroDizazareMessage& m) {
         return m.meetingnotification().meetingevent() == MeetingRequestProto::MESSAGE_EVENT &&
                m.meetingnotification().has_messageeventnotificaiton();
       }},
      {"encrypted",
       [](ViroDizazareMessage& m) {
         m.set_messagetype(ViroDizazareMessage::ENCRYPTED_MESSAGE);
         m.mutable_encryptedmessage()->set_algorithm(us::dova::virodizazare::EncryptedMessage::AES);
         // The explicit length is needed because the data starts with a zero byte; built from the
         // bare literal, the string would end there and be empty.
         m.mutable_encryptedmessage()->set_data(std::string("\x00\x01\x02", 3));
       },
       [](const ViroDizazareMessage& m) {
         return m.encryptedmessage().has_algorithm() && m.encryptedmessage().data() == std::string("\x00\x01\x02", 3);
       }},
  };
  for (const Kind& kind : kinds) {
    ViroDizazareMessage sent;
    kind.build(sent);
    const Bytes bytes = encode(sent);
    auto received = decode<ViroDizazareMessage>(bytes);
    ASSERT_TRUE(received.ok) << kind.name;
    EXPECT_EQ(received.message.messagetype(), sent.messagetype()) << kind.name;
    EXPECT_TRUE(kind.check(received.message)) << kind.name;
    // Encoding the received message again must give identical bytes, which catches differences
    // that the row's own check doesn't look at.
    EXPECT_EQ(hex(encode(received.message)), hex(bytes)) << kind.name;
    // The body named by the type follows the type directly.
    const int bodyField = static_cast<int>(sent.messagetype()) + 2;
    // Byte 0 is the type's tag, byte 1 its value and byte 2 the body's tag. A type of 1, for
    // example, means field 3 and tag 3 << 3 | 2, or 0x1A. The fixed index holds while the type is
    // below 128 and the body's field number is at most 15, as larger ones take more than one byte.
    EXPECT_EQ(bytes.at(2), static_cast<uint8_t>(bodyField << 3 | 2)) << kind.name;
  }
}

}  // namespace
}  // namespace room::wire
