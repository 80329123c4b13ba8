/*
 * Collects contact changes and passes them to the host at a measured pace. A list change sets a
 * flag in the refresh helper; a changed jid goes to the batch helper, which keeps a set, so
 * repeats between two runs collapse into one. Both helpers are sinks of the shared tick source and
 * act when their own interval has passed. A flushed batch travels through the manager back to the
 * facade, which updates the local contact list and then tells the host. After the facade's
 * cleanup() both helpers are gone, and its refresh and jid calls have no effect.
 */
#include "room/messaging/im_contact_update_helper.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/messaging/initiative_im_handler.h"
#include "room/messaging/messaging_host.h"

namespace {

int64_t monotonicSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(platform::clock().monotonic()).count();
}

}  // namespace

// ---- JRTimerTriggerSinkBase ----

JRTimerTriggerSinkBase::JRTimerTriggerSinkBase() : lastOperationTime_(monotonicSeconds()) {
  JRSecondBasedTimerHelper::sharedInstance()->addSink(this);
  registered_ = true;
}

JRTimerTriggerSinkBase::~JRTimerTriggerSinkBase() {
  // Covers an object destroyed without cleanup(); the tick source holds a plain pointer to it.
  if (registered_) JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
}

// The tick's own value is ignored. With an interval of 5 and a last run at 100, a tick at 104
// returns and one at 105 acts. The clock is read again afterwards, so the next interval counts
// from the end of the action.
void JRTimerTriggerSinkBase::onTimerFired(int64_t) {
  const int64_t now = monotonicSeconds();
  if (now - lastOperationTime_ < triggerIntervalInSeconds()) return;
  onActionTriggered();
  lastOperationTime_ = monotonicSeconds();
}

void JRTimerTriggerSinkBase::onActionTriggered() { LOG_INFO_LINE << "[JRTimerTriggerSinkBase onActionTriggered]"; }

void JRTimerTriggerSinkBase::cleanup() {
  lastOperationTime_ = 0;
  if (registered_) JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
  registered_ = false;
}

// ---- JRIMContactListUpdateHelper ----

JRIMContactListUpdateHelper::JRIMContactListUpdateHelper(room::JRMessagingHost& host,
                                                         const JMDovaIMDataHelper& directory)
    : host_(host), data_(std::make_unique<JRIMContactDataHelper>(host, directory)) {}

// Defined here because deleting data_ needs the full type of JRIMContactDataHelper, which the
// header only declares.
JRIMContactListUpdateHelper::~JRIMContactListUpdateHelper() = default;

void JRIMContactListUpdateHelper::notifyRefreshContactList() {
  LOG_INFO_LINE << "[JRIMContactListUpdateHelper notifyRefreshContactList]";
  requested_ = true;
}

// A run without a request still restarts the interval, so a request waits for the next mark: with
// marks at 30 and 33, requests at 31 and 32 are both answered at 33.
void JRIMContactListUpdateHelper::onActionTriggered() {
  if (requested_) onRequestWholeIMList();
}

bool JRIMContactListUpdateHelper::shouldNotifyIMGroupOnly() const { return host_.controllersUseDynamicContactList(); }

void JRIMContactListUpdateHelper::onRequestWholeIMList() {
  const bool groupOnly = shouldNotifyIMGroupOnly();
  LOG_INFO_LINE << "[JRIMContactListUpdateHelper onRequestWholeIMList] shouldNotifyIMGroupOnly = " << groupOnly;
  if (groupOnly) {
    if (data_) {
      // The rebuild comes first because the counts sent next are read from data_.
      data_->onUserListUpdated();
      host_.notifyContactListUpdated(data_->countOfJRGroups(), data_->countOfAllLocalContacts(),
                                     data_->countOfLocalDovaRoomsContacts());
    }
  } else {
    host_.notifyRefreshContactList();
  }
  requested_ = false;
}

void JRIMContactListUpdateHelper::cleanup() {
  requested_ = false;
  if (data_) data_->cleanup();
  data_.reset();
  JRTimerTriggerSinkBase::cleanup();
}

// ---- JRIMBatchContactUpdateHelper ----

JRIMBatchContactUpdateHelper::JRIMBatchContactUpdateHelper(room::JRMessagingHost& host, JMDovaIMDataMgr& manager)
    : host_(host), manager_(manager) {}

// Without batch support the jid is flushed at once, whatever acceptsPresenceUpdateMsg_ says. With
// it, a jid that arrives while updates are off is dropped, not kept for later.
void JRIMBatchContactUpdateHelper::updateUserByJid(const std::string& jid) {
  const bool batches = host_.controllersSupportBatchContactUpdate();
  LOG_INFO_LINE << "[JRIMBatchContactUpdateHelper updateUserByJid] supportsBatchPresence = " << batches
                << ", self.acceptsPresenceUpdateMsg = " << acceptsPresenceUpdateMsg_ << ", inJid = " << jid;
  if (jid.empty()) return;
  if (!batches) {
    updatedJidSet_.insert(jid);
    onUpdateBatchIMContacts();
  } else if (acceptsPresenceUpdateMsg_) {
    updatedJidSet_.insert(jid);
  }
}

// Jids collected before updates were switched off stay in the set and go out at a mark after they
// are switched on again.
void JRIMBatchContactUpdateHelper::onActionTriggered() {
  if (host_.controllersSupportBatchContactUpdate() && acceptsPresenceUpdateMsg_) onUpdateBatchIMContacts();
}

void JRIMBatchContactUpdateHelper::onUpdateBatchIMContacts() {
  if (updatedJidSet_.empty()) return;
  JRIMContactUpdateHelper::Contacts contacts;
  for (const auto& jid : updatedJidSet_) {
    // A jid the manager does not know is left out, so three jids with one unknown give two
    // contacts.
    if (auto contact = manager_.getUserByJid(jid)) contacts.push_back(std::move(contact));
  }
  LOG_INFO_LINE << "[JRIMBatchContactUpdateHelper onUpdateBatchIMContacts] [adapterList count] = " << contacts.size();
  // Emptied before the hand-over, so a jid reported during it enters a fresh set and is not wiped.
  updatedJidSet_.clear();
  if (JRIMContactUpdateHelper* facade = manager_.contactUpdateHelper()) facade->onUpdateBatchIMContacts(contacts);
}

void JRIMBatchContactUpdateHelper::onEnableIMPresenceUpdate(bool enabled) {
  LOG_INFO_LINE << "[JRIMBatchContactUpdateHelper onEnableIMPresenceUpdate] self.acceptsPresenceUpdateMsg = "
                << acceptsPresenceUpdateMsg_ << ", enabled = " << enabled;
  acceptsPresenceUpdateMsg_ = enabled;
}

void JRIMBatchContactUpdateHelper::cleanup() {
  acceptsPresenceUpdateMsg_ = false;
  updatedJidSet_.clear();
  JRTimerTriggerSinkBase::cleanup();
}

// ---- JRIMContactUpdateHelper ----

JRIMContactUpdateHelper::JRIMContactUpdateHelper(room::JRMessagingHost& host, JMDovaIMDataMgr& manager,
                                                 const JMDovaIMDataHelper& directory)
    : host_(host),
      contactListUpdate_(std::make_unique<JRIMContactListUpdateHelper>(host, directory)),
      batchContactUpdate_(std::make_unique<JRIMBatchContactUpdateHelper>(host, manager)) {}

JRIMContactUpdateHelper::~JRIMContactUpdateHelper() = default;

void JRIMContactUpdateHelper::onUserListUpdated() {
  LOG_INFO_LINE << "[JRIMContactUpdateHelper onUserListUpdated]";
  notifyRefreshContactList();
}

void JRIMContactUpdateHelper::notifyRefreshContactList() {
  LOG_INFO_LINE << "[JRIMContactUpdateHelper notifyRefreshContactList]";
  if (contactListUpdate_) contactListUpdate_->notifyRefreshContactList();
}

void JRIMContactUpdateHelper::updateUserByJid(const std::string& jid) {
  if (batchContactUpdate_) batchContactUpdate_->updateUserByJid(jid);
}

void JRIMContactUpdateHelper::onUpdateBatchIMContacts(const Contacts& contacts) {
  LOG_INFO_LINE << "[JRIMContactUpdateHelper onUpdateBatchIMContacts] count = " << contacts.size();
  // The local list is updated first, so whoever reacts to the host's notification finds the new
  // status there.
  if (JRIMContactDataHelper* data = contactData()) data->updateContactStatus(contacts);
  host_.notifyIMContactUpdate(contacts);
}

JRIMContactDataHelper* JRIMContactUpdateHelper::contactData() const {
  return contactListUpdate_ ? contactListUpdate_->contactDataHelper() : nullptr;
}

// Each helper leaves the tick source in its own cleanup() before it is freed. A second call finds
// both pointers null.
void JRIMContactUpdateHelper::cleanup() {
  LOG_INFO_LINE << "[JRIMContactUpdateHelper cleanup]";
  if (contactListUpdate_) contactListUpdate_->cleanup();
  contactListUpdate_.reset();
  if (batchContactUpdate_) batchContactUpdate_->cleanup();
  batchContactUpdate_.reset();
}
