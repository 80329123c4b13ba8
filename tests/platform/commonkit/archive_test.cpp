/*
 * Checks the archive messages and the message queue service in memory, with no transport between
 * sender and receiver. A filled message is turned into a KitMQ_Msg by MakeMsg, and a second,
 * separately built message reads it back with ParseMsg, which answers 1 or 0. Lower down,
 * CKitArchiveObjHelper writes and reads single fields by name, which lets the tests build bodies a
 * message must refuse. Package definitions live in one service shared by the whole process, so
 * counts there carry over from test to test.
 */
#include "platform/commonkit/archive.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/commonkit/message_queue.h"

namespace {

using Message = Kit::Archive::KitMessageTemplate_1<Kit::CString>;

TEST(ArchiveTest, OneFieldMessageRoundTrips) {
  Message out("com.example.msg", 42, "AppName");
  out.value = "ViroDizazare";
  auto bus = out.MakeMsg();
  ASSERT_TRUE(bus);
  EXPECT_EQ(bus->GetMsgNumber(), 42);
  Message in("com.example.msg", 42, "AppName");
  EXPECT_EQ(in.ParseMsg(bus.get()), 1);
  EXPECT_EQ(in.value, "ViroDizazare");
  // A number passed to MakeMsg replaces the constructor's for that message: 7 here instead of 42.
  EXPECT_EQ(out.MakeMsg(7)->GetMsgNumber(), 7);
}

TEST(ArchiveTest, BadBodiesFailToParse) {
  Message good("m", 1, "AppName");
  good.value = "x";
  const std::string bytes = good.MakeMsg()->bytes();
  Message otherField("m", 1, "ClientID");
  otherField.value = "x";
  const std::string wrongField = otherField.MakeMsg()->bytes();
  // Same object name and field name as the reader expects, so only the integer type can cause the
  // refusal.
  Kit::CKitArchiveObjHelper integerObject("m");
  integerObject.Write("AppName", int64_t{5});
  const std::string wrongType = integerObject.Serialize();

  // The last entry passes its length, 10, because the text holds a NUL that would otherwise end it
  // after "KA1".
  const std::string cases[] = {
      "",                                               // empty
      "garbage",                                        // no magic
      bytes.substr(0, bytes.size() - 1),                // truncated
      bytes + "x",                                      // trailing bytes
      wrongField,                                       // the field is missing
      wrongType,                                        // the field is not a text
      std::string("KA1\x00\x01m\xff\xff\xff\xff", 10),  // absurd field count
  };
  for (const auto& body : cases) {
    // The number matches the reader's, which leaves the body as the only reason to fail.
    Kit::KitMQ_Msg msg(1, body);
    Message in("m", 1, "AppName");
    EXPECT_EQ(in.ParseMsg(&msg), 0) << testing::PrintToString(body);
  }
  Message in("m", 1, "AppName");
  EXPECT_EQ(in.ParseMsg(nullptr), 0);
}

TEST(ArchiveTest, PackageDefinitionsAreCounted) {
  auto* service = Kit::Archive::CKitArchiveServiceImp::GetImp();
  // Compared with an earlier count, not with 1, since the shared service may already hold
  // definitions of this name.
  const size_t before = service->packageCount("com.example.defined");
  EXPECT_TRUE(service->AddPackageDefine1("com.example.defined", "Field"));
  EXPECT_EQ(service->packageCount("com.example.defined"), before + 1);
  EXPECT_FALSE(service->AddPackageDefine1("", "Field"));
}

// A message of every field type, for the typed template.
class TypedMessage : public Kit::Archive::KitMessageTemplate<TypedMessage, int32_t, uint32_t, int64_t, Kit::CString> {
 public:
  // Names pair with the template's types by position: "Signed" is the int32_t, "Text" the CString.
  // Reordering one list means reordering the other.
  TypedMessage() : KitMessageTemplate("com.example.typed", 77, {"Signed", "Unsigned", "Wide", "Text"}) {}
};

TEST(ArchiveTest, TypedFieldsRoundTripAtTheirLimits) {
  TypedMessage out;
  // The explicit length 3 keeps the NUL inside the text, so a reader that stopped at it would
  // return "a" and fail the comparison.
  out.values = {INT32_MIN, UINT32_MAX, INT64_MIN, std::string("a\0b", 3)};
  auto bus = out.MakeMsg();
  ASSERT_TRUE(bus);
  TypedMessage in;
  ASSERT_EQ(in.ParseMsg(bus.get()), 1);
  EXPECT_EQ(in.values, out.values);
  // The definition names the fields in order with their types, registered once for the class.
  auto* service = Kit::Archive::CKitArchiveServiceImp::GetImp();
  // Two objects, out and in, exist by now, yet the count is 1.
  EXPECT_EQ(service->packageCount("com.example.typed"), 1u);
  TypedMessage again;
  EXPECT_EQ(service->packageCount("com.example.typed"), 1u);
}

TEST(ArchiveTest, AFieldIsReadOnlyAsTheTypeItWasWritten) {
  Kit::CKitArchiveObjHelper object("m");
  object.WriteInt32("Signed", -5);
  object.WriteUInt32("Unsigned", 5);
  // One Serialize call gives the pointer and another the size, so both must yield the same bytes.
  Kit::CKitArchiveObjHelper read(reinterpret_cast<const uint8_t*>(object.Serialize().data()),
                                 object.Serialize().size());
  int32_t s = 0;
  uint32_t u = 0;
  int64_t wide = 0;
  EXPECT_TRUE(read.ReadInt32("Signed", s));
  EXPECT_EQ(s, -5);
  // The stored type decides, not whether the value would fit: even 5, valid as either type, is
  // refused below when read as signed.
  EXPECT_FALSE(read.ReadUInt32("Signed", u));
  EXPECT_FALSE(read.Read("Signed", wide));
  EXPECT_TRUE(read.ReadUInt32("Unsigned", u));
  EXPECT_EQ(u, 5u);
  EXPECT_FALSE(read.ReadInt32("Unsigned", s));
  // A 32-bit field whose value is not 4 bytes makes the object invalid.
  std::string bytes = object.Serialize();
  bytes.insert(bytes.size() - 4, "\x00");
  bytes[bytes.size() - 6] = 5;  // the last byte of the last field's value length
  Kit::CKitArchiveObjHelper bad(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_FALSE(bad.valid());
}

TEST(MessageQueueTest, ClientsAreFoundByIdAndNotTwice) {
  struct Client : Kit::IKitMessageQueueClient {
    void AsyncMessageReceived(const char*, IKitMessageQueueClient*, Kit::KitMQ_Msg*) override {}
    int32_t SyncMessageReceived(const char*, IKitMessageQueueClient*, Kit::KitMQ_Msg*, Kit::KitMQ_Msg*) override {
      return 9;
    }
    const char* GetClientID() override { return "com.example.client"; }
  } client, duplicate;
  // Declared after the clients, so it is destroyed before the objects whose pointers it was given.
  Kit::CKitMessageQueueService service;
  EXPECT_TRUE(service.RegisterClient(&client));
  EXPECT_FALSE(service.RegisterClient(&duplicate));
  EXPECT_EQ(service.GetClient("com.example.client"), &client);
  EXPECT_EQ(service.GetClient("other"), nullptr);
  // The 9 is the client's own return value passed back; -1 below means no client has that ID.
  EXPECT_EQ(service.SendSyncMessage("com.example.client", "id", nullptr, nullptr, nullptr), 9);
  EXPECT_EQ(service.SendSyncMessage("other", "id", nullptr, nullptr, nullptr), -1);
  service.UnregisterClient(&client);
  EXPECT_EQ(service.GetClient("com.example.client"), nullptr);
}

}  // namespace
