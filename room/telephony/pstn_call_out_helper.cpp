/*
 * Keeps two lists for phone call-outs: pairs waiting for a conference and numbers recorded as
 * being called. A pair enters the queue through a check and leaves by removal, by being dialled
 * when the conference is ready, or when the host reports no meeting. The numbers in calling are
 * plain records: adding one dials nothing. A non-empty list of either kind makes the room count as
 * calling.
 */
#include "room/telephony/pstn_call_out_helper.h"

#include <algorithm>

#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/log_helper.h"
#include "room/telephony/telephony_host.h"

namespace {

constexpr int32_t kNotInMeeting = 0;

// Logs the number and answers whether the pair may be queued.
bool acceptablePair(const char* method, const std::string& number, const std::string& userName) {
  JPLogHelperImp::infoLogWithString((std::string(method) + " number = ").c_str(), number);
  if (!number.empty() && !userName.empty()) return true;
  JPLogHelperImp::infoLog((std::string(method) + " empty number or username").c_str());
  return false;
}

}  // namespace

// Duplicates are not filtered, so a pair added twice is queued twice and would be dialled twice.
void PSTNCallOutHelper::addToCallOutNumber(const std::string& number, const std::string& userName) {
  constexpr const char* kMethod = "-[PSTNCallOutHelper addToCallOutNumber:userName:]";
  if (!acceptablePair(kMethod, number, userName)) return;
  numbersToCallOut_.insert(numbersToCallOut_.begin(), {number, userName});
  JPLogHelperImp::infoLogWithInt((std::string(kMethod) + " count = ").c_str(),
                                 static_cast<int64_t>(numbersToCallOut_.size()));
}

// Both fields must match: removing (100, Ann) drops every copy of that pair but leaves (100, Bob)
// queued.
void PSTNCallOutHelper::removeCallOutNumber(const std::string& number, const std::string& userName) {
  constexpr const char* kMethod = "-[PSTNCallOutHelper removeCallOutNumber:userName:]";
  if (!acceptablePair(kMethod, number, userName)) return;
  std::erase(numbersToCallOut_, NumberAndName{number, userName});
  JPLogHelperImp::infoLogWithInt((std::string(kMethod) + " count = ").c_str(),
                                 static_cast<int64_t>(numbersToCallOut_.size()));
}

void PSTNCallOutHelper::addCallingNumber(const std::string& number) {
  JPLogHelperImp::infoLogWithString("-[PSTNCallOutHelper addCallingNumber:] number = ", number);
  numbersInCalling_.insert(numbersInCalling_.begin(), number);
}

// Takes no number because it forgets all of them at once; the queue stays, so isCalling can still
// be true afterwards.
void PSTNCallOutHelper::removeCallingNumber() {
  JPLogHelperImp::infoLog("-[PSTNCallOutHelper removeCallingNumber]");
  numbersInCalling_.clear();
}

bool PSTNCallOutHelper::isCalling() const {
  if (!numbersInCalling_.empty()) {
    JPLogHelperImp::infoLog("-[PSTNCallOutHelper isCalling] has calling number");
    return true;
  }
  if (!numbersToCallOut_.empty()) {
    JPLogHelperImp::infoLog("-[PSTNCallOutHelper isCalling] has to callout number");
    return true;
  }
  return false;
}

void PSTNCallOutHelper::notifyOnConfReady() {
  JPLogHelperImp::infoLog("[PSTNCallOutHelper notifyOnConfReady]");
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // The list is taken first: a refused call-out makes the facade forget the numbers being called,
  // never the queue being dialled.
  const std::vector<NumberAndName> queued = std::move(numbersToCallOut_);
  numbersToCallOut_.clear();
  // Dialling follows the list, newest first: with A queued before B, B is dialled first.
  for (const auto& [number, userName] : queued) {
    if (number.empty()) continue;
    JPLogHelperImp::infoLogWithString("[PSTNCallOutHelper notifyOnConfReady] call out number = ", number);
    if (facade) facade->inviteCallOutUserWithName(userName, number, true);
  }
}

void PSTNCallOutHelper::notifyCallStatusUpdated() {
  // The status is read from the host, not passed in, so the host must already hold the new value
  // when this is called.
  const int32_t status = host_.conferenceStatus();
  JPLogHelperImp::infoLogWithInt("[PSTNCallOutHelper notifyCallStatusUpdated], status = ", status);
  // Any non-zero status keeps both lists, so a queue built before the meeting survives until the
  // conference is ready.
  if (status != kNotInMeeting) return;
  JPLogHelperImp::infoLog("[PSTNCallOutHelper notifyCallStatusUpdated], clear all old data.");
  numbersToCallOut_.clear();
  numbersInCalling_.clear();
}
