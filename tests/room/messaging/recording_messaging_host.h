/*
 * Stands in for the room when messaging code is tested. Queries return public fields that a test
 * may change at any time, while notifications and commands are written down as they arrive. Plain
 * events and commands share one list of texts, which keeps their order; contact updates and
 * contact-list pages go to lists of their own because they carry JIDs. The order between those
 * lists is not recorded, and no command changes an answer.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/messaging/messaging_host.h"

namespace room::test {

// The room as messaging sees it, with answers a test sets; it writes down what messaging asks of
// the room as short texts.
class RecordingMessagingHost : public room::JRMessagingHost {
 public:
  // The arguments of one contact-list page, except the unnamed flag after onWeb, which is dropped.
  // count is the number messaging stated and jids holds what it delivered, so a test can compare
  // the two.
  struct Page {
    std::optional<std::string> filter;
    int32_t total = 0;
    bool onWeb = false;
    int32_t index = 0;
    int32_t count = 0;
    std::vector<std::string> jids;
  };

  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> contactUpdates;  // the JIDs of each contact-update notification
  std::vector<Page> pages;
  // By default the room can take commands and uses the dynamic contact list, with no meeting, call
  // or AirPlay client.
  bool composer = true;
  bool dynamicList = true;
  bool batches = false;
  bool meeting = false;
  bool sipCall = false;
  bool airPlay = false;
  std::string companyNumber;

  bool hasCmdComposer() const override { return composer; }
  void notifyIMBeginConnect() override { calls.push_back("beginConnect"); }
  void notifyIMConnectResult(int32_t error) override { calls.push_back("connectResult " + std::to_string(error)); }
  void notifyIMMyPresenceUpdate(int32_t presence, const std::optional<std::string>&) override {
    calls.push_back("myPresence " + std::to_string(presence));
  }
  // One entry per notification: three contacts in one batch give one entry of three JIDs, three
  // single updates give three entries. A contact without a JID is kept as "", so the sizes still
  // match.
  void notifyIMContactUpdate(const Contacts& contacts) override {
    std::vector<std::string> jids;
    for (const auto& c : contacts) jids.push_back(c->getJid().value_or(""));
    contactUpdates.push_back(jids);
  }
  void notifyInitiativeIMContactList(const std::optional<std::string>& filter, int32_t total, bool onWeb, bool,
                                     int32_t index, int32_t count, const Contacts& contacts) override {
    // Filled by position, so the order must follow the fields of Page; index and count share a
    // type, and swapping them would still compile.
    Page page{filter, total, onWeb, index, count, {}};
    for (const auto& c : contacts) page.jids.push_back(c->getJid().value_or(""));
    pages.push_back(page);
  }
  void notifyRefreshContactList() override { calls.push_back("wholeList"); }
  void notifyContactListUpdated(int32_t groups, int32_t contacts, int32_t rooms) override {
    calls.push_back("listSizes " + std::to_string(groups) + " " + std::to_string(contacts) + " " +
                    std::to_string(rooms));
  }
  bool controllersUseDynamicContactList() const override { return dynamicList; }
  bool controllersSupportBatchContactUpdate() const override { return batches; }
  bool isMeetingInProgress() const override { return meeting; }
  void onXmppConnectionStatus(int32_t error) override { calls.push_back("health " + std::to_string(error)); }
  void onIMDisconnected() override { calls.push_back("tv disconnected"); }
  void onIMKickOutByOtherLogin() override { calls.push_back("tv kickOut"); }
  bool isInSIPCall() const override { return sipCall; }
  // Leaves sipCall as it is; a test that needs the call to be over must clear the field itself.
  void hangupActiveCall() override { calls.push_back("hangup"); }
  void declineAllCalls() override { calls.push_back("declineAll"); }
  std::string mainCompanyNumber() const override { return companyNumber; }
  bool isAirPlayClientConnected() const override { return airPlay; }
  void stopAirPlay() override { calls.push_back("stopAirPlay"); }
  void hideShareInstructions() override { calls.push_back("hideShare"); }
  // Reports success whatever is asked and keeps the number of users, not their JIDs: two users
  // with video read "video meeting 2". The meeting field stays unchanged.
  bool startMeetingWithIMUsers(const std::vector<std::string>& jids, bool hasVideo) override {
    calls.push_back(std::string(hasVideo ? "video" : "sharing") + " meeting " + std::to_string(jids.size()));
    return true;
  }
};

}  // namespace room::test
