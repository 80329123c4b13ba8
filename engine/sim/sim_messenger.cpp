/*
 * Simulates the messenger service of a room account: it builds contacts and groups from a
 * scenario, runs the connection, and keeps chats and subscriptions in memory. reset() comes first,
 * then signedIn() starts a connection attempt, and many operations are refused until that attempt
 * sets connected_. A request such as send() changes the state at once, and its answer reaches the
 * UI sink through report(), which the engine runs later. buddies_ owns the contacts while groups,
 * sessions and result lists point at them, so a contact is removed through dropBuddy(). The
 * counter connection_ turns callbacks of an abandoned attempt into no-ops.
 */
#include "engine/sim/sim_messenger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/sim/sim_avatar.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_shared.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// The presence tests compare with this value alone, so 1, 2 and 3 all count a contact as present.
constexpr int32_t kOffline = 0;
constexpr int32_t kOnline = 3;
// Group types. buildGroups also uses 0 for its plain teams, and the room type is the one that gets
// an xmppId by default.
constexpr int32_t kCoworkerGroup = 1;
constexpr int32_t kFavoriteGroup = 2;
constexpr int32_t kRoomGroup = 60;
// The first of the messaging events 18 to 20 that report the messenger's sign-in steps.
constexpr int32_t kMessengerSignInConnecting = 18;
// Message types of the simulated chats.
constexpr int32_t kTextMessage = 0;
// The type decides which of the SimMessage getters below answer, so a new type has to be
// considered in each of them.
constexpr int32_t kAudioMessage = 1;
constexpr int32_t kVideoMessage = 2;
constexpr int32_t kPictureMessage = 3;
constexpr int32_t kFileMessage = 4;
// How long after a request its answer comes.
constexpr int64_t kAnswerMs = 100;

// 24 first names and 21 last names give 504 different pairs. generate() takes the sizes from the
// arrays, so names can be added, but that changes which name a generated contact gets.
const char* const kFirstNames[] = {"Ada",   "Ben",   "Chloe", "Dana",  "Eli",  "Farah", "Gus",  "Hana",
                                   "Ivan",  "Jonas", "Kira",  "Luis",  "Mina", "Noor",  "Omar", "Pia",
                                   "Quinn", "Ravi",  "Sofia", "Tomas", "Uma",  "Vera",  "Wen",  "Yara"};
const char* const kLastNames[] = {"Abbott", "Brandt", "Castillo", "Dubois",   "Eriksen",   "Fontaine", "Garcia",
                                  "Hughes", "Ito",    "Jansen",   "Kowalski", "Lindqvist", "Moreau",   "Nakamura",
                                  "Okafor", "Petrov", "Quint",    "Rossi",    "Schmidt",   "Tanaka",   "Usman"};


// Two is the least width, not a limit: 7 gives "07", 12 gives "12" and 123 gives "123". The buffer
// has room for any int.
std::string twoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

}  // namespace

// For another type of message the output stays as the caller left it, so the result must be
// checked before it is used.
bool SimMessage::GetAudioLength(uint64_t& out) {
  if (type != kAudioMessage) return false;
  out = seconds;
  return true;
}

// Audio and video share the field `seconds`; only the type test tells the two getters apart.
bool SimMessage::GetVideoLength(uint64_t& out) {
  if (type != kVideoMessage) return false;
  out = seconds;
  return true;
}

// Answers for pictures as well as files. The name is cut from the stored path, so "/tmp/a.png"
// gives "a.png" even when the file is gone.
bool SimMessage::GetFileInfo(uint64_t& size, Kit::CString& name) {
  if (type != kFileMessage && type != kPictureMessage) return false;
  std::error_code ec;
  // The overload with an error code does not throw. A missing or unreadable file is reported with
  // size 0 rather than as a failure.
  const auto bytes = std::filesystem::file_size(filePath, ec);
  size = ec ? 0 : bytes;
  name = std::filesystem::path(filePath).filename().string();
  return true;
}

// Counted afresh on each call, so there is no separate counter to keep in step when messages are
// read or deleted.
uint32_t SimChatSession::GetUnreadCount() {
  return static_cast<uint32_t>(
      std::count_if(messages.begin(), messages.end(), [](const auto& m) { return m->unread; }));
}

void SimChatSession::CleanUnreadCount() {
  for (auto& m : messages) m->unread = false;
}

// `start` is an index in order of arrival. With 4 messages, start 2 and count 3 give the messages
// at 2 and 3; a start past the end gives an empty list and still true. The pointers belong to the
// session and end with their messages.
bool SimChatSession::FetchMessages(uint32_t start, uint32_t count, std::vector<IDovaMessage*>& out) {
  out.clear();
  for (size_t i = start; i < messages.size() && out.size() < count; ++i) out.push_back(messages[i].get());
  return true;
}

IDovaMessage* SimChatSession::GetMessageByID(const Kit::CString& messageId) {
  for (auto& m : messages) {
    if (m->id == messageId) return m.get();
  }
  return nullptr;
}

// Destroys the message, so pointers obtained earlier from FetchMessages or GetMessageByID become
// invalid.
bool SimChatSession::DeleteMessage(const Kit::CString& messageId) {
  return std::erase_if(messages, [&](const auto& m) { return m->id == messageId; }) > 0;
}

SimMessenger::SimMessenger(SimEngine& engine) : engine_(engine) {}

SimMessenger::~SimMessenger() = default;

// --- Building the account's contacts ---

void SimMessenger::reset(const Scenario& scenario) {
  // The settings are copied first because the steps below, generate() and buildGroups() read
  // config_, not the scenario's own copy.
  config_ = scenario.messenger;
  // The room's own sink stays registered across scenarios, as with a real messenger.
  connected_ = false;
  streamConflict_ = false;
  forceSignout_ = false;
  // Attempts begun under the previous scenario compare this number when their callbacks run, and
  // then do nothing.
  ++connection_;
  avatars_.clear();
  buddies_.clear();
  groups_.clear();
  // The favourites are a group of their own outside groups_: GetBuddyGroupByID finds them, but
  // they have no index in GetBuddyGroupAt.
  favorites_ = SimBuddyGroup{};
  favorites_.id = "favorites";
  favorites_.name = "Favorites";
  favorites_.type = kFavoriteGroup;
  pending_.buddies.clear();
  found_.buddies.clear();
  searched_ = false;
  // A countdown for SubBuddyTempPresenceV2, started again with each scenario.
  failuresLeft_ = config_.tempSubscribeFailures;
  tempSubscriptions_.clear();
  largeGroupRequests_.clear();
  searches_.clear();
  chatGroups_.clear();
  sessions_.clear();
  blocked_.clear();
  held_.clear();

  // The room's own record has to be ready before buildGroups(), since findMember() compares with
  // its id. It is not in buddies_, so contact look-ups do not return it.
  myself_ = SimDovaBuddy{};
  myself_.jid = scenario.userId + "@" + config_.domain;
  myself_.screenName = scenario.shortName();
  myself_.email = scenario.email;
  myself_.room = true;
  myself_.desktop = true;

  for (const auto& contact : scenario.contacts) {
    // addBuddy() does not test for an empty id, and findBuddy() would never find such a contact
    // again.
    if (!contact.jid.empty()) addBuddy(contact);
  }
  // Generated contacts come after the scenario's own, so on an equal id the scenario's contact
  // stays and addBuddy() refuses the generated one. The groups come last because they point at
  // contacts that must already exist.
  generate(scenario);
  buildGroups(scenario);
  for (auto& buddy : buddies_) {
    if (buddy->favorite) favorites_.members.push_back(buddy.get());
  }
}

// Copies a scenario contact into a new record and works out name, presence and picture. Returns
// null when the id is already taken; otherwise the pointer stays valid until the contact is
// dropped.
SimDovaBuddy* SimMessenger::addBuddy(const ScenarioContact& contact) {
  if (findBuddy(contact.jid)) return nullptr;
  auto buddy = std::make_unique<SimDovaBuddy>();
  buddy->jid = contact.jid;
  buddy->firstName = contact.firstName;
  buddy->lastName = contact.lastName;
  // The space is added only between two names: "Ada" and "Abbott" give "Ada Abbott", while "Ada"
  // alone gives "Ada" with no trailing space.
  buddy->screenName = contact.firstName.empty() || contact.lastName.empty()
                          ? contact.firstName + contact.lastName
                          : contact.firstName + " " + contact.lastName;
  buddy->email = contact.email;
  buddy->pictureUrl = contact.picURL;
  buddy->phone = contact.phoneNumber;
  buddy->sipPhone = contact.sipPhoneNumber;
  // The phone-system record exists only when one of its three parts is given, and
  // GetBuddyByPbxNumber passes over contacts without it.
  if (!contact.extension.empty() || !contact.companyNumber.empty() || !contact.directNumbers.empty()) {
    buddy->pbx = DovaBuddyCloudPbx_s{};
    buddy->pbx->extension = contact.extension;
    buddy->pbx->companyNumber = contact.companyNumber;
    buddy->pbx->directNumbers.assign(contact.directNumbers.begin(), contact.directNumbers.end());
    // An extension without direct numbers borrows the ordinary phone number, so the contact can be
    // found by that number in GetBuddyByPbxNumber too.
    if (contact.directNumbers.empty() && !contact.extension.empty() && !contact.phoneNumber.empty()) {
      buddy->pbx->directNumbers.push_back(contact.phoneNumber);
    }
  }
  // An explicit presence wins over the online flag. Without one, online gives 3 and offline gives
  // 0.
  buddy->presence = contact.presence.value_or(contact.online ? kOnline : kOffline);
  buddy->presenceStatus = contact.presenceStatus;
  buddy->mobile = contact.mobile;
  buddy->unnamedDevice = contact.unnamedDevice;
  // Present, but neither on a phone nor on an unnamed device, leaves the desktop. changePresence()
  // repeats this rule, so the two must be changed together.
  buddy->desktop = buddy->presence != kOffline && !contact.mobile && !contact.unnamedDevice;
  buddy->room = contact.isRoom;
  buddy->favorite = contact.favorite;
  buddy->accountStatus = contact.accountStatus;
  // Taken before the move empties `buddy`. The object itself does not move when the vector grows,
  // which is what lets groups and sessions keep raw pointers.
  SimDovaBuddy* out = buddy.get();
  buddies_.push_back(std::move(buddy));
  // A picture the contact's address names on this computer is downloaded at once, as the service
  // does for a contact's picture; else a generated avatar of the contact's size.
  if (std::string picture = avatars_.download(contact.picURL); !picture.empty()) {
    out->picturePath = std::move(picture);
  } else if (contact.avatarSize > 0) {
    writeAvatar(*out, contact.avatarSize);
  }
  return out;
}

void SimMessenger::writeAvatar(SimDovaBuddy& buddy, int32_t size) {
  // The colour follows from the id, so it does not depend on the order of contacts. When no file
  // could be written the path is empty and the contact keeps the picture it had.
  if (std::string path = avatars_.write(size, avatarColourOf(buddy.jid)); !path.empty()) buddy.picturePath = path;
}

void SimMessenger::generate(const Scenario& scenario) {
  const std::string& domain = config_.domain;
  for (int32_t i = 0; i < config_.generatedContacts; ++i) {
    ScenarioContact contact;
    const int n = i + 1;
    // The first name changes with each contact and the last name after each full round of first
    // names. For i = 25 that is 25 % 24 = 1, "Ben", and 25 / 24 = 1, "Brandt".
    contact.firstName = kFirstNames[i % std::size(kFirstNames)];
    contact.lastName = kLastNames[(i / std::size(kFirstNames)) % std::size(kLastNames)];
    // From i = 504 on the pairs repeat, so the number is added: contact 505 is "Ada Abbott 505".
    if (i >= static_cast<int32_t>(std::size(kFirstNames) * std::size(kLastNames)))
      contact.lastName += " " + std::to_string(n);
    contact.jid = "contact-" + std::to_string(n) + "@" + domain;
    contact.email = lowerCase(contact.firstName) + "." + std::to_string(n) + "@example.com";
    char phone[32];
    // The number is padded to seven digits: contact 7 gets +15550000007, so different contacts get
    // different numbers.
    std::snprintf(phone, sizeof phone, "+1555%07d", n);
    contact.phoneNumber = phone;
    // Online, away, offline and busy in turn; every fifth online one on a phone.
    static const int32_t kPresences[] = {kOnline, 1, kOffline, 2};
    contact.presence = kPresences[i % 4];
    // 20 is a multiple of 4, so i = 0, 20, 40 fall on the online entries of the table above.
    contact.mobile = i % 20 == 0;
    if (i % 3 == 0) contact.avatarSize = config_.generatedAvatarSize;
    addBuddy(contact);
  }
  // The name is padded and the id is not: the first room is "Room 01" with the id "room-1" at the
  // configured domain.
  for (int32_t i = 0; i < config_.generatedRooms; ++i) {
    ScenarioContact room;
    room.firstName = "Room";
    room.lastName = twoDigits(i + 1);
    room.jid = "room-" + std::to_string(i + 1) + "@" + domain;
    room.email = "room-" + std::to_string(i + 1) + "@rooms.example.com";
    room.isRoom = true;
    room.presence = kOnline;
    addBuddy(room);
  }
  (void)scenario;
}

void SimMessenger::buildGroups(const Scenario& scenario) {
  const std::string roomGroupXmpp = "jm." + scenario.accountId;
  // Creates a group and returns a pointer to it, which stays good as further groups are added
  // because each one is allocated separately.
  auto newGroup = [&](std::string id, std::string name, int32_t type) {
    auto group = std::make_unique<SimBuddyGroup>();
    group->id = std::move(id);
    group->name = std::move(name);
    group->type = type;
    if (type == kRoomGroup) group->xmppId = roomGroupXmpp;
    groups_.push_back(std::move(group));
    return groups_.back().get();
  };

  // Groups come from one of three sources, tried in order: those the scenario lists, a generated
  // number of them, or one group each for contacts and rooms.
  if (!config_.groups.empty()) {
    for (const auto& g : config_.groups) {
      SimBuddyGroup* group = newGroup(g.id, g.name, g.type);
      group->canEdit = g.canEdit;
      // Replaces the default that newGroup gave to a room group; other types have an xmppId only
      // when one is listed here.
      if (!g.xmppId.empty()) group->xmppId = g.xmppId;
      // A group may list the room account itself, as the service lists every member.
      for (const auto& jid : g.members) {
        // An id that matches no contact is left out without failing the rest of the group.
        if (SimDovaBuddy* member = findMember(jid)) group->members.push_back(member);
      }
    }
    return;
  }

  if (config_.generatedGroups > 0) {
    // With 3 groups and generated rooms, contactGroups is 2: "Co-workers" and "Team 02" share the
    // contacts and the third holds the rooms. With a single group it is 1, and that group takes
    // everyone.
    const bool rooms = config_.generatedRooms > 0;
    const int32_t total = config_.generatedGroups;
    // The last group holds the rooms when there are any (and everything when it is the only one).
    const int32_t contactGroups = rooms && total > 1 ? total - 1 : total;
    for (int32_t i = 0; i < total; ++i) {
      const bool roomGroup = rooms && i == total - 1;
      if (roomGroup) {
        newGroup("group-" + twoDigits(i + 1), "Rooms", kRoomGroup);
      } else if (i == 0) {
        newGroup("group-01", "Co-workers", kCoworkerGroup);
      } else {
        newGroup("group-" + twoDigits(i + 1), "Team " + twoDigits(i + 1), 0);
      }
    }
    // Contacts are dealt out in turn: with two contact groups they go to 0, 1, 0, 1. Only a
    // contact dealt this way moves the counter, so rooms do not upset the balance.
    int32_t next = 0;
    for (auto& buddy : buddies_) {
      if (buddy->room && rooms) {
        groups_.back()->members.push_back(buddy.get());
      } else {
        groups_[static_cast<size_t>(next % contactGroups)]->members.push_back(buddy.get());
        ++next;
      }
    }
    return;
  }

  // Each group is made when its first member turns up, so an account without rooms gets no empty
  // room group.
  SimBuddyGroup* coworkers = nullptr;
  SimBuddyGroup* rooms = nullptr;
  for (auto& buddy : buddies_) {
    if (buddy->room) {
      if (!rooms) rooms = newGroup("rooms", "Rooms", kRoomGroup);
      rooms->members.push_back(buddy.get());
    } else {
      if (!coworkers) coworkers = newGroup("co-workers", "Co-workers", kCoworkerGroup);
      coworkers->members.push_back(buddy.get());
    }
  }
}

// An exact, case-sensitive match. The empty id is refused so that "no id" never matches a contact.
SimDovaBuddy* SimMessenger::findBuddy(const std::string& jid) const {
  if (jid.empty()) return nullptr;
  for (const auto& b : buddies_) {
    if (b->jid == jid) return b.get();
  }
  return nullptr;
}

// Like findBuddy(), but also knows the room account itself. Used for contact groups, which may
// list the room as a member.
SimDovaBuddy* SimMessenger::findMember(const std::string& jid) {
  if (!jid.empty() && jid == myself_.jid) return &myself_;
  return findBuddy(jid);
}

// --- Delivery and the connection ---

void SimMessenger::report(int64_t afterMs, Event event) {
  // The sink is read when the event runs, not when it is reported, so a sink replaced or removed
  // meanwhile is respected. The event outlives the caller, so it has to capture its data by value.
  engine_.runLater(afterMs, [this, event = std::move(event)] {
    if (ui_) event(*ui_);
  });
}

void SimMessenger::SetUISink(ns_dova_messager::IDovaMessengerUI* sink) {
  // Counts registrations only; passing null takes the sink away without counting.
  if (sink) ++registrations_;
  ui_ = sink;
}

// Starts a new attempt and makes the previous one stale. Each delayed step carries the attempt's
// number and runs only while that is still the current one.
void SimMessenger::beginConnecting() {
  const uint64_t attempt = ++connection_;
  connected_ = false;
  report(0, [](ns_dova_messager::IDovaMessengerUI& ui) { ui.On_BeginConnect(); });
  // The service's sign-in steps, each a third of the connection time after the one before:
  // connecting, authenticating, negotiating the session.
  for (int32_t step = 0; step < 3; ++step) {
    // With connectMs at 300 the steps 18, 19 and 20 come at 0, 100 and 200, and the connection
    // itself follows at 300.
    engine_.runLater(config_.connectMs * step / 3, [this, attempt, step] {
      if (attempt == connection_) engine_.reportMessengerSignInStep(kMessengerSignInConnecting + step);
    });
  }
  engine_.runLater(config_.connectMs, [this, attempt] {
    if (attempt != connection_) return;  // signed out, kicked out or connecting again meanwhile
    // The state is set before anything is reported, so code that reacts to the reports already
    // finds the messenger connected. The held messages also depend on it, since receiveMessage()
    // refuses while offline.
    connected_ = true;
    streamConflict_ = false;
    forceSignout_ = false;
    myself_.presence = kOnline;
    LOG_INFO_LINE << "[SimEngine] messenger connected as " << myself_.jid;
    engine_.reportMessengerSignedIn();
    deliverHeldMessages();
    if (!ui_) return;
    ui_->On_ConnectReturn(0);
    // The sink is tested again before each call because the one before may have removed it.
    if (ui_) ui_->DataReady();
    if (ui_) ui_->Indicate_BuddyListUpdated();
    // The account's roster is loaded a moment after the connection: the room hears it is ready.
    engine_.runLater(config_.rosterMs, [this, attempt] {
      // Checked again here, because the connection may be lost between connecting and the roster
      // being ready.
      if (attempt == connection_ && connected_) engine_.reportRosterReady();
    });
  });
}

// Keeps a message for delivery after the next connection. Returns false, keeping nothing, for an
// account without messaging.
bool SimMessenger::holdMessage(const std::string& fromJid, const std::string& text) {
  if (!config_.available) return false;
  // Room is made before the new message is added, so the queue never grows past its limit and the
  // newest messages survive.
  if (held_.size() >= kMaxHeldMessages) {
    LOG_INFO_LINE << "[SimEngine] the service holds " << kMaxHeldMessages
                  << " messages for the offline messenger: the oldest, from " << held_.front().from << ", is dropped";
    held_.pop_front();
  }
  held_.push_back({fromJid, text});
  LOG_INFO_LINE << "[SimEngine] the service holds an instant message from " << fromJid
                << " until the messenger connects (" << held_.size() << " held)";
  return true;
}

void SimMessenger::deliverHeldMessages() {
  if (held_.empty()) return;
  LOG_INFO_LINE << "[SimEngine] the service delivers " << held_.size() << " messages held while offline";
  std::deque<HeldMessage> held;
  // The queue is emptied before delivery, so a message held again during the loop goes into a
  // fresh queue and cannot disturb the iteration.
  held.swap(held_);
  for (const HeldMessage& m : held) engine_.deliverInstantMessage(m.from, m.text, true);
}

void SimMessenger::signedIn() {
  // An account without messaging has no messenger to connect.
  if (config_.available) beginConnecting();
}

// Raising the counter also stops an attempt still under way, which would otherwise connect after
// the sign-out.
void SimMessenger::signedOut() {
  ++connection_;
  connected_ = false;
  myself_.presence = kOffline;
}

// Does nothing while offline. Both kinds report the same result to the UI; the flags
// streamConflict_ and forceSignout_ are what tells them apart, and exactly one of them is set.
void SimMessenger::kickOut(bool forced) {
  if (!connected_) return;
  ++connection_;
  connected_ = false;
  streamConflict_ = !forced;
  forceSignout_ = forced;
  myself_.presence = kOffline;
  LOG_INFO_LINE << (forced ? "[SimEngine] messenger signed out by the service (forced sign-out)"
                           : "[SimEngine] messenger kicked out by another sign-in");
  report(0, [](ns_dova_messager::IDovaMessengerUI& ui) { ui.On_ConnectReturn(kStreamConflict); });
}

// Applies one change the service makes to the contact groups. Every id is resolved first, so a
// single unknown contact refuses the whole change before anything is touched.
bool SimMessenger::changeGroups(const std::string& action, const std::string& groupName, const std::string& name,
                                const std::vector<std::string>& jids) {
  if (!connected_) return false;
  std::vector<SimDovaBuddy*> buddies;
  for (const std::string& jid : jids) {
    SimDovaBuddy* buddy = findMember(jid);
    if (!buddy) return false;
    buddies.push_back(buddy);
  }
  // A group may be named by its id or by its shown name; the first match in list order is taken.
  const auto found = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) {
    return g->id == groupName || g->name == groupName;
  });
  const std::vector<Kit::CString> ids(jids.begin(), jids.end());
  if (action == "add") {
    // A new group needs a name not in use, since the name given also becomes its id.
    if (groupName.empty() || found != groups_.end()) return false;
    auto group = std::make_unique<SimBuddyGroup>();
    group->id = groupName;
    group->name = name.empty() ? groupName : name;
    group->type = kCoworkerGroup;
    group->members = buddies;
    groups_.push_back(std::move(group));
    report(0, [id = groupName](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyGroupAdded(id); });
    return true;
  }
  if (found == groups_.end()) return false;
  SimBuddyGroup& group = **found;
  // Copied now because removing the group destroys it, while the report still needs its id.
  const std::string id = group.id;
  if (action == "rename" && !name.empty()) {
    group.name = name;
    report(0, [id](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyGroupInfoUpdated(id); });
  } else if (action == "remove") {
    groups_.erase(found);
    report(0, [id](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyGroupsRemoved({id}); });
  } else if (action == "addMembers" && !buddies.empty()) {
    for (SimDovaBuddy* buddy : buddies) {
      // Present members are skipped so that nobody is listed twice. The report still names each id
      // that was asked for.
      if (std::find(group.members.begin(), group.members.end(), buddy) == group.members.end()) {
        group.members.push_back(buddy);
      }
    }
    report(0, [id, ids](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyGroupMembersAdded(id, ids); });
  } else if (action == "removeMembers" && !buddies.empty()) {
    for (SimDovaBuddy* buddy : buddies) std::erase(group.members, buddy);
    report(0, [id, ids](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyGroupMembersRemoved(id, ids); });
  } else {
    return false;
  }
  return true;
}

// Unlike kickOut(), this clears both sign-out flags and passes on the given result, so the loss
// reads as a plain connection failure.
void SimMessenger::disconnect(int32_t result) {
  if (!connected_) return;
  ++connection_;
  connected_ = false;
  streamConflict_ = false;
  forceSignout_ = false;
  myself_.presence = kOffline;
  LOG_INFO_LINE << "[SimEngine] messenger lost its connection, result " << result;
  report(0, [result](ns_dova_messager::IDovaMessengerUI& ui) { ui.On_ConnectReturn(result); });
}

void SimMessenger::reconnect() {
  // Without a signed-in room there is no account to connect, so the request is dropped.
  if (!engine_.record().signedIn) return;
  LOG_INFO_LINE << "[SimEngine] messenger reconnecting";
  beginConnecting();
}

// Records the presence even while offline, but reports it only when connected. An empty id is let
// through as a report about no contact in particular; an unknown one is refused.
bool SimMessenger::changePresence(const std::string& jid, int32_t presence, int32_t presenceStatus) {
  SimDovaBuddy* buddy = findBuddy(jid);
  if (!buddy && !jid.empty()) {
    LOG_INFO_LINE << "[SimEngine] no contact " << jid << ": its presence is not reported";
    return false;
  }
  if (buddy) {
    buddy->presence = presence;
    buddy->presenceStatus = presenceStatus;
    buddy->desktop = presence != kOffline && !buddy->mobile && !buddy->unnamedDevice;
  }
  if (!connected_) {
    LOG_INFO_LINE << "[SimEngine] the messenger is offline: the presence of \"" << jid << "\" is not reported";
    // Offline, the result tells whether a contact was updated; a report without an id then had no
    // effect at all.
    return buddy != nullptr;
  }
  // A report without a contact's id goes to the UI as it came: the room decides what it means.
  const std::string id = jid;
  report(0, [id](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyPresenceChanged(id); });
  return true;
}

bool SimMessenger::deliverCall(const InvitationItem& invitation) {
  if (!connected_) return false;
  // A copy, because the report runs after the caller's invitation may be gone.
  const InvitationItem item = invitation;
  // Also a call without its caller's id goes to the UI as it came.
  LOG_INFO_LINE << "[SimEngine] the messenger reports a call from \"" << item.senderJid << "\", meeting "
                << item.meetingNumber;
  report(0, [item](ns_dova_messager::IDovaMessengerUI& ui) { ui.On_ReceivedCall("call", item.senderJid, item); });
  return true;
}

bool SimMessenger::callAction(const std::string& jid, const std::string& name, int64_t meetingNumber,
                              int32_t actionType) {
  if (!connected_) return false;
  ns_dova_messager::DovaIMCallActionInfo_s info;
  info.senderJid = jid;
  info.senderName = name;
  info.actionType = actionType;
  info.meetingNumber = meetingNumber;
  LOG_INFO_LINE << "[SimEngine] the messenger reports call action " << actionType << " from \"" << jid << "\"";
  report(0, [info](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_CallActionResponded(info); });
  return true;
}

void SimMessenger::expirePresence(const std::vector<std::string>& jids, int32_t type) {
  const std::vector<Kit::CString> list(jids.begin(), jids.end());
  // Sent without asking for a connection, unlike the reports around it.
  report(0, [list, type](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_TPV2_WillExpirePresence(list, type); });
}

// A change made by the service, so any value is accepted. SetPresence(), the room's own request,
// checks the range.
bool SimMessenger::changeOwnPresence(int32_t presence, int32_t presenceStatus) {
  if (!connected_) return false;
  myself_.presence = presence;
  myself_.presenceStatus = presenceStatus;
  report(0, [presence, presenceStatus](ns_dova_messager::IDovaMessengerUI& ui) {
    ui.On_MyPresenceChanged(presence, presenceStatus);
  });
  return true;
}

bool SimMessenger::reportSubscribeRequest(const std::string& jid, const std::string& message) {
  if (!connected_) return false;
  report(0, [jid, message](ns_dova_messager::IDovaMessengerUI& ui) { ui.Notify_SubscribeRequest(jid, message); });
  return true;
}

// Turns a scenario event into one UI call by looking up its kind in a table. The values are copied
// out of the event first, because the chosen closure runs after this method returns.
bool SimMessenger::reportByItself(const ScenarioEvent& event) {
  if (!connected_) {
    LOG_INFO_LINE << "[SimEngine] the messenger is offline: its report " << event.messengerReport << " dropped";
    return false;
  }
  using UI = ns_dova_messager::IDovaMessengerUI;
  const Kit::CString session = event.session;
  const Kit::CString message = event.messageId;
  const Kit::CString group = event.group;
  const Kit::CString owner = event.from;
  const int32_t result = event.result;
  const Kit::CString text = event.text;
  const Kit::CString to = event.to;
  const std::vector<Kit::CString> jids(event.jids.begin(), event.jids.end());
  const std::string& kind = event.messengerReport;
  // With another result the deletion counts as failed: the group stays and only the report goes
  // out.
  if (kind == "groupDeleted" && result == 0) {
    // The group chat goes, and its chat session with it (which points at it).
    if (SimChatGroup* deleted = findChatGroup(event.group)) {
      // Sessions go first, while the pointer they are compared with still refers to a living
      // group.
      std::erase_if(sessions_, [&](const auto& session) { return session->group == deleted; });
      std::erase_if(chatGroups_, [&](const auto& g) { return g.get() == deleted; });
    }
  }
  std::vector<Kit::CString> online(event.jids.begin(), event.jids.end());
  // An event that lists no ids stands for everyone present now. The list is made at this point, so
  // later changes are not in it.
  if (kind == "onlineBuddies" && online.empty()) {
    for (const auto& b : buddies_) {
      if (b->presence != 0) online.push_back(b->jid);
    }
  }
  // The table is built on each call because its closures hold the values of this one event. To add
  // a report, add an entry here under a new kind.
  const std::map<std::string, Event> kReports = {
      {"messageSent", [=](UI& ui) { ui.Confirm_MessageSent(session, message, result); }},
      {"fileDownloaded", [=](UI& ui) { ui.Confirm_FileDownloaded(session, message, result); }},
      {"previewDownloaded", [=](UI& ui) { ui.Confirm_PreviewPicFileDownloaded(session, message, result); }},
      {"groupDeleted", [=](UI& ui) { ui.On_DeleteGroup(result, owner, group, Kit::Time::Now()); }},
      {"groupInfoUpdated", [=](UI& ui) { ui.Notify_MUCGroupInfoUpdated(group); }},
      {"chatSessionsUpdated", [](UI& ui) { ui.Notify_ChatSessionListUpdate(); }},
      {"chatSessionUpdated", [=](UI& ui) { ui.Notify_ChatSessionUpdate(session); }},
      {"jidUpdated", [](UI& ui) { ui.Notify_JIDUpdated(); }},
      {"onlineBuddies", [online](UI& ui) { ui.Indicate_OnlineBuddies(online); }},
      // What the service tells of contacts and of the account's presence subscriptions.
      {"contactInfoUpdated", [=](UI& ui) { ui.Indicate_BuddyInfoUpdatedWithJID(owner); }},
      {"groupMembersChanged",
       [=](UI& ui) { ui.Indicate_BuddyGroupMembersChanged(jids, static_cast<int32_t>(jids.size())); }},
      {"subscriptionAccepted", [=](UI& ui) { ui.Notify_SubscriptionAccepted(owner); }},
      {"subscriptionDenied", [=](UI& ui) { ui.Notify_SubscriptionDenied(owner); }},
      {"unsubscribed", [=](UI& ui) { ui.Notify_UnsubscribeRequest(owner, text); }},
      {"subscriptionRequestUpdated", [=](UI& ui) { ui.Notify_SubscribeRequestUpdated(owner); }},
      {"localPendingContact", [=](UI& ui) { ui.On_AddLocalPendingBuddy(owner, result, text); }},
      {"contactSearched", [=](UI& ui) { ui.On_SearchBuddy(text, result); }},
      {"searchPictureDownloaded", [=](UI& ui) { ui.On_SearchBuddyPicDownloaded(owner); }},
      {"jidUpgraded", [=](UI& ui) { ui.NotifyBuddyJIDUpgrade(owner, to, text); }},
      {"imCommand", [=](UI& ui) { ui.Indicate_IMCMD_Received(owner, session, text, Kit::Time::Now(), result); }},
  };
  const auto found = kReports.find(kind);
  if (found == kReports.end()) return false;
  LOG_INFO_LINE << "[SimEngine] the messenger reports " << kind;
  report(0, found->second);
  return true;
}

// --- The room account and its contacts ---

bool SimMessenger::SetPresence(int32_t presence) {
  // Only 0 to 4 are accepted. The status detail is left as it was and reported together with the
  // new presence.
  if (!connected_ || presence < 0 || presence > 4) return false;
  myself_.presence = presence;
  const int32_t status = myself_.presenceStatus;
  report(0, [presence, status](ns_dova_messager::IDovaMessengerUI& ui) { ui.On_MyPresenceChanged(presence, status); });
  return true;
}

IDovaBuddy* SimMessenger::GetBuddyAt(uint32_t index) {
  // Null past the end, so a caller may step through until it gets null. Removing a contact shifts
  // the indexes after it.
  return index < buddies_.size() ? buddies_[index].get() : nullptr;
}

IDovaBuddy* SimMessenger::GetBuddyByPhoneNumber(const Kit::CString& number) {
  // Without this test an empty number would match the first contact that has no phone.
  if (number.empty()) return nullptr;
  for (const auto& b : buddies_) {
    if (b->phone == number) return b.get();
  }
  return nullptr;
}

// Matches the extension or any direct number exactly, with no change of format: "101" does not
// match "+101".
IDovaBuddy* SimMessenger::GetBuddyByPbxNumber(const Kit::CString& number) {
  if (number.empty()) return nullptr;
  for (const auto& b : buddies_) {
    if (b->pbx && (b->pbx->extension == number ||
                   std::count(b->pbx->directNumbers.begin(), b->pbx->directNumbers.end(), number))) {
      return b.get();
    }
  }
  return nullptr;
}

bool SimMessenger::IsMyFriend(const Kit::CString& jid) {
  SimDovaBuddy* b = findBuddy(jid);
  // A contact still waiting for an answer is not a friend yet, although IsCompanyContact() already
  // counts it.
  return b && !b->nonFriend && !b->pending;
}

bool SimMessenger::IsFavoriteBuddy(const Kit::CString& jid) {
  SimDovaBuddy* b = findBuddy(jid);
  return b && b->favorite;
}

bool SimMessenger::IsCompanyContact(const Kit::CString& jid) {
  SimDovaBuddy* b = findBuddy(jid);
  return b && !b->nonFriend;
}

bool SimMessenger::IsPhoneContact(const Kit::CString& jid) {
  SimDovaBuddy* b = findBuddy(jid);
  return b && !b->phone.empty();
}

// Has two uses. With the name of the favourites group it marks a contact that already exists; with
// any other group name it adds a new contact that waits for acceptance.
bool SimMessenger::AddBuddy(const Kit::CString& jid, const Kit::CString&, const Kit::CString& groupName,
                            const std::pair<Kit::CString, Kit::CString>&) {
  if (jid.empty() || !connected_) return false;
  SimDovaBuddy* existing = findBuddy(jid);
  if (groupName == favorites_.name) {
    // Only a known contact that is not yet a favourite qualifies, which keeps the flag and the
    // member list in step.
    if (!existing || existing->favorite) return false;
    existing->favorite = true;
    favorites_.members.push_back(existing);
    return true;
  }
  if (existing) return false;
  ScenarioContact contact;
  contact.jid = jid;
  // The part before the @ serves as a name: "ann@host" gives "ann". Without an @ the whole id is
  // used.
  contact.firstName = jid.substr(0, jid.find('@'));
  SimDovaBuddy* added = addBuddy(contact);
  // Not null: the duplicate that addBuddy() would refuse was ruled out above.
  added->pending = true;
  const std::string id = jid;
  report(kAnswerMs, [id](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyAdded(id, {}); });
  return true;
}

bool SimMessenger::RemoveBuddy(const Kit::CString& jid, const Kit::CString&) {
  SimDovaBuddy* buddy = findBuddy(jid);
  if (!buddy || !connected_) return false;
  dropBuddy(buddy);
  report(kAnswerMs, [](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyListUpdated(); });
  return true;
}

// Takes a contact out of every list that points at it and then destroys it. A new list of contact
// pointers has to be added here, or it would keep a dangling one.
void SimMessenger::dropBuddy(SimDovaBuddy* buddy) {
  for (auto& group : groups_) std::erase(group->members, buddy);
  std::erase(favorites_.members, buddy);
  std::erase(pending_.buddies, buddy);
  std::erase(found_.buddies, buddy);
  for (auto& group : chatGroups_) std::erase(group->members, buddy);
  for (auto& session : sessions_) {
    // The chat and its messages are kept; only the link to the contact is cut, so users of `buddy`
    // must expect null.
    if (session->buddy == buddy) session->buddy = nullptr;
  }
  // Last, because this frees the contact the steps above still compare with.
  std::erase_if(buddies_, [&](const auto& b) { return b.get() == buddy; });
}

bool SimMessenger::serviceAddsContact(const ScenarioContact& contact) {
  if (!connected_) return false;
  // Refused when the id is already in the list, in which case nothing is reported.
  SimDovaBuddy* added = addBuddy(contact);
  if (!added) return false;
  // The service files a new contact among the co-workers, the account's first group.
  std::set<Kit::CString> groups;
  if (!groups_.empty()) {
    groups_.front()->members.push_back(added);
    groups.insert(groups_.front()->id);
  }
  report(0,
         [jid = contact.jid, groups](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyAdded(jid, groups); });
  return true;
}

bool SimMessenger::serviceRemovesContact(const std::string& jid) {
  SimDovaBuddy* buddy = findBuddy(jid);
  if (!buddy || !connected_) return false;
  // The same removal as RemoveBuddy(), but told to the UI as the service's doing, through another
  // callback and without the answer delay.
  dropBuddy(buddy);
  report(0, [jid](ns_dova_messager::IDovaMessengerUI& ui) { ui.On_RemoveBuddy(jid, 0); });
  return true;
}

bool SimMessenger::serviceUpdatesContact(const std::string& jid, const std::string& name, const std::string& picURL) {
  SimDovaBuddy* buddy = findBuddy(jid);
  if (!buddy || !connected_) return false;
  // An empty argument means "unchanged", so this call cannot clear a name or a picture address.
  if (!name.empty()) buddy->screenName = name;
  if (!picURL.empty()) buddy->pictureUrl = picURL;
  report(0, [jid](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_BuddyInfoUpdatedWithJID(jid); });
  return true;
}

// Stores an incoming text as unread and tells the UI its id. Fails while offline, or when the
// sender is neither a contact nor a group chat.
bool SimMessenger::receiveMessage(const std::string& fromJid, const std::string& text, bool offline) {
  if (!connected_) return false;
  SimChatSession* session = sessionFor(fromJid);
  if (!session) return false;
  auto message = std::make_unique<SimMessage>();
  message->id = "msg-" + std::to_string(++nextId_);
  message->type = kTextMessage;
  message->sender = fromJid;
  // A session of a group chat, or of a contact since removed, has no contact to take the name
  // from.
  message->senderName = session->buddy ? session->buddy->screenName : "";
  message->receiver = myself_.jid;
  message->body = text;
  message->time = nowSeconds();
  message->unread = true;
  message->offline = offline;
  // Copied out because the message is moved into the session before the report is made.
  const std::string messageId = message->id;
  session->messages.push_back(std::move(message));
  report(0, [fromJid, messageId](ns_dova_messager::IDovaMessengerUI& ui) {
    ui.Indicate_MessageRecieved(fromJid, fromJid, messageId);
  });
  return true;
}

bool SimMessenger::RemoveBuddyFromGroup(const Kit::CString& jid, const Kit::CString& groupName) {
  SimDovaBuddy* buddy = findBuddy(jid);
  // Only the favourites can be changed this way; any other group name is refused.
  if (!buddy || groupName != favorites_.name || !buddy->favorite) return false;
  buddy->favorite = false;
  std::erase(favorites_.members, buddy);
  return true;
}

bool SimMessenger::AckBuddySubscribe(const Kit::CString& jid, bool accept) {
  SimDovaBuddy* buddy = findBuddy(jid);
  // There has to be an open request from this contact, so a second answer to the same request
  // fails.
  if (!buddy || std::find(pending_.buddies.begin(), pending_.buddies.end(), buddy) == pending_.buddies.end()) {
    return false;
  }
  std::erase(pending_.buddies, buddy);
  buddy->pending = false;
  // A refused contact stays in the list but is no longer a friend or a company contact.
  buddy->nonFriend = !accept;
  return true;
}

// Each known id gets its own answer and unknown ones are passed over. The result is true when at
// least one was known.
bool SimMessenger::RefreshBuddyVCards(const std::vector<Kit::CString>& jids, bool) {
  bool any = false;
  for (const auto& jid : jids) {
    if (!findBuddy(jid)) continue;
    any = true;
    const std::string id = jid;
    vcardRefreshes_.push_back(id);
    report(kAnswerMs, [id](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_VCardInfoReady(id); });
  }
  return any;
}

IDovaBuddyGroup* SimMessenger::GetBuddyGroupAt(int32_t index) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one.
  return index >= 0 && static_cast<size_t>(index) < groups_.size() ? groups_[static_cast<size_t>(index)].get()
                                                                   : nullptr;
}

IDovaBuddyGroup* SimMessenger::GetBuddyGroupByID(const Kit::CString& groupId) {
  if (groupId == favorites_.id) return &favorites_;
  for (const auto& g : groups_) {
    if (g->id == groupId) return g.get();
  }
  return nullptr;
}

// --- The directory search and presence subscriptions ---

void SimMessenger::SearchBuddyByKey(const Kit::CString& key) {
  searches_.push_back(key);
  const std::string wanted = lowerCase(key);
  const std::string asked = key;
  // The contacts are searched when the delay is over, so the result reflects the list at that time
  // and replaces the one before.
  engine_.runLater(config_.searchMs, [this, wanted, asked] {
    found_.buddies.clear();
    for (const auto& b : buddies_) {
      // Every text contains the empty string, so without this an empty key would find everybody.
      // The answer still comes, with no one found.
      if (wanted.empty()) break;
      // Both sides are in lower case and a part is enough: "ABB" finds "Ada Abbott" by name, and
      // the email or the id may match as well.
      if (lowerCase(b->screenName).find(wanted) != std::string::npos || lowerCase(b->email).find(wanted) != std::string::npos ||
          lowerCase(b->jid).find(wanted) != std::string::npos) {
        found_.buddies.push_back(b.get());
      }
    }
    searched_ = true;
    if (ui_) ui_->On_SearchBuddyByKey(asked, 0);
  });
}

int32_t SimMessenger::GetBuddiesPresenceInLargeGroup(const std::vector<Kit::CString>& jids, bool) {
  // The request is recorded and accepted; no presence is reported in return.
  largeGroupRequests_.emplace_back(jids.begin(), jids.end());
  return 0;
}

int32_t SimMessenger::SubBuddyTempPresence(const std::vector<Kit::CString>& jids) { return jids.empty() ? 1 : 0; }

// Records each request with its time and result, refused ones too. 0 means success, and only then
// does the presence of the known contacts follow.
int32_t SimMessenger::SubBuddyTempPresenceV2(const std::vector<Kit::CString>& jids, int32_t) {
  Subscription record;
  record.jids.assign(jids.begin(), jids.end());
  record.at = platform::clock().monotonic();
  if (!connected_ || jids.empty()) {
    record.result = 1;
  } else if (failuresLeft_ > 0) {
    --failuresLeft_;
    record.result = 1;
  }
  tempSubscriptions_.push_back(record);
  LOG_INFO_LINE << "[SimEngine] messenger temporary subscription of " << jids.size() << " contacts, result "
                << record.result;
  if (record.result == 0) {
    // The subscribed contacts' presence follows.
    std::vector<Kit::CString> known;
    for (const auto& jid : jids) {
      if (findBuddy(jid)) known.push_back(jid);
    }
    if (!known.empty()) {
      report(kAnswerMs,
             [known](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_GetContactsPresence(known, {}); });
    }
  }
  return record.result;
}

// --- Group chats ---

SimChatGroup* SimMessenger::findChatGroup(const std::string& id) const {
  for (const auto& g : chatGroups_) {
    if (g->id == id) return g.get();
  }
  return nullptr;
}

IDovaGroup* SimMessenger::GetGroupAt(uint32_t index) {
  return index < chatGroups_.size() ? chatGroups_[index].get() : nullptr;
}

// Creates a group chat with the room as owner and first member, and opens its session at once. Ids
// that match no contact are left out.
SimChatGroup* SimMessenger::makeGroup(const std::vector<Kit::CString>& members, const std::string& name) {
  if (!connected_) return nullptr;
  auto group = std::make_unique<SimChatGroup>();
  // Messages draw on the same counter, so numbers are not consecutive within one kind:
  // group-chat-1 may be followed by msg-2.
  group->id = "group-chat-" + std::to_string(++nextId_);
  group->name = name;
  group->owner = myself_.jid;
  group->members.push_back(&myself_);
  for (const auto& jid : members) {
    if (SimDovaBuddy* member = findBuddy(jid)) group->members.push_back(member);
  }
  // The room itself counts as one, so at least one known contact is needed. The group is not
  // stored yet, so nothing has to be undone.
  if (group->members.size() < 2) return nullptr;
  chatGroups_.push_back(std::move(group));
  // Only after the group is stored, because sessionFor() looks it up by id.
  sessionFor(chatGroups_.back()->id);
  report(kAnswerMs, [](ns_dova_messager::IDovaMessengerUI& ui) { ui.Notify_ChatSessionListUpdate(); });
  return chatGroups_.back().get();
}

bool SimMessenger::MakeGroup(const std::vector<Kit::CString>& members, const Kit::CString& name, const Kit::CString&,
                             Kit::CString& groupId, int64_t& time) {
  // The outputs are written only on success; a failure leaves the caller's values alone.
  SimChatGroup* group = makeGroup(members, name);
  if (!group) return false;
  groupId = group->id;
  time = nowSeconds();
  return true;
}

bool SimMessenger::MakeGroupWithRecord(const DovaGroupCreation_s& record, const Kit::CString&, Kit::CString& groupId,
                                       int64_t& time) {
  // Members and name are what is taken from the record; otherwise this equals MakeGroup().
  SimChatGroup* group = makeGroup(record.members, record.name);
  if (!group) return false;
  groupId = group->id;
  time = nowSeconds();
  return true;
}

bool SimMessenger::ModifyGroupName(const Kit::CString& groupId, const Kit::CString& name) {
  SimChatGroup* group = findChatGroup(groupId);
  if (!group) return false;
  group->name = name;
  const std::string id = groupId;
  report(kAnswerMs, [id](ns_dova_messager::IDovaMessengerUI& ui) { ui.Notify_MUCGroupInfoUpdated(id); });
  return true;
}

bool SimMessenger::DeleteGroup(const Kit::CString& groupId) {
  SimChatGroup* group = findChatGroup(groupId);
  if (!group) return false;
  // The sessions point at the group, so they are removed while it still exists.
  std::erase_if(sessions_, [&](const auto& s) { return s->group == group; });
  std::erase_if(chatGroups_, [&](const auto& g) { return g.get() == group; });
  const std::string id = groupId;
  const std::string owner = myself_.jid;
  // The id and owner are copies, as the group is gone by then. The time reported is that of the
  // delivery, not of the request.
  report(kAnswerMs,
         [id, owner](ns_dova_messager::IDovaMessengerUI& ui) { ui.On_DeleteGroup(0, owner, id, Kit::Time::Now()); });
  return true;
}

bool SimMessenger::AddBuddyToGroup(const Kit::CString& groupId, const std::vector<Kit::CString>& jids) {
  SimChatGroup* group = findChatGroup(groupId);
  if (!group) return false;
  bool added = false;
  for (const auto& jid : jids) {
    SimDovaBuddy* member = findBuddy(jid);
    // Unknown ids and present members are passed over. When that leaves no one to add, the result
    // is false.
    if (!member || std::count(group->members.begin(), group->members.end(), member)) continue;
    group->members.push_back(member);
    added = true;
  }
  return added;
}

bool SimMessenger::RemoveBuddyFromChatGroup(const Kit::CString& groupId, const Kit::CString& jid) {
  SimChatGroup* group = findChatGroup(groupId);
  // Looks among the contacts only, so the room cannot be taken out of its own group chat.
  SimDovaBuddy* member = findBuddy(jid);
  return group && member && std::erase(group->members, member) > 0;
}

bool SimMessenger::EditGroup(const Kit::CString& groupId, const Kit::CString& name,
                             const std::vector<Kit::CString>& jids, int64_t, Kit::CString& result) {
  SimChatGroup* group = findChatGroup(groupId);
  if (!group) return false;
  group->name = name;
  // Relies on makeGroup() having put the room first. The rest of the list is replaced by the given
  // ids, not added to.
  group->members.resize(1);  // the room, its owner
  for (const auto& jid : jids) {
    if (SimDovaBuddy* member = findBuddy(jid)) group->members.push_back(member);
  }
  result = group->id;
  return true;
}

// --- Chat sessions ---

SimChatSession* SimMessenger::findSession(const std::string& id) const {
  for (const auto& s : sessions_) {
    if (s->id == id) return s.get();
  }
  return nullptr;
}

// The usual way to a session: returns the existing one or opens it for a contact or a group chat,
// whose id is also the session's id. Null means the id belongs to neither.
SimChatSession* SimMessenger::sessionFor(const std::string& id) {
  if (SimChatSession* existing = findSession(id)) return existing;
  SimDovaBuddy* buddy = findBuddy(id);
  SimChatGroup* group = findChatGroup(id);
  if (!buddy && !group) return nullptr;
  auto session = std::make_unique<SimChatSession>();
  session->id = id;
  session->buddy = buddy;
  session->group = group;
  sessions_.push_back(std::move(session));
  return sessions_.back().get();
}

IDovaChatSession* SimMessenger::GetSessionAt(uint32_t index) {
  return index < sessions_.size() ? sessions_[index].get() : nullptr;
}

bool SimMessenger::DeleteSession(const Kit::CString& sessionId, int32_t) {
  // Removes the chat with its messages but not the contact or group, so a later message opens a
  // new, empty session.
  return std::erase_if(sessions_, [&](const auto& s) { return s->id == sessionId; }) > 0;
}

uint32_t SimMessenger::GetTotalUnreadMessageCount() {
  uint32_t total = 0;
  for (const auto& s : sessions_) total += s->GetUnreadCount();
  return total;
}

// The common path of the Send methods: the message is stored at once and confirmed later with
// result 0. It fails while offline or when the id belongs to no contact or group chat.
bool SimMessenger::send(const std::string& sessionId, const std::string& receiver, int32_t type,
                        const std::string& body, const std::string& path, uint64_t seconds, Kit::CString& messageId) {
  if (!connected_) return false;
  SimChatSession* session = sessionFor(sessionId);
  if (!session) return false;
  auto message = std::make_unique<SimMessage>();
  message->id = "msg-" + std::to_string(++nextId_);
  message->type = type;
  message->sender = myself_.jid;
  message->senderName = myself_.screenName;
  message->receiver = receiver;
  if (session->group) message->groupId = session->group->id;
  message->body = body;
  message->filePath = path;
  message->seconds = seconds;
  message->time = nowSeconds();
  // The caller has the id before the confirmation arrives, so it can match the two.
  messageId = message->id;
  session->messages.push_back(std::move(message));
  const std::string sid = sessionId;
  const std::string mid = messageId;
  report(kAnswerMs, [sid, mid](ns_dova_messager::IDovaMessengerUI& ui) { ui.Confirm_MessageSent(sid, mid, 0); });
  return true;
}

bool SimMessenger::SendText(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& body,
                            const std::vector<Kit::CString>&, int32_t, Kit::CString& messageId) {
  // Text travels in the body and has no path or length. The media methods below do the reverse: a
  // path, an empty body, and a length only for audio and video.
  return send(sessionId, receiver, kTextMessage, body, "", 0, messageId);
}

bool SimMessenger::SendAudio(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                             uint32_t seconds, Kit::CString& messageId) {
  return send(sessionId, receiver, kAudioMessage, "", path, seconds, messageId);
}

bool SimMessenger::SendVideo(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                             uint32_t seconds, Kit::CString& messageId) {
  return send(sessionId, receiver, kVideoMessage, "", path, seconds, messageId);
}

bool SimMessenger::SendPicture(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                               Kit::CString& messageId) {
  return send(sessionId, receiver, kPictureMessage, "", path, 0, messageId);
}

bool SimMessenger::SendFile(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                            Kit::CString& messageId) {
  return send(sessionId, receiver, kFileMessage, "", path, 0, messageId);
}

Kit::CString SimMessenger::InsertSystemMessage(const Kit::CString& sessionId, const Kit::CString& jid,
                                               const Kit::CString& body, Kit::Time time, int32_t type, int32_t, int32_t,
                                               int32_t) {
  // Needs no connection and gets no confirmation: the message exists only in the local session.
  // The empty result means there was no session to put it in.
  SimChatSession* session = sessionFor(sessionId);
  if (!session) return {};
  auto message = std::make_unique<SimMessage>();
  message->id = "msg-" + std::to_string(++nextId_);
  message->type = type;
  message->sender = jid;
  message->body = body;
  message->time = time.seconds();
  if (session->group) message->groupId = session->group->id;
  const Kit::CString id = message->id;
  session->messages.push_back(std::move(message));
  return id;
}

bool SimMessenger::ClearAllMessages() {
  // The sessions stay open, just empty. Message pointers handed out earlier are no longer valid.
  for (auto& s : sessions_) s->messages.clear();
  return true;
}

bool SimMessenger::SetSessionBlocked(const Kit::CString& sessionId, bool blocked) {
  // The session must exist already; this does not open one. Blocking twice or unblocking one that
  // is not blocked is harmless and also gives true.
  if (!findSession(sessionId)) return false;
  if (blocked) {
    blocked_.insert(sessionId);
  } else {
    blocked_.erase(sessionId);
  }
  return true;
}

}  // namespace engine::sim
