#include "engine/sim/sim_engine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_cec.h"
#include "engine/sim/sim_conference.h"
#include "engine/sim/sim_contacts.h"
#include "engine/sim/sim_data_sync.h"
#include "engine/sim/sim_meetings.h"
#include "engine/sim/sim_messenger.h"
#include "engine/sim/sim_partner_authorization.h"
#include "engine/sim/sim_profile.h"
#include "engine/sim/sim_recording.h"
#include "engine/sim/sim_report_store.h"
#include "engine/sim/sim_signage_downloads.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim/sim_video.h"
#include "engine/sim/sim_web_service.h"
#include "platform/appkit/application.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/files.h"
#include "platform/system/path_resolver.h"

namespace engine::sim {

namespace {

// A path as one piece of a ";"-separated list: every byte but letters, digits, "/", "-", "_", "."
// and "~" as %XX.
std::string percentEncodedPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// The messaging event of a contact's presence change.
constexpr PT_IM_EVENT kIMEventBuddyPresence = 0;
// The messaging event of a contact's typing state.
constexpr PT_IM_EVENT kIMEventInputState = 5;
// The messaging events of the service's own changes of the account's contacts and of a person asking
// to see the room's presence.
constexpr PT_IM_EVENT kIMEventBuddyAdded = 1;
constexpr PT_IM_EVENT kIMEventBuddyRemoved = 2;
constexpr PT_IM_EVENT kIMEventBuddyRenamed = 3;
constexpr PT_IM_EVENT kIMEventBuddyPicture = 7;
constexpr PT_IM_EVENT kIMEventSubscriptionRequest = 21;
constexpr PT_IM_EVENT kIMEventBuddyUpdated = 22;
constexpr PT_IM_EVENT kIMEventSubscriptionUpdate = 23;

// Application event codes the simulated engine reports.
constexpr PT_EVENT kEventSignedIn = 0;
constexpr PT_EVENT kEventSignedOut = 1;
constexpr PT_EVENT kEventLoginFinished = 7;
constexpr PT_EVENT kEventMyInfoReady = 9;
constexpr PT_EVENT kEventSettingChanged = 17;
constexpr PT_EVENT kEventWebinarRoleChange = 24;
constexpr PT_EVENT kEventNewVersionReady = 25;
constexpr PT_EVENT kEventNoNewVersion = 28;
constexpr PT_EVENT kEventFeedbackSent = 29;
constexpr PT_EVENT kEventPrivacyNoticeResult = 68;
constexpr PT_EVENT kEventMyAccountUpdated = 50;
constexpr PT_EVENT kEventCalendarAccountSwitched = 62;
constexpr PT_EVENT kEventCountryInfoReady = 76;
// The web setting the service answers with the room profiles.
constexpr const char* kRoomProfilesSetting = "room_template_info";
// Sign-in failures (the result of the sign-in event).
constexpr int32_t kWrongCredentials = 1006;
constexpr int32_t kNotConfigured = 1009;
// The sign-in type of the room's own account (e-mail and password, or its token).
constexpr int32_t kOwnAccountLogin = 100;
constexpr int32_t kFacebookLogin = 0;
constexpr int32_t kNetworkFailure = -1;
// The number of deliveries one idle tick makes at most, so that callbacks that keep queueing new
// ones cannot hold the main thread.
constexpr int kMaxDeliveriesPerTick = 256;

platform::Duration millis(int64_t ms) { return std::chrono::milliseconds(ms); }

}  // namespace

// A bus client that stands for one engine module and hands out its API by class name.
class SimEngine::ModuleClient : public Kit::IKitMessageQueueClient {
 public:
  ModuleClient(std::string id, std::map<std::string, void*> interfaces)
      : id_(std::move(id)), interfaces_(std::move(interfaces)) {}
  void AsyncMessageReceived(const char*, Kit::IKitMessageQueueClient*, Kit::KitMQ_Msg*) override {}
  int32_t SyncMessageReceived(const char*, Kit::IKitMessageQueueClient*, Kit::KitMQ_Msg*, Kit::KitMQ_Msg*) override {
    return 0;
  }
  const char* GetClientID() override { return id_.c_str(); }
  void* QueryInterface(const char* name) override {
    if (!name) return nullptr;
    auto it = interfaces_.find(name);
    return it == interfaces_.end() ? nullptr : it->second;
  }

 private:
  std::string id_;
  std::map<std::string, void*> interfaces_;
};

SimEngine::SimEngine(Scenario scenario)
    : calendar_(std::make_unique<SimCalendar>(*this)),
      meetingHelper_(std::make_unique<SimMeetingHelper>(*this)),
      userProfile_(std::make_unique<SimUserProfile>(*this)),
      settingHelper_(std::make_unique<SimSettingHelper>(scenario_)),
      buddyHelper_(std::make_unique<SimBuddyHelper>(*this)),
      favoriteMgr_(std::make_unique<SimFavoriteListMgr>(*this)),
      conference_(std::make_unique<SimConference>(*this)),
      webService_(std::make_unique<SimWebService>()),
      video_(std::make_unique<SimVideo>(*this)),
      audio_(std::make_unique<SimAudio>(*this)),
      audioDiagTest_(std::make_unique<SimAudioDiagTest>(*this)),
      recording_(std::make_unique<SimRecording>(*this)),
      sip_(std::make_unique<SimSipCall>(*this)),
      messenger_(std::make_unique<SimMessenger>(*this)),
      cec_(std::make_unique<SimCec>(*this)) {
  ptAppClient_ = std::make_unique<ModuleClient>(
      kPTAppModuleName, std::map<std::string, void*>{{kPTAppClassName, static_cast<IMXPTAppAPI*>(this)}});
  confAppClient_ = std::make_unique<ModuleClient>(
      kConfAppModuleName, std::map<std::string, void*>{{kConfAppClassName, static_cast<IKitConfMgrAPI*>(this)}});
  webServiceClient_ = std::make_unique<ModuleClient>(
      kWebServiceModuleName,
      std::map<std::string, void*>{{kWebServiceClassName, static_cast<IMXWebServiceAPI*>(webService_.get())}});
  signageDownloads_ = std::make_unique<SimSignageDownloads>([this](const SimSignageDownloads::Finished& finished) {
    std::erase(record_.downloads, finished.id);
    {
      const logging::ChargeScope charge(signageLogShare());
      if (finished.result == 0) {
        LOG_INFO_LINE << "[SimEngine] signage download " << finished.id << " written to " << finished.path;
      } else if (finished.result == MX_webservice::kSignageDownloadNeedsMore) {
        LOG_WARNING_LINE << "[SimEngine] signage download " << finished.id << " of " << finished.url
                         << " refused once its length was known: " << finished.reason;
      } else {
        LOG_WARNING_LINE << "[SimEngine] signage download " << finished.id << " failed: " << finished.reason;
      }
    }
    // The room hears of it from the idle processing, like every other engine event.
    schedule(0, [finished](IMXPTAppSink& sink) {
      sink.OnDownloadDigitalSignage(finished.id, finished.url, finished.path, finished.result);
    });
  });
  signageDownloads_->setStartsFit([this](const std::string& refusedId, const std::string& url) {
    {
      const logging::ChargeScope charge(signageLogShare());
      LOG_INFO_LINE << "[SimEngine] signage download " << refusedId
                    << " refused for the hour's bytes would start now: running downloads hold less";
    }
    schedule(0, [refusedId, url](IMXPTAppSink& sink) {
      sink.OnDownloadDigitalSignage(refusedId, url, "", MX_webservice::kSignageDownloadStartsFit);
    });
  });
  loadScenario(std::move(scenario));
  partnerAuthorization_ = std::make_unique<SimPartnerAuthorization>(*this);
}

SimEngine::~SimEngine() = default;

uint64_t SimEngine::signageBytesTakenIn() const { return signageDownloads_->takenIn(); }

std::shared_ptr<logging::LogAccount> SimEngine::signageLogShare() { return signageLog_.take(); }

void SimEngine::restartProcess() {
  const Kit::CSensitiveString token = record_.storedToken;
  const int32_t type = record_.storedLoginType;
  std::string userName = savedUserName_;
  Kit::CSensitiveString password = savedPassword_;
  std::optional<tagZeduzadLoginParam> partner = savedPartner_;
  // The machine's network stays as it is now: only a scenario loaded afresh starts without one.
  restartingProcess_ = true;
  loadScenario(scenario_);
  restartingProcess_ = false;
  record_.storedToken = token;
  record_.storedLoginType = type;
  savedPartner_ = std::move(partner);
  savedUserName_ = std::move(userName);
  savedPassword_ = std::move(password);
}

void SimEngine::loadScenario(Scenario scenario) {
  scenario_ = std::move(scenario);
  tokenlessPairingAnswers_ = 0;
  if (!restartingProcess_) startingNetworkPlayed_ = false;
  // A restarted engine has no downloads under way.
  if (signageDownloads_) signageDownloads_->cancelAll();
  record_ = SimRecord{};
  privacyNoticeResult_ = scenario_.privacyNoticeResult;
  usageLog_.clear();
  savedUserName_.clear();
  savedPassword_.clear();
  savedPartner_.reset();
  pendingPartner_.reset();
  nextSignInFailure_ = 0;
  if (scenario_.autoLogin) {
    if (!scenario_.autoLoginTokenLost) record_.storedToken = scenario_.token;
    // The stored sign-in is the account's: the application keeps its name with it.
    savedUserName_ = scenario_.email;
  }
  idleTicks_ = 0;
  started_ = false;
  addressReported_ = false;
  controllerPort_.reset();
  nextScripted_ = 0;
  scripted_ = scenario_.events;
  std::stable_sort(scripted_.begin(), scripted_.end(),
                   [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.atMs < b.atMs; });
  pending_.clear();
  nextJoinFailure_.reset();
  removedFrom_.clear();
  ++joinGeneration_;
  pairingIssued_ = false;
  retryAfterOutage_ = false;
  portalPhone_.reset();
  pairingToken_.clear();
  invitations_.clear();
  webStartMeeting_.reset();
  webStartNeedsUpdate_ = false;
  activeItem_.reset();
  setPartnerError(0);
  offeredRooms_.clear();
  zeduzadCountries_.clear();
  fbAuthHelper_ = std::make_unique<SimFBAuthHelper>(scenario_.domain);
  calendar_->reset();
  meetingHelper_->reset();
  userProfile_->forgetPhoneIntegration();
  userProfile_->reset();
  buddyHelper_->reset(scenario_.contacts, scenario_.userId, scenario_.shortName());
  favoriteMgr_->reset(scenario_.contacts);
  conference_->reset();
  video_->reset(scenario_.video, scenario_.faceCount);
  audio_->reset(scenario_.audio);
  audioDiagTest_->reset(scenario_.audioDiagTest);
  recording_->reset(scenario_.recordings, scenario_.recordingFolder);
  sip_->reset(scenario_.sip, scenario_.hostPhone.throughAssistant);
  messenger_->reset(scenario_);
  cec_->reset(scenario_.cec);
  dataSync().resetItems(scenario_.dataItems);
  playStartingNetwork();
}

void SimEngine::setDesktopFollower(std::function<void(const ScenarioEvent&)> follower) {
  desktopFollower_ = std::move(follower);
  playStartingNetwork();
}

void SimEngine::playStartingNetwork() {
  // Before the room starts, so that it already finds no way out when it first asks; whoever plays the
  // desktop hears it as the scenario's "networkDown", once for each scenario loaded.
  if (!scenario_.offlineAtStart || startingNetworkPlayed_ || !desktopFollower_) return;
  startingNetworkPlayed_ = true;
  LOG_INFO_LINE << "[SimEngine] desktop networkDown: the machine starts without a way out to the internet";
  ScenarioEvent down;
  down.type = "networkDown";
  desktopFollower_(down);
}

void SimEngine::publish(Kit::IKitMessageQueueService& service) {
  service.RegisterClient(ptAppClient_.get());
  service.RegisterClient(confAppClient_.get());
  service.RegisterClient(webServiceClient_.get());
}

void SimEngine::unpublish(Kit::IKitMessageQueueService& service) {
  service.UnregisterClient(ptAppClient_.get());
  service.UnregisterClient(confAppClient_.get());
  service.UnregisterClient(webServiceClient_.get());
}

IMXPTMeetingHelper* SimEngine::GetMeetingHelper() { return meetingHelper_.get(); }
IMVXPTBuddyHelper* SimEngine::GetBuddyHelper() { return buddyHelper_.get(); }
IMXPTSettingHelper* SimEngine::GetSettingHelper() { return settingHelper_.get(); }
IMVXPTFavoriteListMgr* SimEngine::GetFavoriteMgr() { return favoriteMgr_.get(); }
IFBAuthHelper* SimEngine::GetFBAuthHelper() { return fbAuthHelper_.get(); }
IMVXPTUserProfile* SimEngine::GetUserProfile() { return userProfile_.get(); }
ISIPCallAPI* SimEngine::GetSIPCallAPI() { return sip_.get(); }
IDovaCECAPI* SimEngine::GetCECAPI() { return cec_.get(); }
// An account without messaging has no messenger: the room is handed none, so it registers no sink and
// every question it would ask the messenger ends at its own empty answer.
IDovaMessenger* SimEngine::GetDovaMessenger() { return scenario_.messenger.available ? messenger_.get() : nullptr; }

// --- The idle processing: the only place where the engine calls the room ---

void SimEngine::schedule(int64_t afterMs, Delivery deliver) {
  pending_.push_back(Pending{platform::clock().monotonic() + millis(std::max<int64_t>(afterMs, 0)), ++sequence_,
                             std::move(deliver), nullptr, logging::CurrentLogAccount()});
}

void SimEngine::answer(int64_t afterMs, Delivery deliver) {
  schedule(afterMs, std::move(deliver));
  pending_.back().answer = true;
}

size_t SimEngine::answersOnTheirWay() const {
  return static_cast<size_t>(std::count_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.answer; }));
}

void SimEngine::runLater(int64_t afterMs, std::function<void()> call) {
  pending_.push_back(Pending{platform::clock().monotonic() + millis(std::max<int64_t>(afterMs, 0)), ++sequence_,
                             nullptr, std::move(call), logging::CurrentLogAccount()});
}

void SimEngine::IdleProcess() {
  ++idleTicks_;
  const platform::Duration now = platform::clock().monotonic();
  if (!started_) {
    started_ = true;
    startedAt_ = now;
    if (!scenario_.localAddress.empty() && !addressReported_) {
      addressReported_ = true;
      const std::string address = scenario_.localAddress;
      schedule(0, [address](IMXPTAppSink& sink) { sink.NotifyLocalAddressChanged("", address); });
    }
  }
  runScriptedEvents(now - startedAt_);
  retryAutomaticSignInAfterOutage();
  for (int delivered = 0; delivered < kMaxDeliveriesPerTick; ++delivered) {
    // Callbacks into the application sink wait while the room has none set; other work goes on.
    auto due = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (!it->call && !sink_) continue;
      if (due == pending_.end() || std::tie(it->due, it->sequence) < std::tie(due->due, due->sequence)) due = it;
    }
    if (due == pending_.end() || due->due > now) break;
    Pending next = std::move(*due);
    pending_.erase(due);
    // The room may call back into the engine from inside the callback; the queue is consistent here.
    const logging::ChargeScope charge(std::move(next.account));
    if (next.call) {
      next.call();
    } else {
      next.deliver(*sink_);
    }
  }
}

void SimEngine::runScriptedEvents(platform::Duration sinceStart) {
  while (nextScripted_ < scripted_.size() && millis(scripted_[nextScripted_].atMs) <= sinceStart) {
    applyScriptedEvent(scripted_[nextScripted_]);
    ++nextScripted_;
  }
}

void SimEngine::applyScriptedEvent(const ScenarioEvent& event) {
  LOG_INFO_LINE << "[SimEngine] scripted event " << event.type << " at " << event.atMs << " ms";
  if (event.type == "invitation") {
    InvitationItem item;
    item.Init(event.from.empty() ? "caller@xmpp.example.com" : event.from, scenario_.userId,
              event.meetingId.empty() ? "sim-meeting-" + std::to_string(event.meetingNumber) : event.meetingId,
              event.password, "", 0, event.meetingNumber, "", "", event.fromName.empty() ? event.from : event.fromName,
              0, 0, "", Kit::Time::Now());
    invitations_.push_back(item);
    schedule(0, [item](IMXPTAppSink& sink) mutable { sink.SinkIMEvent(9, 0, &item); });
  } else if (event.type == "settingsChange") {
    if (event.roomName) scenario_.roomName = *event.roomName;
    // The room's token lives in the account's user options: the profile gives the new one (or none).
    if (event.controllerToken) scenario_.roomToken = *event.controllerToken;
    if (event.roomOptions) scenario_.roomOptions = *event.roomOptions;
    if (event.accountOptionsB) scenario_.accountOptionsB = *event.accountOptionsB;
    if (event.roomPasscode) scenario_.passcode = *event.roomPasscode;
    changeWebSettings(event.webSettings);
  } else if (event.type == "appEvent") {
    const int32_t code = event.code;
    const int32_t result = event.result;
    schedule(0, [this, code, result](IMXPTAppSink& sink) {
      if (code == kEventWebinarRoleChange && webinarRoleFollower_) webinarRoleFollower_(result);
      sink.SinkAppEvent(code, result);
    });
  } else if (event.type == "ipcEvent") {
    const auto code = static_cast<PT_IPC_EVENT>(event.code);
    const int32_t result = event.result;
    schedule(0, [code, result](IMXPTAppSink& sink) { sink.SinkIPCEvent(code, result, nullptr); });
  } else if (event.type == "meetingListChanged") {
    meetingHelper_->listUpcoming(event.result);
  } else if (event.type == "localAddress") {
    const std::string address = event.text;
    const std::string previous = scenario_.localAddress;
    scenario_.localAddress = address;
    schedule(0, [previous, address](IMXPTAppSink& sink) { sink.NotifyLocalAddressChanged(previous, address); });
    // The signed-in room's endpoint moves with the machine: the web tells it where it sees it now.
    if (record_.signedIn && controllerPort_ && !address.empty()) answerControllerEndpoint(*controllerPort_);
  } else if (event.type == "signOut") {
    // The service ends the session by itself: its sign-out reports 1, where one the room asked for
    // reports 0 (the room's shell then signs out as the room's own sign-out would have).
    signOut(1);
  } else if (event.type == "signInTokenRevoked") {
    // The service no longer takes the token the engine keeps for signing in again: the engine drops
    // it, and the room finds out when it next needs it.
    LOG_INFO_LINE << "[SimEngine] the service revoked the stored sign-in token";
    record_.storedToken = Kit::CSensitiveString();
    savedPartner_.reset();
  } else if (event.type == "systemSleep") {
    // Whoever owns the process clock lets the time pass; without one the event only logs.
    LOG_INFO_LINE << "[SimEngine] the computer slept for " << event.seconds << " s";
    if (systemSleepFollower_) systemSleepFollower_(std::chrono::seconds(event.seconds));
  } else if (event.type == "timePasses") {
    LOG_INFO_LINE << "[SimEngine] " << event.seconds << " s pass at once";
    if (timePassesFollower_) timePassesFollower_(std::chrono::seconds(event.seconds));
  } else if (event.type == "displayAdded" || event.type == "displayRemoved") {
    // A television plugged in or out: the displays are not the engine's, whoever owns them acts.
    // An added display is told by its size, a removed one by its number.
    if (event.type == "displayAdded") {
      LOG_INFO_LINE << "[SimEngine] displayAdded " << event.displaySize;
    } else {
      LOG_INFO_LINE << "[SimEngine] displayRemoved number " << event.displayNumber;
    }
    if (displayPlugFollower_) {
      displayPlugFollower_({event.type == "displayAdded", event.displaySize, event.displayNumber, event.type});
    }
  } else if (event.type == "displayMoved" || event.type == "displayMode" || event.type == "displayMain") {
    // A person rearranges the displays in the system's settings: nothing of the engine's either.
    LOG_INFO_LINE << "[SimEngine] " << event.type << " number " << event.displayNumber;
    if (displayPlugFollower_) {
      displayPlugFollower_(
          {false, event.displaySize, event.displayNumber, event.type, event.toLeftOf, event.toRightOf});
    }
  } else if (event.type == "hostNotice" || event.type == "shareReceiver" || event.type == "sharingCode") {
    // The host application's own notices, what a device does at the host's screen-share receiver,
    // and the sharing code the service hands the host's receiver: the host stand-in acts on them.
    if (event.type == "sharingCode") {
      LOG_INFO_LINE << "[SimEngine] the room's sharing code renewed";
    } else {
      LOG_INFO_LINE << "[SimEngine] " << (event.type == "hostNotice" ? "host notice " : "share receiver ")
                    << (event.type == "hostNotice" ? event.notice : event.receiverAction);
    }
    if (hostNoticeFollower_) hostNoticeFollower_(event);
  } else if (event.type == "hostBusMessage" || event.type == "hostUiCall") {
    // The host application calls the room module itself: the host stand-in does.
    LOG_INFO_LINE << "[SimEngine] " << event.type;
    if (hostModuleFollower_) hostModuleFollower_(event);
  } else if (event.type == "personIdle" || event.type == "personBack" || event.type == "networkDown" ||
             event.type == "networkUp" || event.type == "clockSet" || event.type == "timeZoneChanged") {
    // The person at the room left it idle or came back, the way out to the internet went or came
    // back, the machine's clock was set or its time zone changed: whoever plays the machine's desktop
    // acts.
    LOG_INFO_LINE << "[SimEngine] desktop " << event.type;
    if (desktopFollower_) desktopFollower_(event);
  } else if (event.type == "pointer" || event.type == "keys" || event.type == "menu") {
    // A person at the room's displays: whoever stands in for the window system delivers it.
    if (personInputFollower_) personInputFollower_(event);
  } else if (event.type == "roomList") {
    // The service offers the account's rooms to choose from while the room signs in.
    std::vector<MX_webservice::IMXUserProfile::RoomInfo> rooms;
    for (const auto& room : event.rooms) rooms.push_back({room.name, room.email, room.displayName});
    offeredRooms_ = event.rooms;
    schedule(0, [rooms](IMXPTAppSink& sink) { sink.ViroDizazare_OnGetRoomList(&rooms); });
  } else if (event.type == "calendarSwitch") {
    // The account now reaches another calendar (or none): the engine reports application event 62
    // with 1, and what it lists from now on is the new calendar's.
    scenario_.googleCalendar = event.text == "google";
    scenario_.outlookCalendar = event.text == "exchange";
    schedule(0, [](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventCalendarAccountSwitched, 1); });
  } else if (event.type == "newVersion") {
    // The portal announces a newer version of the room software and where its package lies.
    NewVersionInfo_s info;
    info.version = event.version;
    info.releaseNote = event.releaseNote;
    info.downloadUrl = event.packageURL;
    schedule(0, [info](IMXPTAppSink& sink) { sink.OnNewVersionFound(info); });
  } else if (event.type == "releaseNote") {
    // An older service announces the version through its release-note callback, without the package.
    const std::string version = event.version;
    const std::string note = event.releaseNote;
    schedule(0, [version, note](IMXPTAppSink& sink) { sink.NotifyReleaseNoteForLatestVersion(version, note); });
  } else if (event.type == "portalCommand" && event.portalRequest) {
    // The meeting service passes a portal command on as the portal sent it.
    const auto request = event.portalRequest;
    const std::string text = event.portalText;
    schedule(0, [request, text](IMXPTAppSink& sink) { sink.ViroDizazare_NotifyEvent(text, *request); });
  } else if (event.type == "portalSettings" && event.portalAmendment) {
    const auto amendment = event.portalAmendment;
    const std::string text = event.portalText;
    // The service keeps the account's web options as amended before it tells the room, so a room that
    // reads an option back after the notice reads the new value (operation 1 withdraws an option).
    if (amendment->has_userProfile) {
      for (const auto& item : amendment->options) {
        if (!item.has_key || item.key.empty()) continue;
        if ((item.has_operation && item.operation == 1) || !item.has_value) {
          scenario_.webSettings.erase(item.key);
        } else {
          scenario_.webSettings[item.key] = item.value;
        }
      }
      // So are the operation hours: the profile read after a later settings change has the amended ones.
      if (const ::OperationTime_s& hours = amendment->operationTime; hours.present) {
        scenario_.operationTime = ScenarioOperationTime{hours.start, hours.end, hours.options, hours.days};
        userProfile_->takeOperationTime(scenario_);
        LOG_INFO_LINE << "[SimEngine] the service keeps the portal's operation hours " << hours.start << " to "
                      << hours.end;
      }
    }
    schedule(0, [amendment, text](IMXPTAppSink& sink) { sink.ViroDizazare_NotifyEvent(text, *amendment); });
  } else if (event.type == "portalPhoneSettings" && event.portalIntegration && event.portalPbx) {
    const auto integration = event.portalIntegration;
    const auto pbx = event.portalPbx;
    const std::string text = event.portalText;
    // An account is given when it names anything to register with.
    auto named = [](const MX_webservice::SipPhoneIntegration_s& a) {
      return !a.userName.empty() || !a.authName.empty() || !a.proxy.empty() || !a.regServerAddress.empty();
    };
    portalPhone_ = PhoneOptions{named(*integration), named(pbx->sip)};
    // The portal's phone integration is the account's web SIP account from now on, and its cloud line
    // the line the service holds.
    userProfile_->takePhoneIntegration(*integration);
    sip_->takeCloudLine(*pbx, portalPhone_->cloudPbx);
    schedule(0,
             [integration, pbx, text](IMXPTAppSink& sink) { sink.ViroDizazare_NotifyEvent(text, *integration, *pbx); });
  } else if (event.type == "backgroundPicture") {
    scenario_.backgroundImagePath = event.text;
    const std::string path = event.text;
    schedule(0, [path](IMXPTAppSink& sink) { sink.ViroDizazare_OnBGPictureUpdated(path); });
  } else if (event.type == "cameraAdded") {
    video_->addCamera(event.deviceId, event.deviceName, event.captureCard);
  } else if (event.type == "cameraRemoved") {
    video_->removeCamera(event.deviceId);
  } else if (event.type == "microphoneAdded" || event.type == "speakerAdded") {
    ScenarioAudioDevice device;
    device.id = event.deviceId;
    device.name = event.deviceName;
    device.bluetooth = event.bluetooth;
    device.display = event.display;
    if (event.type == "microphoneAdded") {
      audio_->addMicrophone(device);
    } else {
      audio_->addSpeaker(device);
    }
  } else if (event.type == "microphoneRemoved") {
    audio_->removeMicrophone(event.deviceId);
  } else if (event.type == "speakerRemoved") {
    audio_->removeSpeaker(event.deviceId);
  } else if (event.type == "deviceFault") {
    if (event.deviceKind == "camera") {
      video_->failSelected();
    } else {
      audio_->failSelected(event.deviceKind == "microphone" ? IKitAudioAPI::kMicrophone : IKitAudioAPI::kSpeaker);
    }
  } else if (event.type == "deviceNoCallback") {
    if (event.deviceKind == "camera") {
      video_->reportCallbacks(!event.recovered);
    } else {
      audio_->reportCallbacks(event.deviceKind == "microphone" ? IKitAudioAPI::kMicrophone : IKitAudioAPI::kSpeaker,
                              !event.recovered);
    }
  } else if (event.type == "deviceStatus") {
    audio_->reportStatus(event.code, static_cast<int32_t>(event.value));
  } else if (event.type == "speakerVolumeChanged") {
    audio_->changeSpeakerVolumeFromDevice(static_cast<float>(event.value));
  } else if (event.type == "audioTimestampIssue") {
    audio_->reportTimestampIssue(event.deviceKind == "microphone" ? IKitAudioAPI::kMicrophone : IKitAudioAPI::kSpeaker);
  } else if (event.type == "sipIncomingCall") {
    sip_->incomingCallWhenRegistered(event.from, event.fromName, event.callWaiting, event.nameWithheld);
  } else if (event.type == "sipLineReport") {
    sip_->reportByItself(event);
  } else if (event.type == "sipHangUp") {
    if (!sip_->farEndHangsUp(event.hangUpReason)) {
      LOG_INFO_LINE << "[SimEngine] no established SIP call for the far end to hang up";
    }
  } else if (event.type == "sipTransfer") {
    sip_->transferWhenInCall(event.to);
  } else if (event.type == "sipNewTransfer") {
    sip_->farEndNewTransfer(event.to, event.fromName);
  } else if (event.type == "sipLineCall") {
    sip_->sharedLineCall(event);
  } else if (event.type == "sipLineRequest") {
    sip_->hostLineRequest(event);
  } else if (event.type == "presence") {
    // The service tells the room's application of the contact's new presence too (messaging event 0).
    if (messenger_->changePresence(event.from, event.presence.value_or(0), event.presenceStatus) &&
        messenger_->connected() && !event.from.empty()) {
      if (SimBuddyItem* buddy = buddyHelper_->findByJid(event.from)) {
        buddy->setOnline(event.presence.value_or(0) != 0);
        schedule(0, [buddy](IMXPTAppSink& sink) {
          sink.SinkIMEvent(kIMEventBuddyPresence, 0, static_cast<IMVXBuddyItem*>(buddy));
        });
      }
    }
  } else if (event.type == "contactInvitation") {
    // A contact calls the room through the messenger; accepting it joins its meeting.
    const SimDovaBuddy* caller = messenger_->findBuddy(event.from);
    InvitationItem item;
    item.Init(event.from, messenger_->myJid(),
              event.meetingId.empty() ? "sim-meeting-" + std::to_string(event.meetingNumber) : event.meetingId,
              event.password, "", 0, event.meetingNumber, "", "",
              !event.fromName.empty() ? event.fromName
              : caller                ? caller->screenName
                                      : event.from,
              0, 0, "", Kit::Time::Now());
    if (messenger_->deliverCall(item)) {
      invitations_.push_back(item);
    } else {
      LOG_INFO_LINE << "[SimEngine] the messenger is offline: the call from " << event.from << " is dropped";
    }
  } else if (event.type == "contactCallCancelled") {
    // Only a withdrawn call (action 54) ends the invitation; the service's other call actions leave it.
    const std::string from = event.from;
    if (event.callAction == ScenarioEvent::kCallWithdrawn) {
      std::erase_if(invitations_, [&](const InvitationItem& i) {
        return i.senderJid == from && i.meetingNumber == event.meetingNumber;
      });
    }
    if (!messenger_->callAction(event.from, event.fromName, event.meetingNumber, event.callAction)) {
      LOG_INFO_LINE << "[SimEngine] the messenger is offline: the call action from " << event.from << " is dropped";
    }
  } else if (event.type == "messengerKickOut") {
    messenger_->kickOut(event.forced);
  } else if (event.type == "messengerDisconnect") {
    messenger_->disconnect(event.code != 0 ? event.code : SimMessenger::kDisconnected);
  } else if (event.type == "messengerReconnect") {
    messenger_->reconnect();
  } else if (event.type == "hidPlugged" || event.type == "hidInput" || event.type == "hidUnplugged") {
    // The devices are the machine's, not the engine's: whoever stands in for them acts.
    if (hidFollower_) {
      hidFollower_(event);
    } else {
      LOG_INFO_LINE << "[SimEngine] no one stands in for the USB devices: " << event.type << " dropped";
    }
  } else if (event.type == "cecServiceStopped") {
    cec_->stopByItself(event.willRestart, event.restartAfterMs);
  } else if (event.type == "cecTelevisions") {
    cec_->setTelevisionCount(event.cecTelevisions);
  } else if (event.type == "presenceExpiry") {
    messenger_->expirePresence(event.jids, event.code);
  } else if (event.type == "instantMessage") {
    receiveInstantMessage(event.from, event.text);
  } else if (event.type == "webJoin") {
    if (!requestWebJoin(event.meetingNumber)) {
      LOG_INFO_LINE << "[SimEngine] no meeting " << event.meetingNumber << " on the list for the web's join link";
    }
  } else if (event.type == "webStart") {
    if (event.needsUpdate) {
      requestWebStartUpdate();
    } else {
      requestWebStart(event.meetingNumber, event.launchNeedsUpdate);
    }
  } else if (event.type == "claimHost") {
    requestClaimHost(event.loginType);
  } else if (event.type == "proxyCredentials") {
    requestProxyCredentials(event.proxyHost, static_cast<uint32_t>(event.proxyPort), event.description);
  } else if (event.type == "recordingConversion") {
    // The room splits the list at ";" and decodes each path, so each goes percent-encoded.
    // Empty paths go as they are: ["", ""] is ";", two empty pieces.
    std::string paths;
    for (size_t i = 0; i < event.paths.size(); ++i) paths += (i == 0 ? "" : ";") + percentEncodedPath(event.paths[i]);
    requestRecordingConversion(paths, event.fileId);
  } else if (event.type == "conferenceInvite") {
    if (!requestConferenceInvite()) {
      LOG_INFO_LINE << "[SimEngine] no meeting in progress to invite into";
    }
  } else if (event.type == "contactGroupChange") {
    if (!messenger_->changeGroups(event.groupAction, event.group, event.deviceName, event.jids)) {
      LOG_INFO_LINE << "[SimEngine] the contact groups' change " << event.groupAction << " was not made";
    }
  } else if (event.type == "certificateUntrusted") {
    auto failure = std::make_shared<MX_webservice::VerifyCertEvent>();
    failure->host = event.proxyHost;
    failure->reason = event.description;
    schedule(0, [failure](IMXPTAppSink& sink) { sink.VTLS_NotifyCertItemVerifyFailed(*failure); });
  } else if (event.type == "signageTokenRefreshFailed") {
    const int32_t code = event.code;
    schedule(0, [code](IMXPTAppSink& sink) { sink.NotifyJAKRefreshFailed(code); });
  } else if (event.type == "contactTyping") {
    // The contact's typing state reaches the messenger and the room's application (messaging event 5).
    if (!messenger_->connected() || !messenger_->findBuddy(event.from)) {
      LOG_INFO_LINE << "[SimEngine] no typing state delivered: the messenger is offline or the contact unknown";
    } else {
      auto state = std::make_shared<PTIMInputState_s>();
      state->sender = event.from;
      state->state = event.typing ? 1 : 0;
      messenger_->reportInputState(event.from, state->state);
      schedule(0, [state](IMXPTAppSink& sink) { sink.SinkIMEvent(kIMEventInputState, 0, state.get()); });
    }
  } else if (event.type == "contactChange") {
    changeContact(event);
  } else if (event.type == "subscriptionRequest") {
    if (!messenger_->connected()) {
      LOG_INFO_LINE << "[SimEngine] no subscription request delivered: the messenger is offline";
    } else {
      // The messenger's UI hears the request with its note; the application hears it as an event, read
      // while its report is handled, and that the pending requests' list changed with it.
      messenger_->reportSubscribeRequest(event.from, event.text);
      auto request = std::make_shared<SimSubscription>(event.from, event.fromName);
      schedule(0, [request](IMXPTAppSink& sink) {
        sink.SinkIMEvent(kIMEventSubscriptionRequest, 0, static_cast<IMXIMSubscription*>(request.get()));
        sink.SinkIMEvent(kIMEventSubscriptionUpdate, 0, nullptr);
      });
    }
  } else if (event.type == "messengerReport") {
    messenger_->reportByItself(event);
  } else if (event.type == "myPresence") {
    if (!messenger_->changeOwnPresence(event.presence.value_or(3), event.presenceStatus)) {
      LOG_INFO_LINE << "[SimEngine] the messenger is offline: the room's own presence is not changed";
    }
  } else if (event.type == "imEvent") {
    // The application's messaging events that carry a number (a call's, in the pointer's bits).
    if (!messenger_->connected()) {
      LOG_INFO_LINE << "[SimEngine] the messenger is offline: messaging event " << event.code << " dropped";
    } else {
      const PT_IM_EVENT code = event.code;
      const auto value = static_cast<uintptr_t>(event.value);
      schedule(0, [code, value](IMXPTAppSink& sink) { sink.SinkIMEvent(code, 0, reinterpret_cast<void*>(value)); });
    }
  } else if (event.type == "favoritesChange") {
    const bool add = event.contactAction == "add";
    std::string jid;
    if (!favoriteMgr_->serviceChangesFavorite(add, event.from, jid)) {
      LOG_INFO_LINE << "[SimEngine] the favourites are not changed: signed out, " << event.from
                    << " unknown, or already " << (add ? "a favourite" : "none");
    } else {
      LOG_INFO_LINE << "[SimEngine] the service " << (add ? "adds " : "removes ") << event.from
                    << (add ? " to" : " from") << " the favourites";
      // The contact's mark in the messenger's favourites group follows.
      if (!jid.empty()) {
        if (add) {
          messenger_->AddBuddy(jid, "", "Favorites", {});
        } else {
          messenger_->RemoveBuddyFromGroup(jid, "Favorites");
        }
      }
    }
  } else if (event.type == "portalDataItem") {
    if (!event.dataItemAvailable) {
      LOG_INFO_LINE << "[SimEngine] the portal's data item " << event.item
                    << " changed, but the service cannot give it";
      dataSync().setAvailable(false);
      dataSync().reportChange(0, {event.item});
      return;
    }
    LOG_INFO_LINE << "[SimEngine] the portal's data item " << event.item << " changed";
    dataSync().setAvailable(true);
    dataSync().setItem(event.item, event.values);
  }
}

// The service changes one of the account's contacts by itself (another of the account's clients or the
// directory did): the room's application hears the change with the contact's item. The item is looked
// up again when the report goes, so a sign-out in between leaves nothing dangling.
void SimEngine::changeContact(const ScenarioEvent& event) {
  if (!messenger_->connected()) {
    LOG_INFO_LINE << "[SimEngine] the contact change " << event.contactAction
                  << " was not made: the messenger is offline";
    return;
  }
  const std::string jid = event.from;
  PT_IM_EVENT code = kIMEventBuddyUpdated;
  if (event.contactAction == "add") {
    ScenarioContact contact;
    contact.jid = jid;
    contact.userId = jid.substr(0, jid.find('@'));
    contact.picURL = event.picURL;
    SimBuddyItem* added = buddyHelper_->add(contact);
    if (!added) {
      LOG_INFO_LINE << "[SimEngine] the contact to add is listed already";
      return;
    }
    added->setName(event.deviceName);
    code = kIMEventBuddyAdded;
    // The messenger lists the new contact too.
    contact.firstName = event.deviceName;
    messenger_->serviceAddsContact(contact);
  } else if (event.contactAction == "remove") {
    if (!buddyHelper_->remove(jid)) {
      LOG_INFO_LINE << "[SimEngine] the contact to remove is not listed";
      return;
    }
    code = kIMEventBuddyRemoved;
    // The messenger drops it as well: it is on none of its lists from now on.
    messenger_->serviceRemovesContact(jid);
  } else {
    SimBuddyItem* buddy = buddyHelper_->findByJid(jid);
    if (!buddy) {
      LOG_INFO_LINE << "[SimEngine] the contact to change (" << event.contactAction << ") is not listed";
      return;
    }
    if (event.contactAction == "rename") {
      buddy->setName(event.deviceName);
      code = kIMEventBuddyRenamed;
    } else if (event.contactAction == "picture") {
      buddy->setPicture(event.picURL);
      code = kIMEventBuddyPicture;
      // The messenger's contact takes the new picture too: the room's calls and lists read it there.
      messenger_->serviceUpdatesContact(jid, "", event.picURL);
    } else {
      if (!event.deviceName.empty()) buddy->setName(event.deviceName);
      if (!event.picURL.empty()) buddy->setPicture(event.picURL);
      messenger_->serviceUpdatesContact(jid, event.deviceName, event.picURL);
    }
  }
  const bool removed = code == kIMEventBuddyRemoved;
  SimBuddyHelper* helper = buddyHelper_.get();
  schedule(0, [helper, jid, code, removed](IMXPTAppSink& sink) {
    SimBuddyItem* buddy = removed ? helper->findRemoved(jid) : helper->findByJid(jid);
    if (buddy) sink.SinkIMEvent(code, 0, static_cast<IMVXBuddyItem*>(buddy));
  });
}

void SimEngine::changeOptions(uint64_t roomOptions, uint64_t accountOptionsA, uint64_t accountOptionsB) {
  scenario_.roomOptions = roomOptions;
  scenario_.accountOptionsA = accountOptionsA;
  scenario_.accountOptionsB = accountOptionsB;
  changeWebSettings({});
}

void SimEngine::changeWebSettings(const std::map<std::string, std::string>& settings) {
  for (const auto& [key, value] : settings) scenario_.webSettings[key] = value;
  userProfile_->reset();
  schedule(0, [](IMXPTAppSink& sink) {
    sink.DovaPrensece_OnUserOptionUpated();
    sink.SinkAppEvent(kEventSettingChanged, 0);
  });
}

// --- Sign-in ---

bool SimEngine::inOutage() const {
  // Before its first idle tick the engine is at the start of its time: an outage from 0 s already runs.
  const int64_t ms =
      started_
          ? std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().monotonic() - startedAt_).count()
          : 0;
  for (const auto& outage : scenario_.outages) {
    if (ms >= outage.fromMs && ms < outage.toMs) return true;
  }
  return false;
}

bool SimEngine::PingWeb() {
  // Reaching the web service tells the engine the machine's address, which it reports once.
  if (!addressReported_) {
    addressReported_ = true;
    if (scenario_.localAddress.empty()) scenario_.localAddress = "127.0.0.1";
    const std::string address = scenario_.localAddress;
    schedule(0, [address](IMXPTAppSink& sink) { sink.NotifyLocalAddressChanged("", address); });
  }
  return true;
}

int32_t SimEngine::beginSignIn(int32_t loginType, bool credentialsOk, int32_t failure, bool rememberToken) {
  if (inOutage()) {
    credentialsOk = false;
    failure = kNetworkFailure;
  } else if (nextSignInFailure_ < scenario_.signInFailures.size()) {
    const ScenarioSignInFailure& scripted = scenario_.signInFailures[nextSignInFailure_++];
    credentialsOk = false;
    failure = scripted.result;
    setPartnerError(scripted.errorKind, scripted.errorCode);
    LOG_INFO_LINE << "[SimEngine] the service refuses the sign-in with " << failure;
    if (automaticSignIn_ && scripted.retryAfterSeconds) {
      runLater(*scripted.retryAfterSeconds * 1000, [this] {
        if (record_.signedIn || record_.signingIn || !NeedDoAutoLogin()) return;
        LOG_INFO_LINE << "[SimEngine] the automatic sign-in tries again";
        beginStoredTokenSignIn(kWrongCredentials);
      });
    }
  }
  ++record_.signInAttempts;
  record_.signingIn = true;
  const uint64_t attempt = ++signInGeneration_;
  // The partner account of a sign-in with credentials, kept with the token when it is remembered.
  std::optional<tagZeduzadLoginParam> partner = std::exchange(pendingPartner_, std::nullopt);
  answer(scenario_.signInMs, [this, loginType, credentialsOk, failure, rememberToken, attempt,
                                partner = std::move(partner)](IMXPTAppSink& sink) {
    if (attempt != signInGeneration_) return;  // a later attempt or a sign-out replaced it
    record_.signingIn = false;
    if (!credentialsOk) {
      sink.SinkAppEvent(kEventSignedIn, failure);
      return;
    }
    record_.signedIn = true;
    record_.loginType = loginType;
    if (rememberToken) {
      record_.storedToken = scenario_.token;
      record_.storedLoginType = loginType;
      if (partner) savedPartner_ = partner;
      // A sign-in of the account's own kind keeps the account's name beside its token, as an e-mail
      // sign-in that is remembered does.
      if (loginType == kOwnAccountLogin && savedUserName_.empty()) savedUserName_ = scenario_.email;
    }
    messenger_->signedIn();
    sink.SinkAppEvent(kEventSignedIn, 0);
    // The account's sign-in has finished: the application-level windows set themselves up for it.
    sink.SinkAppEvent(kEventLoginFinished, 0);
    sink.SinkAppEvent(kEventMyInfoReady, 0);
    sink.DovaPrensece_OnUserOptionUpated();
    // The service lists the account's calendar, and its past meetings, by itself once the room is signed in.
    calendar_->listBySelf();
    meetingHelper_->listHistoryBySelf();
  });
  return 0;
}

int32_t SimEngine::beginStoredTokenSignIn(int32_t failure) {
  // The automatic sign-in is the engine's own: one that the outage made fail is taken up again below,
  // also when it signed a standing session in again (the room keeps that session meanwhile).
  if (inOutage() && NeedDoAutoLogin()) {
    retryAfterOutage_ = true;
    retryWhileSignedIn_ = record_.signedIn;
  }
  const bool ok = !record_.storedToken.empty() && record_.storedToken == Kit::CSensitiveString(scenario_.token);
  automaticSignIn_ = NeedDoAutoLogin();
  const int32_t started = beginSignIn(record_.storedLoginType, ok, failure, false);
  automaticSignIn_ = false;
  return started;
}

void SimEngine::retryAutomaticSignInAfterOutage() {
  if (!retryAfterOutage_ || inOutage()) return;
  retryAfterOutage_ = false;
  // Signed in or signing in meanwhile (the room tried again itself), or signed out: nothing to take up.
  if ((record_.signedIn && !retryWhileSignedIn_) || record_.signingIn || !NeedDoAutoLogin()) return;
  LOG_INFO_LINE << "[SimEngine] the service answers again: the automatic sign-in tries again";
  beginStoredTokenSignIn(kWrongCredentials);
}

int32_t SimEngine::LoginWithLocalToken() { return beginStoredTokenSignIn(kWrongCredentials); }

int32_t SimEngine::LoginWithToken(const Kit::CSensitiveString& token, const Kit::CString&, int32_t loginType) {
  const bool ok = !token.empty() && (token == Kit::CSensitiveString(scenario_.token) ||
                                     (loginType == 2 && !scenario_.googleRefreshToken.empty() &&
                                      token == Kit::CSensitiveString(scenario_.googleRefreshToken)));
  return beginSignIn(loginType, ok, kWrongCredentials, true);
}

int32_t SimEngine::LoginWithEmail(const Kit::CString& email, const Kit::CSensitiveString& password, bool remember) {
  const bool ok = email == scenario_.email && password == Kit::CSensitiveString(scenario_.password);
  if (ok && remember) {
    savedUserName_ = email;
    savedPassword_ = password;
  }
  return beginSignIn(kOwnAccountLogin, ok, kWrongCredentials, remember);
}

int32_t SimEngine::LoginFacebookWithLocalToken(int32_t, int32_t) {
  // The Facebook sign-in the engine keeps for the account, if the account has one.
  return beginSignIn(kFacebookLogin, !scenario_.facebookToken.empty(), kNotConfigured, false);
}

int32_t SimEngine::LoginFacebookWithUserIDAndToken(const std::string&, const Kit::CSensitiveString& token, int32_t,
                                                   int32_t) {
  const bool ok = !scenario_.facebookToken.empty() && token == Kit::CSensitiveString(scenario_.facebookToken);
  return beginSignIn(kFacebookLogin, ok, scenario_.facebookToken.empty() ? kNotConfigured : kWrongCredentials, false);
}

int32_t SimEngine::LoginWithSSOToken(const Kit::CSensitiveString& token) {
  const bool ok = !scenario_.ssoToken.empty() && token == Kit::CSensitiveString(scenario_.ssoToken);
  return beginSignIn(101, ok, scenario_.ssoToken.empty() ? kNotConfigured : kWrongCredentials, false);
}

int32_t SimEngine::LoginSSOWithLocalToken() { return beginSignIn(101, false, kNotConfigured, false); }

int32_t SimEngine::RetryLogin() { return LoginWithLocalToken(); }

bool SimEngine::Logout(int32_t, int32_t) { return signOut(0); }

bool SimEngine::signOut(int32_t result) {
  if (!record_.signedIn && !record_.signingIn) return false;
  if (record_.callStatus != 0) leaveMeeting();
  record_.signedIn = false;
  record_.signingIn = false;
  controllerPort_.reset();
  retryAfterOutage_ = false;
  ++signInGeneration_;  // a sign-in in progress ends here
  messenger_->signedOut();
  schedule(0, [result](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventSignedOut, result); });
  return true;
}

void SimEngine::GetSavedLoginInfo(Kit::CSensitiveString& password, Kit::CString& userName) {
  password = savedPassword_;
  userName = savedUserName_;
}

int32_t SimEngine::LoginGoogleWithLocalToken(int32_t, int32_t) {
  // Without a Google token kept there is nothing to sign in with: nothing starts.
  if (scenario_.googleRefreshToken.empty()) return kNotConfigured;
  return beginSignIn(2, true, kNotConfigured, false);
}

int32_t SimEngine::LoginGoogleWithAuthCode(const std::string& code, bool) {
  return beginSignIn(2, !code.empty() && !scenario_.googleRefreshToken.empty(), kNotConfigured, false);
}

int32_t SimEngine::LoginGoogleWithTokenInfo(const GoogleTokenInfo_s& info, int32_t) {
  const Kit::CSensitiveString expected(scenario_.googleRefreshToken);
  const bool ok =
      !scenario_.googleRefreshToken.empty() && (info.refreshToken == expected || info.accessToken == expected);
  return beginSignIn(2, ok, kWrongCredentials, false);
}

// --- The account ---

bool SimEngine::UpgradeToPaidUser() {
  if (!record_.signedIn) return false;
  ++record_.upgradeRequests;
  return true;
}

void SimEngine::RetrieveAccountInfo() {
  ++record_.accountInfoRequests;
  if (record_.signedIn) schedule(0, [](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventMyAccountUpdated, 0); });
}

int32_t SimEngine::GetAlternativeHostCount() {
  return record_.signedIn ? static_cast<int32_t>(scenario_.alternativeHosts.size()) : 0;
}

bool SimEngine::GetAlternativeHostAt(int32_t index, AlternativeHost_s& host) {
  if (index < 0 || index >= GetAlternativeHostCount()) return false;
  const ScenarioAlternativeHost& h = scenario_.alternativeHosts[static_cast<size_t>(index)];
  host.userId = h.id;
  host.firstName = h.firstName;
  host.lastName = h.lastName;
  host.email = h.email;
  return true;
}

bool SimEngine::GetProxyCredentials(const Kit::CString& url, Kit::CString& userName, Kit::CSensitiveString& password) {
  if (url.empty() || scenario_.proxyUserName.empty()) return false;
  userName = scenario_.proxyUserName;
  password = Kit::CSensitiveString(scenario_.proxyPassword);
  return true;
}

bool SimEngine::GetH323Password(Kit::CSensitiveString& password) {
  if (!record_.signedIn || scenario_.telephony.h323Password.empty()) return false;
  password = Kit::CSensitiveString(scenario_.telephony.h323Password);
  return true;
}

Kit::CSensitiveString SimEngine::GetGoogleRefreshToken() {
  return record_.signedIn && record_.loginType == 2 ? Kit::CSensitiveString(scenario_.googleRefreshToken)
                                                    : Kit::CSensitiveString();
}

// --- The Zeduzad partner account ---

int32_t SimEngine::LoginZeduzadWithLocalToken(int32_t) {
  // Without a token kept nothing starts, and the room turns to the credentials it has.
  if (record_.storedToken.empty()) {
    setPartnerError(2);
    return kNotConfigured;
  }
  // The token the engine keeps signs in again with the kind of sign-in that stored it.
  const bool ok = record_.storedToken == Kit::CSensitiveString(scenario_.token);
  setPartnerError(ok ? 0 : 2);
  return beginStoredTokenSignIn(kNotConfigured);
}

int32_t SimEngine::LoginZeduzad(const tagZeduzadLoginParam& param) {
  const Kit::CSensitiveString password(scenario_.partnerPassword);
  bool ok = false;
  if (param.kind == 0) {
    ok = !scenario_.partnerPhone.empty() && param.phoneNumber == scenario_.partnerPhone &&
         param.countryCode == scenario_.partnerCountry && param.password == password;
  } else {
    ok = !scenario_.partnerEmail.empty() && param.email == scenario_.partnerEmail && param.password == password;
  }
  setPartnerError(ok ? 0 : 1);
  // The account the engine keeps beside the token is the one signed in with: its kind and its number
  // or address, never its password.
  tagZeduzadLoginParam kept;
  kept.kind = param.kind;
  if (param.kind == 0) {
    kept.phoneNumber = param.phoneNumber;
    kept.extension = param.extension;
    kept.countryCode = param.countryCode;
  } else {
    kept.email = param.email;
  }
  pendingPartner_ = kept;
  return beginSignIn(98, ok, kWrongCredentials, ok && param.remember != 0);
}

int32_t SimEngine::LoginZeduzadWithAuthCode(const Kit::CString& code, const Kit::CString&) {
  const bool ok = !scenario_.partnerAuthCode.empty() && code == scenario_.partnerAuthCode;
  setPartnerError(ok ? 0 : 2);
  return beginSignIn(98, ok, kWrongCredentials, ok);
}

int32_t SimEngine::GetZeduzadSavedLoginInfo(tagZeduzadLoginParam& param) {
  if (record_.storedToken.empty() || record_.storedLoginType != 98) return 1;
  if (savedPartner_) {
    param = *savedPartner_;
    return 0;
  }
  // A token kept from a sign-in without credentials (a web flow): the scenario's partner account, by
  // its number when it has one, else by its address.
  param.kind = scenario_.partnerPhone.empty() ? 1 : 0;
  param.phoneNumber = scenario_.partnerPhone;
  param.countryCode = scenario_.partnerCountry;
  param.email = scenario_.partnerEmail;
  return 0;
}

void SimEngine::RequestZeduzadCountryInfo(int32_t) {
  // The partner's list gives each country's dial code (without the plus sign); the room names the
  // countries in its own language (some names hold brackets of their own: Myanmar).
  // Without a delay the list is there as soon as it is asked for; with one, only once it arrives.
  auto arrive = [this] {
    zeduzadCountries_.clear();
    for (const auto& [code, dialCode] : scenario_.partnerCountries) zeduzadCountries_.push_back({code, dialCode});
  };
  LOG_INFO_LINE << "[SimEngine] the partner's country list is asked for: " << scenario_.partnerCountries.size()
                << " countries in " << scenario_.partnerCountryInfoMs << " ms";
  if (scenario_.partnerCountryInfoMs == 0) arrive();
  answer(scenario_.partnerCountryInfoMs, [this, arrive](IMXPTAppSink& sink) {
    if (scenario_.partnerCountryInfoMs > 0) arrive();
    sink.SinkAppEvent(kEventCountryInfoReady, 0);
  });
}

const std::vector<ZeduzadCountryInfo_s>* SimEngine::GetZeduzadCountryInfo() {
  return zeduzadCountries_.empty() ? nullptr : &zeduzadCountries_;
}

void SimEngine::GetZeduzadLastLoginError(int32_t& code, Kit::CString& errorCode) {
  code = zeduzadLastError_;
  if (zeduzadLastErrorCode_) {
    errorCode = *zeduzadLastErrorCode_;
  } else {
    errorCode = zeduzadLastError_ ? "ZE" + std::to_string(1000 + zeduzadLastError_) : "";
  }
}

void SimEngine::setPartnerError(int32_t kind, std::optional<std::string> code) {
  zeduzadLastError_ = kind;
  zeduzadLastErrorCode_ = kind ? std::move(code) : std::nullopt;
}

// --- Room setup ---

int32_t SimEngine::QueryPairingCode(const Kit::CString& address, int32_t port, const MX_webservice::JRDeviceInfo_s&,
                                    Kit::CString& requestId) {
  if (address.empty() || port <= 0 || port > 65535) return 0;
  ++record_.pairingQueries;
  requestId = "pair-" + std::to_string(++counter_);
  if (inOutage()) {
    MX_webservice::JRSetup_QueryParingCodeRequest failed;
    failed.requestId = requestId;
    schedule(0, [failed](IMXPTAppSink& sink) { sink.ViroDizazare_OnQueryPairingCode(1, failed); });
    return 1;
  }
  record_.pairingRequestId = requestId;
  record_.pairingCode = scenario_.pairingCode;
  MX_webservice::JRSetup_QueryParingCodeRequest answer;
  answer.requestId = requestId;
  answer.pairingCode = scenario_.pairingCode;
  answer.secondsToLive = scenario_.pairingSecondsToLive;
  if (tokenlessPairingAnswers_ < scenario_.pairingAnswersWithoutToken) {
    // The service answers with the code but lost its token: nobody can pair with it, the portal neither.
    ++tokenlessPairingAnswers_;
    LOG_INFO_LINE << "[SimEngine] the pairing code comes without its token (" << tokenlessPairingAnswers_ << " of "
                  << scenario_.pairingAnswersWithoutToken << ")";
    schedule(0, [answer](IMXPTAppSink& sink) { sink.ViroDizazare_OnQueryPairingCode(0, answer); });
    return 1;
  }
  pairingToken_ =
      scenario_.pairingToken.empty() ? "sim-pairing-token-" + std::to_string(counter_) : scenario_.pairingToken;
  pairingIssued_ = true;
  answer.token = Kit::CSensitiveString(pairingToken_);
  schedule(0, [answer](IMXPTAppSink& sink) { sink.ViroDizazare_OnQueryPairingCode(0, answer); });
  if (scenario_.pairAfterMs) {
    const std::string code = scenario_.pairingCode;
    schedule(*scenario_.pairAfterMs, [this, code](IMXPTAppSink&) { pairWithCode(code); });
  }
  return 1;
}

bool SimEngine::pairWithCode(const std::string& code) {
  if (!pairingIssued_ || code.empty() || code != record_.pairingCode || record_.signedIn) return false;
  pairingIssued_ = false;
  LOG_INFO_LINE << "[SimEngine] the web portal paired the room";
  beginSignIn(100, true, 0, true);
  return true;
}

bool SimEngine::UpdateViroDizazareServerInfo(const Kit::CString& address, int32_t port) {
  if (address.empty() || !record_.signedIn) return false;
  controllerPort_ = port;
  answerControllerEndpoint(port);
  return true;
}

void SimEngine::answerControllerEndpoint(int32_t port) {
  // The web answers with the endpoint it sees: the machine's address on the port the room listens on.
  record_.controllerAddress = "tcp://" +
                              (scenario_.localAddress.empty() ? std::string("127.0.0.1") : scenario_.localAddress) +
                              ":" + std::to_string(port);
  // A failed answer carries neither the endpoint nor the token.
  const uint32_t result = static_cast<uint32_t>(scenario_.serverInfoResult);
  const std::string reported = result == 0 ? record_.controllerAddress : "";
  const Kit::CSensitiveString token(result == 0 ? scenario_.roomToken : "");
  schedule(
      0, [result, reported, token](IMXPTAppSink& sink) { sink.ViroDizazare_OnUpdateAddress(result, reported, token); });
}

// The service answers a room's choice as a sign-in: the computer is signed in as the chosen room, or
// the choice is refused with the room's partner error. Either way the answer comes, so the room never
// waits for good.
bool SimEngine::SelectRoom4ViroDizazare(const Kit::CString& roomEmail, bool cancel) {
  record_.selectedRooms.push_back(cancel ? "(cancel)" : roomEmail);
  if (cancel) return false;
  const auto offered = std::find_if(offeredRooms_.begin(), offeredRooms_.end(),
                                    [&](const ScenarioEvent::Room& room) { return room.email == roomEmail; });
  const ScenarioEvent::Room* room = offered == offeredRooms_.end() ? nullptr : &*offered;
  const bool signIn = room && room->signIn ? *room->signIn : roomEmail == scenario_.resourceEmail;
  if (signIn) {
    if (room && room->email != scenario_.resourceEmail) {
      // From now on this computer is that room: its names and e-mail are the profile's.
      scenario_.roomName = room->name;
      scenario_.roomShortName = room->displayName;
      scenario_.resourceEmail = room->email;
    }
    LOG_INFO_LINE << "[SimEngine] the room chose " << roomEmail << ": signing in as that room";
    setPartnerError(0);
    beginSignIn(101, true, 0, false);
    return true;
  }
  // A room the service did not offer is refused as any other.
  setPartnerError(room ? room->errorKind : 2, room ? room->errorCode : std::nullopt);
  LOG_INFO_LINE << "[SimEngine] the room chose " << roomEmail << ": refused with partner error " << zeduzadLastError_;
  beginSignIn(98, false, kWrongCredentials, false);
  return true;
}

// --- Web-service reports ---

namespace {

// A peer's text as the service's log shows it: quoted, escaped and cut short.
std::string quotedField(const Kit::CString& text, size_t maxBytes = 64) {
  std::string out = "\"";
  // Backslashes are escaped already, so an escaped quote cannot be mistaken for the closing one.
  for (const char c : platform::printableText(text, maxBytes)) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// What one update of room information carries, for the service's log: the parts it fills, lists by
// their length and at most a few people counts, so the line stays short whatever the room sends.
std::string describeRoomInfos(const MX_webservice::JRInfos& infos) {
  std::ostringstream out;
  const char* separator = "";
  const auto part = [&]() -> std::ostringstream& {
    out << separator;
    separator = ", ";
    return out;
  };
  if (infos.has_screenCount) part() << "screens " << infos.screenCount;
  if (infos.has_devices) {
    part() << "devices " << infos.microphones.size() << " microphones, " << infos.speakers.size() << " speakers, "
           << infos.cameras.size() << " cameras";
  }
  if (infos.has_micVolume) part() << "microphone volume " << infos.micVolume;
  if (infos.has_speakerVolume) part() << "speaker volume " << infos.speakerVolume;
  if (infos.has_sip) part() << "SIP settings";
  if (!infos.changedBits.empty()) part() << infos.changedBits.size() << " changed options";
  constexpr size_t kShownCounts = 4;
  for (size_t i = 0; i < infos.peopleCounts.size() && i < kShownCounts; ++i) {
    part() << "meeting " << quotedField(infos.peopleCounts[i].meetingId) << " face count "
           << infos.peopleCounts[i].count;
  }
  if (infos.peopleCounts.size() > kShownCounts) part() << (infos.peopleCounts.size() - kShownCounts) << " more counts";
  if (infos.has_roomProfile) part() << "selected profile " << quotedField(infos.roomProfile);
  const std::string text = out.str();
  return text.empty() ? "other settings" : text;
}

// The room's or an automation controller's device record, for the service's log: who it is, what it
// runs and the machine's main inventory values.
std::string describeDeviceInfo(int32_t kind, const MX_webservice::JRDeviceInfo_s& info) {
  std::ostringstream out;
  out << "kind " << kind;
  const auto text = [&](bool has, const char* name, const Kit::CString& value) {
    if (has) out << ", " << name << " " << quotedField(value);
  };
  text(info.has_deviceID, "device", info.deviceID);
  text(info.has_deviceName, "name", info.deviceName);
  text(info.has_os, "os", info.os);
  text(info.has_osVersion, "os version", info.osVersion);
  text(info.has_appVersion, "app version", info.appVersion);
  text(info.has_appDisplayVersion, "app display version", info.appDisplayVersion);
  if (info.has_appType) out << ", app type " << info.appType;
  text(info.has_device_model, "model", info.device_model);
  text(info.has_cpu_info, "cpu", info.cpu_info);
  if (info.has_cpu_cores) out << ", cores " << info.cpu_cores;
  if (info.has_total_memory_GB) out << ", memory " << info.total_memory_GB << " GB";
  if (info.has_total_disk_GB) out << ", disk " << info.total_disk_GB << " GB";
  if (info.has_used_disk_GB) out << " (" << info.used_disk_GB << " GB used)";
  if (info.has_network_type) out << ", network " << info.network_type;
  text(info.has_serial_number, "serial number", info.serial_number);
  text(info.has_computer_name, "computer name", info.computer_name);
  return out.str();
}

}  // namespace

bool SimEngine::UpdateRoomInfos(const MX_webservice::JRInfos& infos) {
  record_.roomInfos.push_back(infos);
  // What the portal now holds of the room, for a person checking a running room.
  LOG_INFO_LINE << "[SimEngine] the portal received the room's information: " << describeRoomInfos(infos)
                << (record_.signedIn ? "" : " (not signed in: not taken)");
  // Which profile the portal now shows as the room's selected one, for a person checking the room.
  if (infos.has_roomProfile) {
    LOG_INFO_LINE << "[SimEngine] the portal is told the room's selected profile: \"" << infos.roomProfile << "\""
                  << (record_.signedIn ? "" : " (not signed in: not taken)");
  }
  // The service keeps the web options the room changes (field 1 to 3: the account's option words A
  // to C, 4: the room's), so the profile answers them from now on.
  if (record_.signedIn) {
    for (const auto& change : infos.changedBits) {
      uint64_t* word = change.field == 1   ? &scenario_.accountOptionsA
                       : change.field == 2 ? &scenario_.accountOptionsB
                       : change.field == 3 ? &scenario_.accountOptionsC
                       : change.field == 4 ? &scenario_.roomOptions
                                           : nullptr;
      if (!word) continue;
      const auto bits = static_cast<uint64_t>(change.bit);
      *word = change.value ? (*word | bits) : (*word & ~bits);
    }
  }
  schedule(0, [](IMXPTAppSink& sink) { sink.ViroDizazare_OnUpdateInfo(0); });
  return record_.signedIn;
}

void SimEngine::SendDeviceInfo(int32_t kind, const MX_webservice::JRDeviceInfo_s& info) {
  record_.deviceInfos.push_back(info);
  LOG_INFO_LINE << "[SimEngine] the portal received device information: " << describeDeviceInfo(kind, info);
}

bool SimEngine::NotifyWebPrivacyAccepted() {
  ++record_.privacyNoticeReports;
  const int32_t result = privacyNoticeResult_;
  schedule(0, [result](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventPrivacyNoticeResult, result); });
  return true;
}

// Which of the room's check-in release mails a body is, as its wording tells (the room's English
// texts), with the counts it gives: "KEY", "KEY, current_count = 2, total_count = 3" or "KEY,
// total_count = 3"; empty for any other mail. Someone reading the service's log can then tell the
// mail about one released meeting from the one about an occurrence of a series and the one about the
// whole series, which share their titles.
std::string SimEngine::releaseMailBody(const std::string& content) {
  const auto after = [&](const std::string& marker) {
    const size_t at = content.find(marker);
    return at == std::string::npos ? std::string::npos : at + marker.size();
  };
  const auto field = [](const std::string& name, const std::string& value) {
    // A count is a number; anything else is shown cut short.
    return ", " + name + " = " + value.substr(0, 20);
  };
  if (const size_t at = after(" minutes, so the room was released for this occurrence. This was absence ");
      at != std::string::npos) {
    const size_t of = content.find(" of ", at);
    const size_t colon = of == std::string::npos ? std::string::npos : content.find(':', of + 4);
    if (colon != std::string::npos) {
      return "DOVA_ROOM_CHECK_IN_RELEASE_OCCURRENCE_MAIL_BODY" + field("current_count", content.substr(at, of - at)) +
             field("total_count", content.substr(of + 4, colon - of - 4));
    }
  }
  const std::string seriesEnd = " times, so the room was released for the whole series.";
  if (const size_t end = content.find(seriesEnd); end != std::string::npos) {
    size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(content[begin - 1]))) --begin;
    return "DOVA_ROOM_CHECK_IN_RELEASE_RECURRENCE_MAIL_BODY" + field("total_count", content.substr(begin, end - begin));
  }
  if (after(" minutes, so the room was released.") != std::string::npos) return "DOVA_ROOM_CHECK_IN_RELEASE_MAIL_BODY";
  return "";
}

bool SimEngine::SendEmail(const Kit::CString& to, const Kit::CString& toName, const Kit::CString& subject,
                          const Kit::CString& content, const std::vector<Kit::CString>&, Kit::CString& out) {
  out = "mail-" + std::to_string(++counter_);
  if (!record_.signedIn || to.empty()) return false;
  record_.mails.push_back({to, toName, subject, content});
  LOG_INFO_LINE << "[SimEngine] mail to " << to << ", subject = " << subject;
  if (const std::string body = releaseMailBody(content); !body.empty()) {
    LOG_INFO_LINE << "[SimEngine] mail to " << to << ", body = " << body;
  }
  // The service shows the links the body holds (at most a few), as someone reading the mail would
  // follow them; the rest of the body stays in the record.
  constexpr size_t kLinksShown = 4;
  size_t shown = 0;
  for (size_t at = content.find("http"); at != std::string::npos && shown < kLinksShown;
       at = content.find("http", at + 1)) {
    if (content.compare(at, 7, "http://") != 0 && content.compare(at, 8, "https://") != 0) continue;
    const size_t end = content.find_first_of(" \t\r\n\"'<>", at);
    const std::string link =
        content.substr(at, std::min<size_t>(end == std::string::npos ? content.size() - at : end - at, 512));
    LOG_INFO_LINE << "[SimEngine] mail to " << to << ", link = " << link;
    ++shown;
    at = end == std::string::npos ? content.size() : end;
  }
  return true;
}

std::string SimEngine::reportArchiveFolder() {
  const std::string& root = platform::sys::PathResolver::shared().root();
  if (!root.empty()) return root + "/sim-service/reports";
  return platform::homeFolder() + "/.local/state/zeduzad-rooms/sim-service/reports";
}

bool SimEngine::SendReport(const MX_webservice::IMXWebServiceLogAPI::IssueDetails_s& details, Kit::CString& requestId) {
  if (!record_.signedIn) return false;
  // The service takes the attachments as they are now: the room may remove them once sent.
  SimReportStore store(reportArchiveFolder());
  std::string why;
  const auto kept = store.keep(details.attachments, counter_ + 1, &why);
  if (!kept) {
    LOG_WARNING_LINE << "[SimEngine] report refused, its attachments cannot be kept: " << why;
    return false;
  }
  counter_ = kept->number;
  const std::string id = kept->id;
  requestId = id;
  record_.reports.push_back(details.caseId);
  record_.reportSubjects.push_back(details.subject);
  record_.reportFiles.insert(record_.reportFiles.end(), kept->files.begin(), kept->files.end());
  // What the service was told of the report lies beside its volumes, as its support staff see it.
  if (!SimReportStore::keepDetails(
          *kept, {{"subject", details.subject}, {"email", details.email}, {"case", details.caseId}}, &why)) {
    LOG_WARNING_LINE << "[SimEngine] report " << id << ": its details are not kept: " << why;
  }
  LOG_INFO_LINE << "[SimEngine] report " << id << ", case " << details.caseId << ", subject = \"" << details.subject
                << "\", volumes = " << kept->files.size() << ", kept in " << kept->folder;
  schedule(0, [id](IMXPTAppSink& sink) { sink.OnSendReport(id, 0); });
  return true;
}

void SimEngine::SendRemoteControlResponse(const MX_webservice::RemoteControlResponse_s& response) {
  record_.remoteResponses.push_back(response);
}

bool SimEngine::DownloadFromFileServer(Kit::CString& requestId,
                                       const MX_webservice::FS_DownloadFromFileServerParams_s& params) {
  requestId.clear();
  if (params.url.empty() || params.localPath.empty()) return false;
  SimSignageDownloads::Request request;
  request.id = "download-" + std::to_string(++counter_);
  request.url = params.url;
  request.localPath = params.localPath;
  request.addSuffix = params.addSuffix != 0;
  if (params.addJAK != 0 && record_.signedIn) request.jak = Kit::CSensitiveString(scenario_.signageJak);
  request.serviceAddress = scenario_.domain;
  request.caFile = scenario_.serviceCAFile;
  request.maxBytes = scenario_.signageMaxBytes;
  request.bytesPerHour = scenario_.signageBytesPerHour;
  bool hourSpent = false;
  if (const std::string refused = signageDownloads_->start(request, &hourSpent); !refused.empty()) {
    LOG_WARNING_LINE << "[SimEngine] signage download of " << params.url << " refused: " << refused;
    if (!hourSpent) return false;
    // Nothing is wrong with the content: the room hears that the hour is spent, as a download's end
    // of its own kind, and may ask again later.
    requestId = request.id;
    schedule(0, [id = request.id, url = request.url](IMXPTAppSink& sink) {
      sink.OnDownloadDigitalSignage(id, url, "", MX_webservice::kSignageDownloadHourSpent);
    });
    return true;
  }
  requestId = request.id;
  record_.downloads.push_back(requestId);
  LOG_INFO_LINE << "[SimEngine] signage download " << requestId << " of " << params.url;
  return true;
}

void SimEngine::CancelDownloadFromFileServer(const Kit::CString& requestId) {
  signageDownloads_->cancel(requestId);
  std::erase(record_.downloads, requestId);
}

void SimEngine::GetDigitalSignageJak(Kit::CSensitiveString& jak) {
  jak = record_.signedIn ? Kit::CSensitiveString(scenario_.signageJak) : Kit::CSensitiveString();
}

void SimEngine::GetWebJRSettings(const Kit::CString& keys) {
  size_t start = 0;
  while (start <= keys.size()) {
    size_t comma = keys.find(',', start);
    const std::string key = keys.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (key == kRoomProfilesSetting && scenario_.roomProfiles) {
      // The service answers the room profiles as records of their own.
      const auto profiles = scenario_.roomProfiles;
      schedule(0, [profiles, keys](IMXPTAppSink& sink) {
        sink.ViroDizazare_OnGetWebJRSettingsRoomProfile(profiles.get(), keys, 0);
      });
    } else if (!key.empty()) {
      auto it = scenario_.webSettings.find(key);
      const bool found = it != scenario_.webSettings.end();
      const std::string value = found ? it->second : "";
      schedule(0, [key, value, keys, found](IMXPTAppSink& sink) {
        sink.ViroDizazare_OnGetWebJRSettings(key, value, keys, found ? 0 : 404);
      });
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

bool SimEngine::IsSipPhoneEnabled() {
  if (!record_.signedIn) return false;
  if (portalPhone_) return portalPhone_->sipPhone;
  return scenario_.sip.present && !scenario_.sip.cloudPbx;
}

bool SimEngine::IsCloudPBXEnabled() {
  if (!record_.signedIn) return false;
  return portalPhone_ ? portalPhone_->cloudPbx : scenario_.sip.cloudPbx.has_value();
}

int32_t SimEngine::QueryPhoneIntegration() {
  if (!record_.signedIn) return 0;
  schedule(0, [](IMXPTAppSink& sink) { sink.ViroDizazare_OnPhoneIntegrationUpdated(); });
  return 1;
}

// --- Application services ---

int32_t SimEngine::NavWebWithDefaultBrowser(int32_t kind, const Kit::CString& url) {
  const std::string page = url.empty() ? GetURLByType(kind) : url;
  record_.uiCommands.push_back("browser:" + page);
  if (partnerAuthorization_) partnerAuthorization_->onBrowserOpened(url);
  // The engine hands the page to the machine's default browser.
  if (!page.empty()) appkit::Application::shared().openURL(page);
  return 0;
}

Kit::CString SimEngine::GetURLByType(int32_t kind) {
  static const std::map<int32_t, const char*> kPages = {
      {0, "/help"},         {1, "/profile"},     {6, "/signup"},        {7, "/password"},
      {8, "/account/edit"}, {9, "/sso/signout"}, {11, "/contact-admin"}};
  auto it = kPages.find(kind);
  return it == kPages.end() ? Kit::CString() : scenario_.domain + it->second;
}

Kit::CString SimEngine::GetLatestVersionReleaseNote() {
  return scenario_.latestVersion == scenario_.version ? Kit::CString()
                                                      : "Version " + scenario_.latestVersion + " is available.";
}

bool SimEngine::CheckForUpdates(int32_t& state, int32_t, int32_t) {
  const bool newer = scenario_.latestVersion != scenario_.version;
  state = newer ? 1 : 0;
  schedule(0,
           [newer](IMXPTAppSink& sink) { sink.SinkAppEvent(newer ? kEventNewVersionReady : kEventNoNewVersion, 1); });
  return true;
}

bool SimEngine::SendFeedback(const Kit::CString& text, bool, const std::map<Kit::CString, Kit::CString>&) {
  if (text.empty()) return false;
  const int32_t result = scenario_.feedbackResult;
  schedule(0, [result](IMXPTAppSink& sink) { sink.SinkAppEvent(kEventFeedbackSent, result); });
  return true;
}

// --- Health alerts ---

void SimEngine::LogAlertStatus(int32_t key, int32_t value, int32_t appType, const Kit::CString& deviceId) {
  MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem item;
  item.key = key;
  item.intValue = value;
  item.furtherInt = appType;
  item.furtherText = deviceId;
  record_.alerts.push_back(item);
}

void SimEngine::LogAlertStatusText(int32_t key, const Kit::CString& value, int32_t appType,
                                   const Kit::CString& deviceId) {
  MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem item;
  item.key = key;
  item.valueType = 2;
  item.textValue = value;
  item.furtherInt = appType;
  item.furtherText = deviceId;
  record_.alerts.push_back(item);
}

void SimEngine::BatchReportAlerts(const std::vector<MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem>& items) {
  record_.alerts.insert(record_.alerts.end(), items.begin(), items.end());
}

void SimEngine::logUICommand(const char* window, int32_t code) {
  record_.uiCommands.push_back(std::string(window) + ":" + std::to_string(code));
}

void SimEngine::LogSettingDlg(int32_t code, const Kit::CString& text) {
  logUICommand("settingDlg", code);
  record_.settingDialogCommands.emplace_back(code, text);
  // The service's log shows what the settings dialog reported (a person's feedback text): quoted and
  // escaped as its other records of outside text are, so the line reads back whole, and cut short.
  LOG_INFO_LINE << "[SimEngine] the settings dialog reports UI command " << code << ", text " << quotedField(text, 100);
}

}  // namespace engine::sim
