// The assistant's message catalogue: every class round-trips through the archive with its own
// package and number, definitions are registered once per class, and bodies of the wrong shape do
// not parse.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "assistant/messages/assistant_messages.h"
#include "platform/commonkit/message_queue.h"

namespace {

// A distinct value for field i of each type, so a field read from another's place shows.
void fill(int32_t& v, size_t i) { v = -1000 - static_cast<int32_t>(i); }
// These values lie above 2147483647, so they do not fit in a signed 32-bit field.
void fill(uint32_t& v, size_t i) { v = 4000000000u + static_cast<uint32_t>(i); }
// The value needs more than 32 bits. Field 2 gets -1099511627778, whose low 32 bits alone would
// read back as -2, so a truncated field fails the comparison.
void fill(int64_t& v, size_t i) { v = -(int64_t{1} << 40) - static_cast<int64_t>(i); }
// The two escaped bytes are one UTF-8 character outside ASCII, so the text must survive byte for
// byte. The space after them also ends the hex escape, which would otherwise swallow a following
// hex digit.
void fill(Kit::CString& v, size_t i) { v = "text \xc3\xa9 " + std::to_string(i); }

template <typename Message>
void fillAll(Message& m) {
  // std::apply unpacks the tuple and the comma fold runs left to right, so i follows the field
  // order. The fill overloads take non-const references and bind only to their exact type, so a
  // field of a new type does not compile until it has an overload.
  std::apply(
      [](auto&... field) {
        size_t i = 0;
        (fill(field, i++), ...);
      },
      m.values);
}

TEST(AssistantCatalogueTest, EveryMessageRoundTripsWithItsPackageAndNumber) {
  size_t classes = 0;
  // The lambda is called with the message class as its template argument. A failed ASSERT inside
  // it returns from the lambda only, so the remaining classes are still checked.
  ForEachAssistantMessage([&]<typename Message>() {
    ++classes;
    Message out;
    fillAll(out);
    auto bus = out.MakeMsg(Message::kNumber);
    ASSERT_TRUE(bus) << Message::kPackage;
    EXPECT_EQ(bus->GetMsgNumber(), Message::kNumber);
    Kit::CKitArchiveObjHelper object(bus->GetData(), bus->GetDataLen());
    EXPECT_EQ(object.name(), Message::kPackage);
    Message in;
    ASSERT_EQ(in.ParseMsg(bus.get()), 1) << Message::kPackage;
    EXPECT_EQ(in.values, out.values) << Message::kPackage;
  });
  // Without this count, an enumeration that skipped classes would pass, because the checks above
  // run only for the classes it visits.
  EXPECT_EQ(classes, 70u);  // 68 channel messages and the two module messages
}

TEST(AssistantCatalogueTest, NumbersAreDistinctAndOnlyTheMergeNotificationsSharePackages) {
  std::set<int32_t> numbers;
  std::map<std::string, int> packages;
  ForEachAssistantMessage([&]<typename Message>() {
    // insert reports false in second when the number is already in the set, so the message names
    // the repeated number.
    EXPECT_TRUE(numbers.insert(Message::kNumber).second) << Message::kNumber;
    ++packages[Message::kPackage];
  });
  for (const auto& [package, count] : packages) {
    EXPECT_EQ(count, package == "com.dova.app.assistant.sip.merge.call.response" ? 2 : 1) << package;
  }
}

TEST(AssistantCatalogueTest, MergeResponseAndHostChangeDifferInNumberAndFieldNames) {
  CMXMBMessage_Assistant_SIP_MergeCallHostChanged changed;
  changed.values = {0, "old", "new"};
  // Built with the response's number, sent with its own.
  EXPECT_EQ(changed.number(), CMXMBMessage_Assistant_SIP_MergeCallResponse::kNumber);
  auto bus = changed.MakeMsg(CMXMBMessage_Assistant_SIP_MergeCallHostChanged::kNumber);
  ASSERT_TRUE(bus);
  EXPECT_EQ(bus->GetMsgNumber(), 40146);
  // Its second and third fields are not the response's.
  CMXMBMessage_Assistant_SIP_MergeCallResponse response;
  // Both classes share a package, so the refusal comes from the field names. ParseMsg returns 0
  // for a body it cannot read and 1 for one it can.
  EXPECT_EQ(response.ParseMsg(bus.get()), 0);
  CMXMBMessage_Assistant_SIP_MergeCallHostChanged back;
  ASSERT_EQ(back.ParseMsg(bus.get()), 1);
  EXPECT_EQ(back.NewHostCallid(), "new");
}

TEST(AssistantCatalogueTest, ConstructingAClassTwiceRegistersItsDefinitionOnce) {
  auto* service = Kit::Archive::CKitArchiveServiceImp::GetImp();
  CMXMBMessage_Assistant_SIP_SendDTMFRequest first;
  // An earlier test may already have registered this class, so the count is compared with 1 and
  // not with a value taken before the first construction.
  const size_t after = service->packageCount(CMXMBMessage_Assistant_SIP_SendDTMFRequest::kPackage);
  CMXMBMessage_Assistant_SIP_SendDTMFRequest second;
  EXPECT_EQ(after, 1u);
  EXPECT_EQ(service->packageCount(CMXMBMessage_Assistant_SIP_SendDTMFRequest::kPackage), 1u);
}

TEST(AssistantCatalogueTest, FieldlessRequestsParseFromAMessageWithoutFields) {
  // One message with a foreign package name serves three classes whose numbers differ, so ParseMsg
  // compares neither package nor number. Choosing the class by number is left to the caller.
  Kit::KitMQ_Msg empty(40151, Kit::CKitArchiveObjHelper("anything").Serialize());
  EXPECT_EQ(CMXMBMessage_Assistant_CEC_LoadRequest().ParseMsg(&empty), 1);
  EXPECT_EQ(CMXMBMessage_Assistant_SIP_UnloadServiceRequest().ParseMsg(&empty), 1);
  EXPECT_EQ(CMXMBMessage_UploadExceptionMemoryLog().ParseMsg(&empty), 1);
  // Having no fields to read is not enough: the body must still be an archive.
  Kit::KitMQ_Msg garbage(40151, "not an archive");
  EXPECT_EQ(CMXMBMessage_Assistant_CEC_LoadRequest().ParseMsg(&garbage), 0);
}

TEST(AssistantCatalogueTest, AFieldOfAnotherWidthDoesNotParse) {
  // ProcessID is unsigned 32-bit; the same name written as a signed 64-bit number is refused.
  Kit::CKitArchiveObjHelper object(CMXMBMessage_NotifyAssistantStart::kPackage);
  // The value 42 would fit in 32 bits, so the refusal rests on the written type and not on the
  // size of the number.
  object.Write("ProcessID", int64_t{42});
  object.Write("ProcessName", std::string("x"));
  Kit::KitMQ_Msg bus(40001, object.Serialize());
  EXPECT_EQ(CMXMBMessage_NotifyAssistantStart().ParseMsg(&bus), 0);
  Kit::CKitArchiveObjHelper right(CMXMBMessage_NotifyAssistantStart::kPackage);
  right.WriteUInt32("ProcessID", 42);
  right.Write("ProcessName", std::string("x"));
  Kit::KitMQ_Msg good(40001, right.Serialize());
  CMXMBMessage_NotifyAssistantStart hello;
  ASSERT_EQ(hello.ParseMsg(&good), 1);
  EXPECT_EQ(hello.ProcessID(), 42u);
}

TEST(AssistantCatalogueTest, ConstantNamesAreKnownForTheirNumbersOnly) {
  EXPECT_STREQ(AssistantMessageConstantName(40116), "MXMB_MESSAGE_ASSIATANT_SIP_MUTE_CALL_REQUEST_ID");
  EXPECT_STREQ(AssistantMessageConstantName(40162), "MXMB_MESSAGE_ASSIATANT_HEART_BEAT_REQUEST_ID");
  // A number without a name gives an empty string and not a null pointer, which EXPECT_STREQ would
  // tell apart.
  EXPECT_STREQ(AssistantMessageConstantName(40151), "");
}

}  // namespace
