// The room-level notification bodies as the controllers decode them: each kind sets its command
// code and exactly the fields the protocol lists, with the defaults and omissions controllers rely
// on. The bodies go through the real encoding and back before they are read.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jovobox_control.pb.h"
#include "room/controller/pt_notify_msg_composer.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using Body = pb::PTNotificationProto;

// Reading the decoded copy shows what is really on the wire, including which fields are absent. A
// failed parse is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller then goes on with whatever was decoded.
Body roundTrip(const Body& body) {
  Body decoded;
  EXPECT_TRUE(decoded.ParseFromString(body.SerializeAsString()));
  return decoded;
}

// One row of the table: compose calls the composer and returns its answer, code is the event type
// the body must carry, and holds checks the fields after decoding.
struct Case {
  const char* name;
  std::function<bool(JPPTNotifyMsgComposer&, Body&)> compose;
  pb::PTRequestProto::PtEvent code;
  std::function<bool(const Body&)> holds;
};

TEST(PTNotifyComposerTest, EachKindCarriesExactlyItsFields) {
  const Kit::CSensitiveString none;
  // The first two rows fix how a connection result is translated: -1 goes out as
  // IM_CONNECT_ERROR_SUCCESS and 7 as IM_CONNECT_ERROR_FAILED.
  const Case cases[] = {
      {"meeting service reachable", [](auto& c, auto& b) { return c.composeIMConnectionNotify(b, -1); },
       pb::PTRequestProto::PT_JM_IM_CONNECT_RESULT,
       [](const Body& b) { return b.imconnected().result() == pb::IMConnectResultNOT::IM_CONNECT_ERROR_SUCCESS; }},
      {"messenger connection failed", [](auto& c, auto& b) { return c.composeIMConnectionNotify(b, 7); },
       pb::PTRequestProto::PT_JM_IM_CONNECT_RESULT,
       [](const Body& b) { return b.imconnected().result() == pb::IMConnectResultNOT::IM_CONNECT_ERROR_FAILED; }},
      {"failed list has no list", [](auto& c, auto& b) { return c.composeListMeetingNotify(b, false); },
       pb::PTRequestProto::PT_LIST_MEETING,
       [](const Body& b) {
         // False is also what an unset field reads as, so has_issuccess is needed to show that the
         // failure is stated and not just left out.
         return b.listmeeting().has_issuccess() && !b.listmeeting().issuccess() && !b.listmeeting().has_list();
       }},
      {"presentation without its password or address",
       [](auto& c, auto& b) { return c.composeShareNowNotify(b, true, "81234567890", "secret", "https://x/share"); },
       pb::PTRequestProto::PT_START_LOCAL_PRESENT_MEETING,
       [](const Body& b) {
         const auto& n = b.startlocalpresentmeeting();
         // The password and address are searched for in the encoded bytes, where protobuf keeps
         // strings as they are, so they would be found in whichever field they had slipped into.
         return n.issuccess() && n.meetingnumber() == "81234567890" &&
                b.SerializeAsString().find("secret") == std::string::npos &&
                b.SerializeAsString().find("https://x/share") == std::string::npos;
       }},
      {"meeting error without a number",
       [](auto& c, auto& b) { return c.composeMeetingErrorNotify(b, "Wrong password"); },
       pb::PTRequestProto::PT_CONNECT_MEETING_ERROR,
       [](const Body& b) {
         // An unset number would read as 0, so its absence is checked through has_errornumber.
         return b.meetingerror().errorinfo().errorinfo() == "Wrong password" &&
                !b.meetingerror().errorinfo().has_errornumber();
       }},
      {"meeting end without a number", [](auto& c, auto& b) { return c.composeMeetingEndNotify(b, "Ended by host"); },
       pb::PTRequestProto::PT_MEETING_END_INFO,
       [](const Body& b) {
         return b.meetingend().endinfo().errorinfo() == "Ended by host" && !b.meetingend().endinfo().has_errornumber();
       }},
      {"failed sign-in carries only its result",
       [&](auto& c, auto& b) {
         // Tokens and an e-mail address are passed in although the result is 5, a failure, so the
         // row shows that the composer drops them and not that there was nothing to send.
         return c.composePassLoginCredentialNotify(b, 5, Kit::CSensitiveString("t"), "room@example.com", none, "", none,
                                                   Kit::CSensitiveString("r"));
       },
       pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL,
       [](const Body& b) {
         return b.passlogincredential().loginresult() == 5 && !b.passlogincredential().has_logincredential();
       }},
      {"sign-in without a room token, Google secrets kept back",
       [&](auto& c, auto& b) {
         return c.composePassLoginCredentialNotify(b, 0, Kit::CSensitiveString("account"), "room@example.com",
                                                   Kit::CSensitiveString("refresh"), "app-id",
                                                   Kit::CSensitiveString("app-secret"), none);
       },
       pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL,
       [](const Body& b) {
         // The account token is sent, while the refresh token, app id and app secret are left out
         // although the call supplied them. The room token is absent because none was given.
         const auto& n = b.passlogincredential();
         const auto& l = n.logincredential();
         return n.loginresult() == 0 && l.has_logintype() && l.roomemail() == "room@example.com" &&
                l.dovatoken() == "account" && !l.has_roomtoken() && !l.has_googlerefreshtoken() &&
                !l.has_googleappid() && !l.has_googleappsecret();
       }},
      {"contact page without a filter",
       [](auto& c, auto& b) { return c.composeInitiativeIMContactList(b, "", 40, true, true, 20, 10, {}); },
       pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST,
       [](const Body& b) {
         // The call passes a total of 40 and a web-search flag, yet with an empty filter neither
         // is sent. The filter itself is still set, and so is the contact list, though it holds no
         // items.
         const auto& n = b.dynamicimlist();
         return n.has_searchfilter() && n.searchfilter().empty() && !n.has_searchtotalresultcount() &&
                !n.has_searchonwebresult() && n.searchsipcontactresult() && n.startindex() == 20 &&
                n.contactcount() == 10 && n.has_contactlist() && n.contactlist().contactitem_size() == 0;
       }},
      {"contact page with a filter",
       [](auto& c, auto& b) { return c.composeInitiativeIMContactList(b, "ann", 40, true, false, 0, 10, {}); },
       pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST,
       [](const Body& b) {
         // The same total and flag do go out once there is a filter.
         const auto& n = b.dynamicimlist();
         return n.searchfilter() == "ann" && n.searchtotalresultcount() == 40 && n.searchonwebresult();
       }},
      {"audio failure is never dismissed", [](auto& c, auto& b) { return c.composeAudioTimestampIssueNotify(b, 1); },
       pb::PTRequestProto::PT_AUDIO_SYSTEM_FAILURE,
       [](const Body& b) { return b.audioissue().has_dismiss() && !b.audioissue().dismiss(); }},
      {"booking outcome", [](auto& c, auto& b) { return c.composeScheduleCalendarEventNotify(b, 3); },
       pb::PTRequestProto::PT_SCHEDULE_CALENDAR_EVENT,
       [](const Body& b) { return b.schedulecanlendarevent().result() == 3; }},
      {"deletion outcome", [](auto& c, auto& b) { return c.composeDeleteCalendarEventNotify(b, 2); },
       pb::PTRequestProto::PT_DELETE_CALENDAR_EVENT,
       [](const Body& b) { return b.deletecanlendarevent().result() == 2; }},
      {"going into a meeting", [](auto& c, auto& b) { return c.composeGoingToBeInMeetingNotify(b, 1, true); },
       pb::PTRequestProto::PT_GOING_TO_BE_IN_MEETING,
       [](const Body& b) { return b.goingtobeinmeeting().meetingtype() == 1 && b.goingtobeinmeeting().isstarting(); }},
      {"log upload asked by the web portal",
       [](auto& c, auto& b) {
         return c.composeUploadingJRLogsNotify(b, "it@example.com", "Logs", "Body", "Case-1", 4);
       },
       pb::PTRequestProto::PT_UPLOAD_DOVA_LOGS,
       [](const Body& b) {
         const auto& n = b.uploadlognotify();
         return n.email() == "it@example.com" && n.subject() == "Logs" && n.body() == "Body" && n.type() == 4 &&
                n.caseid() == "Case-1";
       }},
  };
  // The rows are those that can be composed without a provider, so a null one serves for the whole
  // table.
  JPPTNotifyMsgComposer composer(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a fresh body, so a field set by an earlier row cannot satisfy or spoil
    // this one. EXPECT lets the remaining rows run after a failure, and the trace names the row
    // that failed.
    Body body;
    EXPECT_TRUE(c.compose(composer, body));
    const Body decoded = roundTrip(body);
    EXPECT_EQ(decoded.eventtype(), c.code);
    EXPECT_TRUE(c.holds(decoded));
  }
}

// Kinds filled by a room provider answer NO without one, so the command composer sends nothing.
TEST(PTNotifyComposerTest, KindsWithoutTheirProviderAreNotSent) {
  JPPTNotifyMsgComposer composer(nullptr);
  // The meeting list appears here with success true, which needs the provider for its content; the
  // failed list in the table above is composed without one.
  const std::function<bool(Body&)> kinds[] = {
      [&](Body& b) { return composer.composeListMeetingNotify(b, true); },
      [&](Body& b) { return composer.composePTGenericSettingsNotify(b); },
      [&](Body& b) { return composer.composeSIPServiceStatusChangeNotify(b); },
      [&](Body& b) { return composer.composeJAAPIOptionUpdateNotify(b); },
      [&](Body& b) { return composer.composeAudioCheckupStatusNotify(b); },
  };
  for (size_t i = 0; i < std::size(kinds); ++i) {
    Body body;
    // The index printed on failure is the position in the list above, so 0 is the meeting list.
    EXPECT_FALSE(kinds[i](body)) << i;
  }
  Body profiles;
  // The exception: a profile update is composed, and so can be sent, even without a provider.
  EXPECT_TRUE(composer.composeUpdateRoomProfileNotify(profiles));
}

}  // namespace
}  // namespace room::test
