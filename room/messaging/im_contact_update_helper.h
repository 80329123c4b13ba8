#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/jcommonui/tick_sources.h"

class JMBuddyAdapter;
class JMDovaIMDataMgr;
class JMDovaIMDataHelper;
class JRIMContactDataHelper;
namespace room {
class JRMessagingHost;
}

// A receiver of the shared second tick source that runs its action once its interval has passed
// since the last run (or since it was made). Seconds are counted on the monotonic clock, so a change
// of the computer's time neither stalls nor hurries it. It registers with the tick source when made
// and leaves it in cleanup(), which its owner calls before destroying it.
class JRTimerTriggerSinkBase : public JRCommonTimerSinkProtocol {
 public:
  JRTimerTriggerSinkBase();
  ~JRTimerTriggerSinkBase() override;
  JRTimerTriggerSinkBase(const JRTimerTriggerSinkBase&) = delete;
  JRTimerTriggerSinkBase& operator=(const JRTimerTriggerSinkBase&) = delete;

  void onTimerFired(int64_t tick) override;
  int64_t checkTimeIntervalInSeconds() override { return 1; }
  virtual int64_t triggerIntervalInSeconds() const { return 1; }
  virtual void onActionTriggered();
  virtual void cleanup();

 private:
  int64_t lastOperationTime_ = 0;
  bool registered_ = false;
};

// Marks the controllers' contact list for a refresh and sends it at its next 3 s mark: the whole list
// (push mode) or its sizes after rebuilding the local contact list (dynamic mode). Requests between
// two marks give one refresh.
class JRIMContactListUpdateHelper final : public JRTimerTriggerSinkBase {
 public:
  JRIMContactListUpdateHelper(room::JRMessagingHost& host, const JMDovaIMDataHelper& directory);
  ~JRIMContactListUpdateHelper() override;

  int64_t triggerIntervalInSeconds() const override { return 3; }
  void onActionTriggered() override;
  void cleanup() override;

  void notifyRefreshContactList();
  bool refreshRequested() const { return requested_; }
  void onRequestWholeIMList();
  bool shouldNotifyIMGroupOnly() const;
  JRIMContactDataHelper* contactDataHelper() const { return data_.get(); }

 private:
  room::JRMessagingHost& host_;
  std::unique_ptr<JRIMContactDataHelper> data_;
  bool requested_ = false;
};

// Collects changed contacts and hands them on: at once, one by one, when the controllers do not take
// batches; else every 5 s, all changed contacts in one list.
class JRIMBatchContactUpdateHelper final : public JRTimerTriggerSinkBase {
 public:
  JRIMBatchContactUpdateHelper(room::JRMessagingHost& host, JMDovaIMDataMgr& manager);

  int64_t triggerIntervalInSeconds() const override { return 5; }
  void onActionTriggered() override;
  void cleanup() override;

  void updateUserByJid(const std::string& jid);
  void onUpdateBatchIMContacts();
  void onEnableIMPresenceUpdate(bool enabled);
  size_t pendingCount() const { return updatedJidSet_.size(); }

 private:
  room::JRMessagingHost& host_;
  JMDovaIMDataMgr& manager_;
  bool acceptsPresenceUpdateMsg_ = true;
  std::set<std::string> updatedJidSet_;
};

// The IM manager's contact-update facade: contact-list refreshes, changed contacts and the local
// contact list of the dynamic mode. Main thread only.
class JRIMContactUpdateHelper {
 public:
  using Contacts = std::vector<std::shared_ptr<JMBuddyAdapter>>;

  JRIMContactUpdateHelper(room::JRMessagingHost& host, JMDovaIMDataMgr& manager, const JMDovaIMDataHelper& directory);
  ~JRIMContactUpdateHelper();

  void onUserListUpdated();
  void notifyRefreshContactList();
  void updateUserByJid(const std::string& jid);
  void onUpdateBatchIMContacts(const Contacts& contacts);
  void cleanup();

  JRIMContactListUpdateHelper* contactListUpdate() const { return contactListUpdate_.get(); }
  JRIMBatchContactUpdateHelper* batchContactUpdate() const { return batchContactUpdate_.get(); }
  // The local contact list of the dynamic mode; null after cleanup.
  JRIMContactDataHelper* contactData() const;

 private:
  room::JRMessagingHost& host_;
  std::unique_ptr<JRIMContactListUpdateHelper> contactListUpdate_;
  std::unique_ptr<JRIMBatchContactUpdateHelper> batchContactUpdate_;
};
