/*
 * Builds the bodies of room notifications: each compose method sets an event type and fills the
 * submessage that belongs to it in a Body the caller owns, and sending is left to the caller. The
 * content comes from the arguments or from helpers looked up through link_ at the time of the
 * call, so it reflects the state at that moment. The result tells whether the notice is complete.
 * A false result does not promise an untouched body, since the methods that depend on a helper set
 * the event type before asking it. Integer codes are checked against the protocol's enumeration
 * before they are cast.
 */
#include "room/controller/pt_notify_msg_composer.h"

#include <algorithm>

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/devices/audio_device_tests.h"
#include "room/devices/room_device_helper.h"
#include "room/messaging/dova_im_data_helper.h"

namespace pb = us::dova::virodizazare;

namespace {

// Shared by the SIP status, incoming, terminated and treated notices, so that a call is described
// the same way in all of them. The display name travels in the field called peerdisplaynumber.
void fillCallInfo(pb::SIPCallInfo* info, const std::string& callId, const std::string& peerURI,
                  const std::string& peerNumber, const std::string& peerDisplayName, bool incoming) {
  info->set_callid(callId);
  info->set_peeruri(peerURI);
  info->set_peernumber(peerNumber);
  info->set_peerdisplaynumber(peerDisplayName);
  info->set_isincomingcall(incoming);
}

}  // namespace

// A null link is accepted here: the methods that need it test it on each call and then fall back
// to a default value or return false.
JPPTNotifyMsgComposer::JPPTNotifyMsgComposer(JRCLinkContext* link) : link_(link) {
  LOG_INFO_LINE << "JPPTNotifyMsgComposer::JPPTNotifyMsgComposer()";
}

JPPTNotifyMsgComposer::~JPPTNotifyMsgComposer() { LOG_INFO_LINE << "JPPTNotifyMsgComposer::~JPPTNotifyMsgComposer()"; }

// The minutes are written whether or not the start succeeded, so issuccess is what tells the two
// cases apart.
bool JPPTNotifyMsgComposer::composeStartPMINotify(Body& body, bool success, int32_t minutes) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeStartPMINotify], success = " << success;
  body.set_eventtype(pb::PTRequestProto::PT_START_PMI);
  body.mutable_startinstant()->set_issuccess(success);
  body.mutable_startinstant()->set_availableminutes(minutes);
  return true;
}

// The outcome and the meeting number are what reaches the body; the number is written as given on
// failure too.
bool JPPTNotifyMsgComposer::composeShareNowNotify(Body& body, bool success, const std::string& number,
                                                  const std::string&, const std::string& shareURL) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeShareNowNotify], success = " << success
                << ", shareURL = " << shareURL;
  body.set_eventtype(pb::PTRequestProto::PT_START_LOCAL_PRESENT_MEETING);
  body.mutable_startlocalpresentmeeting()->set_issuccess(success);
  body.mutable_startlocalpresentmeeting()->set_meetingnumber(number);
  return true;
}

bool JPPTNotifyMsgComposer::composeListMeetingNotify(Body& body, bool success) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeListMeetingNotify], success = " << success;
  body.set_eventtype(pb::PTRequestProto::PT_LIST_MEETING);
  body.mutable_listmeeting()->set_issuccess(success);
  // A failed listing is still a complete notice: it goes out with issuccess false and no list, and
  // the data helper is not asked.
  if (!success) return true;
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // After a successful listing the notice depends on the list itself. Without a data helper, or
  // when the helper returns false, the result is false although the event type and issuccess are
  // already in the body.
  return data && data->getPTMeetingList(body.mutable_listmeeting()->mutable_list());
}

// One event type serves both directions of an account change: PT_LOGOUT is sent also while the
// room is logged in, and isloggedin carries the actual state. Without a data helper the room is
// reported as logged out.
bool JPPTNotifyMsgComposer::composeAccountUpdateNotify(Body& body) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeAccountUpdateNotify]";
  body.set_eventtype(pb::PTRequestProto::PT_LOGOUT);
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  body.mutable_logoutout()->set_isloggedin(data && data->isLoggedIn());
  return true;
}

bool JPPTNotifyMsgComposer::composeMeetingErrorNotify(Body& body, const std::string& text) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeMeetingErrorNotify]";
  body.set_eventtype(pb::PTRequestProto::PT_CONNECT_MEETING_ERROR);
  body.mutable_meetingerror()->mutable_errorinfo()->set_errorinfo(text);
  return true;
}

// The text uses the same errorinfo field name as the error notice, but sits under endinfo with its
// own event type, so an ordinary end is not taken for a connection error.
bool JPPTNotifyMsgComposer::composeMeetingEndNotify(Body& body, const std::string& text) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeMeetingEndNotify]";
  body.set_eventtype(pb::PTRequestProto::PT_MEETING_END_INFO);
  body.mutable_meetingend()->mutable_endinfo()->set_errorinfo(text);
  return true;
}

bool JPPTNotifyMsgComposer::composeMeetingStatusNotify(Body& body) {
  body.set_eventtype(pb::PTRequestProto::PT_CALL_STATUS);
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // Without a data helper the room counts as not in a meeting, so a notice can be built even
  // before there is a link.
  const int32_t status = data ? data->getCallStatus() : pb::PTMeetingStatus::NOT_IN_MEETING;
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeMeetingStatusNotify], status = " << status;
  pb::PTMeetingStatus* out = body.mutable_meetingstatus()->mutable_status();
  // Casting a number the enumeration lacks and setting it would break protobuf's rule for enum
  // fields, so such a status is left unset. The status submessage is present all the same, because
  // mutable_status() has already created it, and the method still returns true.
  if (pb::PTMeetingStatus::PTCallStatus_IsValid(status)) {
    out->set_meetingstatus(static_cast<pb::PTMeetingStatus::PTCallStatus>(status));
  }
  return true;
}

bool JPPTNotifyMsgComposer::composeOtherDeviceLoginNotify(Body& body, int32_t type) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeOtherDeviceLoginNotify], type = " << type;
  body.set_eventtype(pb::PTRequestProto::PT_OTHER_DEVICE_LOGIN);
  pb::OtherDeviceLogInNOT* out = body.mutable_otherlogin();
  // An unknown connection type is left out, but the login itself is still reported.
  if (pb::VerifyConnectREQ::JRCConnectionType_IsValid(type)) {
    out->set_type(static_cast<pb::VerifyConnectREQ::JRCConnectionType>(type));
  }
  return true;
}

bool JPPTNotifyMsgComposer::composeMediaDeviceUpdateNotify(Body& body) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeMediaDeviceUpdateNotify]";
  body.set_eventtype(pb::PTRequestProto::PT_GET_DEVICE_INFO);
  // The device helper sits behind the util helper, so both steps are tested before the pointer is
  // used.
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  // The helper writes straight into the body. When there is none, the && stops before
  // mutable_deviceupdate() runs, and the body holds the event type alone.
  return devices && devices->updateDeviceInfos(body.mutable_deviceupdate()->mutable_infos(), false);
}

bool JPPTNotifyMsgComposer::composeAvailableRoomTime(Body& body, int32_t minutes) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeAvailableRoomTime], minutes = " << minutes;
  body.set_eventtype(pb::PTRequestProto::PT_AVALIABLE_ROOM_TIME);
  body.mutable_availableroom()->set_availableminutes(minutes);
  return true;
}

bool JPPTNotifyMsgComposer::composeIMConnectionNotify(Body& body, int32_t result) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeIMConnectionNotify], result = " << result;
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_CONNECT_RESULT);
  // The result is reduced to two outcomes and the number itself is not sent: 0 and anything below
  // it become SUCCESS, anything above becomes FAILED, so 0 gives SUCCESS and 5 gives FAILED.
  body.mutable_imconnected()->set_result(result <= 0 ? pb::IMConnectResultNOT::IM_CONNECT_ERROR_SUCCESS
                                                     : pb::IMConnectResultNOT::IM_CONNECT_ERROR_FAILED);
  return true;
}

bool JPPTNotifyMsgComposer::composeIMBeginConnectNotify(Body& body) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeIMBeginConnectNotify]";
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_RECONNECTING);
  // The notice has no data. Calling the mutable accessor for its own sake marks the empty
  // submessage as present, so a receiver that tests for it finds it.
  body.mutable_imreconnecting();
  return true;
}

bool JPPTNotifyMsgComposer::composeIMMyPresenceNotify(Body& body, int32_t presence, const std::string& message) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeIMMyPresenceNotify], presence = " << presence;
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_MYPRESENCE_UPDATE);
  pb::IMMyPresenceNOT* out = body.mutable_mypresence();
  // An unknown presence is left unset while the custom message below is still sent, so a receiver
  // must not take a missing presence for a real one.
  if (pb::PTIMContactItem::IM_PRESENCE_TYPE_IsValid(presence)) {
    out->set_presence(static_cast<pb::PTIMContactItem::IM_PRESENCE_TYPE>(presence));
  }
  out->set_custommessage(message);
  return true;
}

bool JPPTNotifyMsgComposer::composeIMContactItemUpdateNotify(Body& body, const std::string& jid) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeIMContactItemUpdateNotify], length=" << jid.size();
  // Refused before the body is touched, since without an id there is no contact to look up.
  if (jid.empty()) return false;
  // The lookup may give nothing, so contact is tested before its fields are logged.
  auto contact = link_ ? link_->host().userByJid(jid) : nullptr;
  if (contact) {
    LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeIMContactItemUpdateNotify] Jid = " << contact->m_jID.value_or("")
                  << ", name = " << contact->m_screenName.value_or("") << ", presence = " << contact->imPresence;
  }
  pb::PTIMContactItem item;
  // Unlike the list methods, this one calls the converter also when no contact was found, so
  // contact.get() may pass it a null pointer. Without an IM data helper the item stays at its
  // defaults and is sent like that.
  if (link_ && link_->imDataHelper()) link_->imDataHelper()->getBuddyItemFromAdapter(contact.get(), &item);
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_CONTACT_UPDATE);
  body.mutable_contactupdate()->mutable_contactitem()->CopyFrom(item);
  return true;
}

// Uses the same event type as the single-contact update, but fills contactlist instead of
// contactitem; a receiver tells the two forms apart by which one is present.
bool JPPTNotifyMsgComposer::composeIMContactListUpdateNotify(Body& body, const Contacts& contacts) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeIMContactListUpdateNotify], count=" << contacts.size();
  // With no contacts there is nothing to update, so the body stays untouched and the caller gets
  // false.
  if (contacts.empty()) return false;
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_CONTACT_UPDATE);
  pb::PTIMContactList* list = body.mutable_contactupdate()->mutable_contactlist();
  for (const auto& contact : contacts) {
    pb::PTIMContactItem item;
    // A null contact, or a missing IM helper, leaves the item at its defaults. It is added all the
    // same, so the list sent has as many entries as the input, in the same order.
    if (contact && link_ && link_->imDataHelper()) link_->imDataHelper()->getBuddyItemFromAdapter(contact.get(), &item);
    list->add_contactitem()->CopyFrom(item);
  }
  return true;
}

// Describes one window of a contact listing: the filter it was made with, where the window starts,
// how many contacts it counts and the contacts themselves. An empty contacts vector is accepted,
// unlike in the plain list update, and gives a present but empty list.
bool JPPTNotifyMsgComposer::composeInitiativeIMContactList(Body& body, const std::string& filter, int32_t total,
                                                           bool onWeb, bool sipOnly, int32_t start, int32_t count,
                                                           const Contacts& contacts) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeInitiativeIMContactList], count=" << contacts.size();
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_DYNAMIC_CONTACT_LIST);
  pb::DynamicIMContactListNOT* out = body.mutable_dynamicimlist();
  pb::PTIMContactList* list = out->mutable_contactlist();
  out->set_searchfilter(filter);
  // The total and the web flag describe a search, so they are set only with a filter; without one
  // they stay unset instead of reading as a search that found nothing.
  if (!filter.empty()) {
    // The field is unsigned, so a negative total is raised to 0 first: -1 cast directly would be
    // sent as 4294967295.
    out->set_searchtotalresultcount(static_cast<uint32_t>(std::max(total, 0)));
    out->set_searchonwebresult(onWeb);
  }
  out->set_searchsipcontactresult(sipOnly);
  out->set_startindex(start);
  // The count is the caller's argument, not the size of contacts, so the two may differ; a
  // negative one is sent as 0.
  out->set_contactcount(static_cast<uint32_t>(std::max(count, 0)));
  for (const auto& contact : contacts) {
    pb::PTIMContactItem item;
    // As in the list update, a null contact still takes its place in the list as a default item,
    // so positions relative to startindex do not shift.
    if (contact && link_ && link_->imDataHelper()) link_->imDataHelper()->getBuddyItemFromAdapter(contact.get(), &item);
    list->add_contactitem()->CopyFrom(item);
  }
  return true;
}

// Sends one portion of the group list; first marks the portion that begins it, and
// composeIMInfosEnded sends the matching end under the same event type.
bool JPPTNotifyMsgComposer::composeIMGroupInfo(Body& body, const std::vector<pb::PTIMGroupItem>& groups, bool first) {
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_GROUP_LIST_UPDATE);
  pb::IMGroupListNOT* out = body.mutable_groupupdate();
  for (const auto& group : groups) out->mutable_grouplist()->add_groups()->CopyFrom(group);
  // Has an effect when groups is empty: the loop then never creates the list, and this call makes
  // it present but empty.
  out->mutable_grouplist();
  out->set_isfirst(first);
  return true;
}

// Closes what composeIMGroupInfo began. The body has the same event type but carries listended
// without a group list, so a receiver has to test listended and not read the missing list as "no
// groups".
bool JPPTNotifyMsgComposer::composeIMInfosEnded(Body& body) {
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_GROUP_LIST_UPDATE);
  body.mutable_groupupdate()->set_listended(true);
  return true;
}

// Sends one part of a group's contacts. A large group can be spread over several calls with the
// same groupId: the opening part has first set, the closing one has last set, and a group that
// fits in one part has both. The contacts are already protocol items, so they are copied without
// the IM helper.
bool JPPTNotifyMsgComposer::composeIMContactsInfo(Body& body, const std::vector<pb::PTIMContactItem>& contacts,
                                                  const std::string& groupId, const std::string& groupName, bool first,
                                                  bool last, bool roomGroup) {
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_CONTACT_LIST_UPDATE);
  pb::IMContactListNOT* out = body.mutable_imlistupdate();
  // Created before the loop, so a group without contacts still gets a list, which is then empty.
  pb::PTIMContactList* list = out->mutable_contactlist();
  for (const auto& contact : contacts) list->add_contactitem()->CopyFrom(contact);
  out->set_groupid(groupId);
  out->set_groupname(groupName);
  out->set_isfirstpart(first);
  out->set_islastpart(last);
  out->set_isdovaroomgroup(roomGroup);
  return true;
}

// The call is copied whole, its password included. Where the receiver must not have the password,
// room::withholdMeetingPasswords clears it from the callinfo of a copy of the envelope later on.
bool JPPTNotifyMsgComposer::composeIncomingCall(Body& body, const pb::IncomingVideoCallInfo& call) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeIncomingCall]";
  body.set_eventtype(pb::PTRequestProto::PT_JM_INCOMING_CALL);
  body.mutable_incomingcall()->mutable_callinfo()->CopyFrom(call);
  return true;
}

// Repeats the whole call next to the decision, so a receiver can match it with the invitation it
// was shown. The copy includes the password, which withholdMeetingPasswords also handles for this
// notice.
bool JPPTNotifyMsgComposer::composeTreatedDovaIncomingCall(Body& body, const pb::IncomingVideoCallInfo& call,
                                                           bool accepted) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeTreatedDovaIncomingCall], accepted = " << accepted;
  body.set_eventtype(pb::PTRequestProto::PT_TREATED_DOVA_CALL);
  body.mutable_treatedcall()->mutable_callinfo()->CopyFrom(call);
  body.mutable_treatedcall()->set_accepted(accepted);
  return true;
}

// The volume is written on the ending notice too, so isended has to be read to know whether the
// test is still running.
bool JPPTNotifyMsgComposer::composeTestSpeakerNotify(Body& body, bool ended, int32_t volume) {
  body.set_eventtype(pb::PTRequestProto::PT_TEST_SPEAKER);
  body.mutable_testspk()->set_isended(ended);
  body.mutable_testspk()->set_volume(volume);
  return true;
}

bool JPPTNotifyMsgComposer::composeTestMicVolumeNotify(Body& body, int32_t volume) {
  body.set_eventtype(pb::PTRequestProto::PT_TEST_MICROPHONE);
  body.mutable_testmicvol()->set_volume(volume);
  return true;
}

// One event type covers both start and stop of the screen saver; isstart tells which.
bool JPPTNotifyMsgComposer::composeScreenSaverNotify(Body& body, bool started) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeScreenSaverNotify], started = " << started;
  body.set_eventtype(pb::PTRequestProto::PT_SCREEN_SAVER_ACTION);
  body.mutable_screensaver()->set_isstart(started);
  return true;
}

// Sends one portion of the H.323 room list, with first and last marking its ends; a list that fits
// in one call has both set.
bool JPPTNotifyMsgComposer::composeMyH323RoomDevicesNotify(Body& body,
                                                           const std::vector<dova_data::roomdevice_s>& devices,
                                                           bool first, bool last, bool self) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeMyH323RoomDevicesNotify], isFirst = " << first
                << ", isLast = " << last << ", isSelfRoom = " << self;
  body.set_eventtype(pb::PTRequestProto::PT_INVITE_H323_ROOM);
  pb::H323RoomDeviceNOT* out = body.mutable_h323notify();
  // Created before the loop, so an empty portion still carries a list; an empty result can then be
  // told from a missing one.
  pb::H323RoomDeviceList* list = out->mutable_roomlist();
  for (const auto& device : devices) {
    pb::H323RoomDeviceItem* item = list->add_item();
    item->set_name(device.name);
    item->set_ip(device.ip);
    item->set_e164num(device.e164num);
    // The engine's codes outside the enumerations take the nearest meaning the protocol has.
    item->set_encrypt(pb::H323RoomDeviceItem::H323_ROOM_ENCRYPT_TYPE_IsValid(device.encrypt)
                          ? static_cast<pb::H323RoomDeviceItem::H323_ROOM_ENCRYPT_TYPE>(device.encrypt)
                          : pb::H323RoomDeviceItem::H323_ROOM_DEVICE_ENCRYPT_AUTO);
    // Both codes fall back to a named value, so each item has its type and encryption set. The
    // other methods leave an unknown code unset instead.
    item->set_type(pb::H323RoomDeviceItem::H323_ROOM_DEVICE_TYPE_IsValid(device.type)
                       ? static_cast<pb::H323RoomDeviceItem::H323_ROOM_DEVICE_TYPE>(device.type)
                       : pb::H323RoomDeviceItem::H323_ROOM_DEVICE_NONE);
  }
  out->set_isfirst(first);
  out->set_islast(last);
  out->set_isselfrooms(self);
  return true;
}

bool JPPTNotifyMsgComposer::composePTGenericSettingsNotify(Body& body) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composePTGenericSettingsNotify]";
  body.set_eventtype(pb::PTRequestProto::PT_GENERIC_SETTINGS);
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // The settings come from the data helper alone. Without it nothing but the event type has been
  // written, and the result is false.
  return data && data->getGenericSettingsInfo(body.mutable_genericsettings()->mutable_settingsinfo());
}

bool JPPTNotifyMsgComposer::composeWebinarRoleChangeNotification(Body& body, int32_t state) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeWebinarRoleChangeNotification], state = " << state;
  body.set_eventtype(pb::PTRequestProto::PT_WEBINAR_ROLE_CHANGED);
  pb::WebinarRoleChangedNOT* out = body.mutable_webinarrolechanged();
  // A state outside the enumeration is dropped, yet the change is still announced and the method
  // returns true.
  if (pb::WebinarRoleChangedNOT::ChangeRoleStateEnum_IsValid(state)) {
    out->set_changerolestate(static_cast<pb::WebinarRoleChangedNOT::ChangeRoleStateEnum>(state));
  }
  return true;
}

bool JPPTNotifyMsgComposer::composeAudioTimestampIssueNotify(Body& body, int32_t deviceType) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeAudioTimestampIssueNotify], type = " << deviceType;
  body.set_eventtype(pb::PTRequestProto::PT_AUDIO_SYSTEM_FAILURE);
  pb::AudioSystemFailureNOT* out = body.mutable_audioissue();
  if (pb::MediaDeviceSetting::DeviceTypeEnum_IsValid(deviceType)) {
    out->set_type(static_cast<pb::MediaDeviceSetting::DeviceTypeEnum>(deviceType));
  }
  // This method raises the failure and never withdraws it, so dismiss is written out as false and
  // does not depend on the field's default.
  out->set_dismiss(false);
  return true;
}

// Both counts are copied as given, with no range check here; the caller has to supply sensible
// numbers.
bool JPPTNotifyMsgComposer::composeScreenInfosNotify(Body& body, int32_t screens, int32_t cecScreens) {
  body.set_eventtype(pb::PTRequestProto::PT_SCREEN_INFOS);
  body.mutable_screeninfos()->set_screencount(screens);
  body.mutable_screeninfos()->set_cecattachedscreencount(cecScreens);
  return true;
}

bool JPPTNotifyMsgComposer::composePeripheralStatusNotify(Body& body, bool muted) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composePeripheralStatusNotify], muted = " << muted;
  body.set_eventtype(pb::PTRequestProto::PT_PERIPHERAL_STATUS);
  body.mutable_peripheralstatus()->mutable_info()->set_ismicrophonemuted(muted);
  return true;
}

bool JPPTNotifyMsgComposer::composeSIPCallStatusChangeNotify(Body& body, int32_t status, const std::string& callId,
                                                             const std::string& peerURI, const std::string& peerNumber,
                                                             const std::string& peerDisplayName, bool incoming) {
  LOG_INFO_LINE << "composeSIPCallStatusChangeNotify ";
  body.set_eventtype(pb::PTRequestProto::PT_SIP_CALL_CALL_STATUS);
  pb::SIPCallStatusChangeNot* out = body.mutable_sipcallstatuschange();
  // An unknown status is left out, but the call's details below are still filled in, so the
  // receiver knows which call changed.
  if (pb::SIPCallStatusChangeNot::SIPCallStatus_IsValid(status)) {
    out->set_sipcallstatus(static_cast<pb::SIPCallStatusChangeNot::SIPCallStatus>(status));
  }
  fillCallInfo(out->mutable_info(), callId, peerURI, peerNumber, peerDisplayName, incoming);
  return true;
}

bool JPPTNotifyMsgComposer::composeSIPServiceStatusChangeNotify(Body& body) {
  body.set_eventtype(pb::PTRequestProto::PT_SIP_CALL_SERVICE_STATUS);
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // Returns what the data helper returns; without a helper it is false and sipservicestatuschange
  // is not created.
  return data && data->getSIPServiceInfo(body.mutable_sipservicestatuschange()->mutable_info());
}

// The direction comes from the incoming argument and is not implied by the event type, so a caller
// has to pass true for a call that rings here.
bool JPPTNotifyMsgComposer::composeSIPCallIncomingNotify(Body& body, const std::string& callId,
                                                         const std::string& peerURI, const std::string& peerNumber,
                                                         const std::string& peerDisplayName, bool incoming) {
  LOG_INFO_LINE << "composeSIPCallIncomingNotify ";
  body.set_eventtype(pb::PTRequestProto::PT_SIP_CALL_INCOMING_CALL);
  fillCallInfo(body.mutable_sipcallincoming()->mutable_info(), callId, peerURI, peerNumber, peerDisplayName, incoming);
  return true;
}

bool JPPTNotifyMsgComposer::composeSIPCallTerminatedNotify(Body& body, const std::string& callId,
                                                           const std::string& peerURI, const std::string& peerNumber,
                                                           const std::string& peerDisplayName, int32_t reason,
                                                           bool incoming) {
  LOG_INFO_LINE << "composeSIPCallTerminatedNotify ";
  body.set_eventtype(pb::PTRequestProto::PT_SIP_CALL_CALL_TERMINATED);
  pb::SIPCallTerminatedNot* out = body.mutable_sipcallterminated();
  fillCallInfo(out->mutable_info(), callId, peerURI, peerNumber, peerDisplayName, incoming);
  // The details are filled in before the reason is checked, so an unknown reason loses the reason
  // alone: the receiver still learns that this call is over.
  if (pb::SIPCallTerminatedNot::SIPCallTerminateReason_IsValid(reason)) {
    out->set_reason(static_cast<pb::SIPCallTerminatedNot::SIPCallTerminateReason>(reason));
  }
  return true;
}

bool JPPTNotifyMsgComposer::composeSIPMuteStatusNotify(Body& body, bool muted) {
  body.set_eventtype(pb::PTRequestProto::PT_SIP_CALL_CALL_AUDIO_STATUS);
  body.mutable_sipcallaudiostatus()->set_ismuted(muted);
  return true;
}

// Follows up an incoming call once it has been answered or turned away. The call id is sent again
// with the decision, which lets a receiver find the ringing call it belongs to.
bool JPPTNotifyMsgComposer::composeSIPTreatedCallNotify(Body& body, bool accepted, const std::string& callId,
                                                        const std::string& peerURI, const std::string& peerNumber,
                                                        const std::string& peerDisplayName, bool incoming) {
  LOG_INFO_LINE << "composeSIPTreatedCallNotify ";
  body.set_eventtype(pb::PTRequestProto::PT_SIP_CALL_TREATED_CALL);
  body.mutable_siptreatedcall()->set_accepted(accepted);
  fillCallInfo(body.mutable_siptreatedcall()->mutable_info(), callId, peerURI, peerNumber, peerDisplayName, incoming);
  return true;
}

bool JPPTNotifyMsgComposer::composeGoingToBeInMeetingNotify(Body& body, int32_t type, bool starting) {
  LOG_INFO_LINE << "[JPPTNotifyMsgComposer composeGoingToBeInMeetingNotify], type = " << type
                << ", isStarting = " << starting;
  body.set_eventtype(pb::PTRequestProto::PT_GOING_TO_BE_IN_MEETING);
  pb::GoingToBeInMeetingNOT* out = body.mutable_goingtobeinmeeting();
  // An unknown meeting type is left unset; isstarting is still sent, so the receiver can react
  // without knowing the type.
  if (pb::MeetingInfo::MeetingTypeEnum_IsValid(type)) {
    out->set_meetingtype(static_cast<pb::MeetingInfo::MeetingTypeEnum>(type));
  }
  out->set_isstarting(starting);
  return true;
}

bool JPPTNotifyMsgComposer::composeUploadingJRLogsNotify(Body& body, const std::string& email,
                                                         const std::string& subject, const std::string& content,
                                                         const std::string& caseID, int32_t type) {
  body.set_eventtype(pb::PTRequestProto::PT_UPLOAD_DOVA_LOGS);
  pb::UploadDovaLogsNOT* out = body.mutable_uploadlognotify();
  out->set_email(email);
  out->set_subject(subject);
  out->set_body(content);
  // Sent as a plain number without an enumeration check, so an unusual type reaches the receiver
  // as it is.
  out->set_type(type);
  out->set_caseid(caseID);
  return true;
}

bool JPPTNotifyMsgComposer::composeWebSettingsUpdateNotify(Body& body, const std::string& data, int32_t type) {
  body.set_eventtype(pb::PTRequestProto::PT_WEB_SETTINGS_UPDATED);
  pb::WebSettingsUpdatedNOT* out = body.mutable_websettingsupdated();
  out->set_data(data);
  // The data is set before this check, so a payload with an unknown type still arrives, without a
  // type to say how to read it.
  if (pb::WebSettingsUpdatedNOT::WebSettingUpdateType_IsValid(type)) {
    out->set_type(static_cast<pb::WebSettingsUpdatedNOT::WebSettingUpdateType>(type));
  }
  return true;
}

bool JPPTNotifyMsgComposer::composeOperationTimeStatusUpdatedNotify(Body& body, bool dim) {
  body.set_eventtype(pb::PTRequestProto::PT_OPERATION_TIME_STATUS_UPDATED);
  body.mutable_operationtimestatusupdated()->set_shoulddimscreen(dim);
  return true;
}

// The result code passes through unchanged, unlike the IM connection result, which is reduced to
// success or failure. The delete notice below does the same under its own event type.
bool JPPTNotifyMsgComposer::composeScheduleCalendarEventNotify(Body& body, int32_t result) {
  body.set_eventtype(pb::PTRequestProto::PT_SCHEDULE_CALENDAR_EVENT);
  body.mutable_schedulecanlendarevent()->set_result(result);
  return true;
}

bool JPPTNotifyMsgComposer::composeDeleteCalendarEventNotify(Body& body, int32_t result) {
  body.set_eventtype(pb::PTRequestProto::PT_DELETE_CALENDAR_EVENT);
  body.mutable_deletecanlendarevent()->set_result(result);
  return true;
}

// Announces the sizes of the contact data without the data itself. The counts are signed here but
// unsigned in the message, so negatives are raised to 0: groups = -1 is sent as 0 and not as
// 4294967295.
bool JPPTNotifyMsgComposer::composeIMContactBaseInfo(Body& body, int32_t groups, int32_t contacts, int32_t rooms) {
  body.set_eventtype(pb::PTRequestProto::PT_JM_IM_CONTACT_BASE_INFO);
  pb::IMContactBaseInfoNOT* out = body.mutable_imcontactbaseinfo();
  out->set_groupcount(static_cast<uint32_t>(std::max(groups, 0)));
  out->set_contactcount(static_cast<uint32_t>(std::max(contacts, 0)));
  out->set_jovoroomcount(static_cast<uint32_t>(std::max(rooms, 0)));
  return true;
}

bool JPPTNotifyMsgComposer::composeJAAPIOptionUpdateNotify(Body& body) {
  body.set_eventtype(pb::PTRequestProto::PT_JAAPI_UPDATED);
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // The option is written by the data helper directly into the body; the result is false without a
  // helper or when the helper returns false.
  return data && data->getJaapiOption(body.mutable_jaapioptionupdated());
}

// Passes on the outcome of a login and, when it succeeded, what a controller may have of the
// credentials. The filled body then holds login tokens as ordinary message fields, which is why
// nothing of it is logged here.
bool JPPTNotifyMsgComposer::composePassLoginCredentialNotify(
    Body& body, int32_t result, const Kit::CSensitiveString& dovaToken, const std::string& roomEmail,
    const Kit::CSensitiveString& refreshToken, const std::string& appId, const Kit::CSensitiveString& appSecret,
    const Kit::CSensitiveString& roomToken) {
  body.set_eventtype(pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL);
  pb::PassLoginCredentialNOT* out = body.mutable_passlogincredential();
  out->set_loginresult(result);
  // Any result other than 0 is a failed login: the notice is complete with the code alone, and the
  // credential submessage is not created.
  if (result != 0) return true;
  pb::LoginCredential* credential = out->mutable_logincredential();
  auto* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // Without an app instance the login counts as a work email login, so the type is set in either
  // case.
  credential->set_logintype(app && app->isLoginGoogle() ? pb::InitConnectREQ::LOGIN_TYPE_GOOGLE
                                                        : pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
  // Empty values are skipped here and below, so the field stays unset and a receiver can tell "not
  // given" from an empty text.
  if (!roomEmail.empty()) credential->set_roomemail(roomEmail);
  if (!dovaToken.empty()) credential->set_dovatoken(dovaToken.copyText());
  // The Google refresh token, application id and secret never leave the room: controllers neither
  // read nor need them, and every verified connection receives this notification.
  (void)refreshToken;
  (void)appId;
  (void)appSecret;
  if (!roomToken.empty()) credential->set_roomtoken(roomToken.copyText());
  return true;
}

bool JPPTNotifyMsgComposer::composeAudioCheckupStatusNotify(Body& body) {
  body.set_eventtype(pb::PTRequestProto::PT_AUDIO_CHECKUP);
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // The checkup state comes from the data helper; without one the result is false and
  // audiocheckupstatus stays absent.
  return data && data->getAudioCheckupStatus(body.mutable_audiocheckupstatus());
}

bool JPPTNotifyMsgComposer::composeAskToJoinThirdPartyMeetingNotify(Body& body,
                                                                    const JMGoogleCalendarItemAdapter* item) {
  body.set_eventtype(pb::PTRequestProto::PT_ASK_TO_JOIN_THIRD_PARTY_MEETING);
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // The helper turns the calendar entry into a meeting list item inside the body, and its answer
  // becomes the result. That item can carry a meeting password, which is why
  // withholdMeetingPasswords looks into this notice as well.
  return data &&
         data->getPTMeetingListItem(body.mutable_asktojointhirdpartymeeting()->mutable_thirdpartymeetingitem(), item);
}

bool JPPTNotifyMsgComposer::composeTestMicRecordingNotify(Body& body) {
  body.set_eventtype(pb::PTRequestProto::PT_TEST_MIC_RECORDING);
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  room::JRMicRecordingTestHelper* test = devices ? devices->micRecordingTestHelper() : nullptr;
  // If the util helper, device helper or recording test is missing, the chain above ends in null
  // and the status becomes NONE. The notice is therefore built in every case, unlike the device
  // update, which fails without a device helper.
  const int32_t status = test ? test->testMicStatus() : pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_NONE;
  pb::PTTestMicNOT* out = body.mutable_testmic();
  if (pb::PTTestMicNOT::TestMicStatus_IsValid(status)) {
    out->set_status(static_cast<pb::PTTestMicNOT::TestMicStatus>(status));
  }
  return true;
}

bool JPPTNotifyMsgComposer::composeUpdateRoomProfileNotify(Body& body) {
  body.set_eventtype(pb::PTRequestProto::PT_UPDATE_ROOM_PROFILE);
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  if (data) data->getRoomsProfilesInfo(body.mutable_roomprofileupdate()->mutable_profiles());
  // Makes the profiles present even when there is no data helper to fill them. The notice then
  // goes out with an empty set and the method returns true, where the settings notice would return
  // false.
  body.mutable_roomprofileupdate()->mutable_profiles();
  return true;
}
