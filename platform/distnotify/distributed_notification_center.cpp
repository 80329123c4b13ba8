/*
 * Carries named notifications between processes as D-Bus signals, with sd-bus driven from the main
 * queue. A post is checked in full, written as one signal and flushed; it reaches observers in
 * this process only by coming back from the bus. Incoming signals pass from the sd-bus filter into
 * an inbox, and process() hands them to observers after the library call has returned, or they are
 * held or dropped while delivery is suspended. Observers of one name share one match rule on the
 * bus. Code that may leave input or output pending in sd-bus needs arm() or processSoon()
 * afterwards.
 */
#include "platform/distnotify/distributed_notification_center.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <asio/posix/stream_descriptor.hpp>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"

namespace platform {

// Whatever is not a number from 1 to INT32_MAX counts as no poster: 0, -5 and 3000000000 all give
// 0. The range is tested before the cast, which would turn a large value into some other process
// id.
int notificationPoster(const DistributedNotification& notice) {
  const Value& poster = valueFor(notice.userInfo, kNotificationPosterPid);
  if (!poster.isNumber() || poster.asInt() <= 0 || poster.asInt() > INT32_MAX) return 0;
  return static_cast<int>(poster.asInt());
}

namespace {

// Where every notification travels: one signal of one interface on one path, carrying the name, the
// user info and whether it is to be delivered immediately.
constexpr const char* kPath = "/com/zeduzad/rooms/DistributedNotifications";
constexpr const char* kInterface = "com.zeduzad.rooms.DistributedNotifications";
constexpr const char* kMember = "Notification";
// onMessage() compares the whole signature before it reads, so post() must append name, dictionary
// and flag in exactly this order.
constexpr const char* kSignature = "sa{sv}b";
// Counted in bytes, not characters: a name made of two-byte letters may have 127 of them.
constexpr size_t kMaxNameBytes = 255;

bool validUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t codePoint = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      codePoint = c & 0x07;
    } else {
      return false;
    }
    // The last byte of the sequence sits at i + extra and must exist: a lone C3 at the end of a
    // one-byte text gives 0 + 1 >= 1 and is refused.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82, then 0x20AC.
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each count of continuation bytes, which refuses overlong
    // forms: C0 AF decodes to 0x2F, below 0x80. Surrogates are refused too, as UTF-8 does not
    // allow them.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

// A name also appears in the bus's match rules, which have no way to quote a quote.
bool usableName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes || !validUtf8(name)) return false;
  // Read as unsigned so that bytes of multi-byte letters pass; as signed chars they would be
  // negative and fall below 0x20.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '\'' || c == '\\') return false;
  }
  return true;
}

// A name as a log line may show it: bytes that could forge or garble a line become '?'.
std::string printable(const std::string& text) {
  std::string out = text.substr(0, kMaxNameBytes);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return out;
}

// 2.5 cannot come back unchanged from a 64-bit integer, so it is no integer here and
// appendVariant() sends it as a double.
bool isInteger(const Value& v) { return v.isNumber() && v == Value(v.asInt()); }

// Why value (at path) cannot cross the bus, or "" when it can.
std::string whyNotCarried(const Value& value, const std::string& path, int depth);

// depth is the level of this dictionary itself, 1 for the user info, so level 16 passes and level
// 17 is refused. Its values get the same depth, because the Value overload adds one only on
// entering a nested dictionary or list.
std::string whyNotCarried(const Dictionary& dictionary, const std::string& path, int depth) {
  if (depth > DistributedNotificationCenter::kMaxDepth) return path + " is nested too deep";
  for (const auto& [key, value] : dictionary) {
    const std::string keyPath = path + "." + printable(key);
    if (!validUtf8(key)) return keyPath + " has a key that is not UTF-8";
    std::string why = whyNotCarried(value, keyPath, depth);
    if (!why.empty()) return why;
  }
  return {};
}

// The first value that cannot travel ends the walk, and its path tells where it is, as in
// "userInfo.rooms[2].name is a null value".
std::string whyNotCarried(const Value& value, const std::string& path, int depth) {
  if (value.isBool() || value.isNumber()) return {};
  if (value.isString()) return validUtf8(value.asString()) ? std::string() : path + " is not UTF-8 text";
  if (value.isDictionary()) return whyNotCarried(value.asDictionary(), path, depth + 1);
  if (value.isList()) {
    // Dictionaries test their depth in their own overload; lists have none, so the level their
    // items will get is tested here.
    if (depth + 1 > DistributedNotificationCenter::kMaxDepth) return path + " is nested too deep";
    const List& list = value.asList();
    for (size_t i = 0; i < list.size(); ++i) {
      std::string why = whyNotCarried(list[i], path + "[" + std::to_string(i) + "]", depth + 1);
      if (!why.empty()) return why;
    }
    return {};
  }
  return path + (value.isNull() ? " is a null value" : " is an object");
}

// --- Writing (values already checked by whyNotCarried) ---

int appendDictionary(sd_bus_message* m, const Dictionary& dictionary);

// Returns below 0 at the first failure and leaves containers open, so the caller has to discard
// the message then.
int appendVariant(sd_bus_message* m, const Value& value) {
  int r = 0;
  if (value.isBool()) {
    const int flag = value.asBool() ? 1 : 0;
    return sd_bus_message_append(m, "v", "b", flag);
  }
  // Must come before the isNumber() test, which whole numbers pass as well and which would send
  // them as doubles.
  if (isInteger(value)) return sd_bus_message_append(m, "v", "x", value.asInt());
  if (value.isNumber()) return sd_bus_message_append(m, "v", "d", value.asDouble());
  if (value.isString()) return sd_bus_message_append(m, "v", "s", value.asString().c_str());
  if (value.isDictionary()) {
    if ((r = sd_bus_message_open_container(m, 'v', "a{sv}")) < 0) return r;
    if ((r = appendDictionary(m, value.asDictionary())) < 0) return r;
    return sd_bus_message_close_container(m);
  }
  // Only a list is left, given the earlier check. It travels as an array of variants, so its items
  // may differ in type.
  if ((r = sd_bus_message_open_container(m, 'v', "av")) < 0) return r;
  if ((r = sd_bus_message_open_container(m, 'a', "v")) < 0) return r;
  for (const Value& item : value.asList()) {
    if ((r = appendVariant(m, item)) < 0) return r;
  }
  if ((r = sd_bus_message_close_container(m)) < 0) return r;
  return sd_bus_message_close_container(m);
}

int appendDictionary(sd_bus_message* m, const Dictionary& dictionary) {
  int r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r < 0) return r;
  for (const auto& [key, value] : dictionary) {
    if ((r = sd_bus_message_open_container(m, 'e', "sv")) < 0) return r;
    if ((r = sd_bus_message_append(m, "s", key.c_str())) < 0) return r;
    if ((r = appendVariant(m, value)) < 0) return r;
    if ((r = sd_bus_message_close_container(m)) < 0) return r;
  }
  return sd_bus_message_close_container(m);
}

// --- Reading what another process sent ---

int readDictionary(sd_bus_message* m, int depth, Dictionary& out, int& skipped);

// Reads a basic value of the bus type T into out as an As (numbers are whole unless they are doubles).
template <typename T, typename As = int64_t>
int readBasic(sd_bus_message* m, char type, Value& out) {
  // sd-bus stores through this pointer, so T needs the size it writes for the type; for 'b' that
  // is an int, not a bool.
  T v{};
  const int r = sd_bus_message_read_basic(m, type, &v);
  if (r < 0) return r;
  out = Value(static_cast<As>(v));
  return 1;
}

// Reads the value inside a variant whose signature is contents. Answers 1 with out set, 0 when the
// value was skipped (a type that does not map, or nested too deep), below 0 on a malformed message.
int readValue(sd_bus_message* m, const char* contents, int depth, Value& out, int& skipped) {
  const std::string type = contents ? contents : "";
  int r = 0;
  if (type.size() == 1) {
    switch (type[0]) {
      case 'y':
        return readBasic<uint8_t>(m, 'y', out);
      case 'n':
        return readBasic<int16_t>(m, 'n', out);
      case 'q':
        return readBasic<uint16_t>(m, 'q', out);
      case 'i':
        return readBasic<int32_t>(m, 'i', out);
      case 'u':
        return readBasic<uint32_t>(m, 'u', out);
      case 'x':
        return readBasic<int64_t>(m, 'x', out);
      case 't':
        // Kept unsigned: the default int64_t would make a value above INT64_MAX negative before
        // Value sees it.
        return readBasic<uint64_t, uint64_t>(m, 't', out);
      case 'd':
        return readBasic<double, double>(m, 'd', out);
      case 'b':
        return readBasic<int, bool>(m, 'b', out);
      case 's':
      case 'o':
      case 'g': {
        // The text belongs to the message, so it is copied into a string that can outlive it.
        const char* v = nullptr;
        if ((r = sd_bus_message_read_basic(m, type[0], &v)) < 0) return r;
        out = Value(std::string(v ? v : ""));
        return 1;
      }
      default:
        break;
    }
  } else if (type == "a{sv}" && depth < DistributedNotificationCenter::kMaxDepth) {
    // depth is the level of the container holding this value. At 15 one more level is read; at 16
    // the value goes to the skip below, which costs this value and not the whole message.
    Dictionary dictionary;
    if ((r = readDictionary(m, depth + 1, dictionary, skipped)) < 0) return r;
    out = Value(std::move(dictionary));
    return 1;
  } else if (type == "av" && depth < DistributedNotificationCenter::kMaxDepth) {
    if ((r = sd_bus_message_enter_container(m, 'a', "v")) < 0) return r;
    List list;
    for (;;) {
      char itemType = 0;
      const char* itemContents = nullptr;
      // Gives 0 at the end of the array, otherwise the signature inside the next variant, which
      // entering it requires.
      if ((r = sd_bus_message_peek_type(m, &itemType, &itemContents)) < 0) return r;
      if (r == 0) break;
      if ((r = sd_bus_message_enter_container(m, 'v', itemContents)) < 0) return r;
      Value item;
      if ((r = readValue(m, itemContents, depth + 1, item, skipped)) < 0) return r;
      if (r > 0) list.push_back(std::move(item));
      // sd-bus refuses to leave a container with unread contents, so readValue() must have read or
      // skipped exactly one value.
      if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    out = Value(std::move(list));
    return 1;
  }
  // Skipping moves the reading position past the value, so the entries after it can still be read.
  // onMessage() logs the count.
  ++skipped;
  if ((r = sd_bus_message_skip(m, contents)) < 0) return r;
  return 0;
}

int readDictionary(sd_bus_message* m, int depth, Dictionary& out, int& skipped) {
  int r = sd_bus_message_enter_container(m, 'a', "{sv}");
  if (r < 0) return r;
  for (;;) {
    // Answers 0 once the array has no more entries.
    if ((r = sd_bus_message_enter_container(m, 'e', "sv")) < 0) return r;
    if (r == 0) break;
    const char* key = nullptr;
    if ((r = sd_bus_message_read_basic(m, 's', &key)) < 0) return r;
    char type = 0;
    const char* contents = nullptr;
    if ((r = sd_bus_message_peek_type(m, &type, &contents)) < 0) return r;
    if ((r = sd_bus_message_enter_container(m, 'v', contents)) < 0) return r;
    Value value;
    if ((r = readValue(m, contents, depth, value, skipped)) < 0) return r;
    // A skipped value leaves no entry, so an observer finds the key absent rather than null.
    if (r > 0) out[key ? key : ""] = std::move(value);
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  }
  return sd_bus_message_exit_container(m);
}

// Match callbacks only keep the bus routing the signals here; the filter handles each message once.
int ignoreMessage(sd_bus_message*, void*, sd_bus_error*) { return 0; }

}  // namespace

// Held by shared pointer: queued work and descriptor waits keep weak references to it, and
// process() and setSuspended() keep it alive when a callback destroys the centre.
struct DistributedNotificationCenter::Impl : std::enable_shared_from_this<Impl> {
  struct Observer {
    // Only compared, never dereferenced.
    const void* owner;
    std::string name;
    Callback callback;
    SuspensionBehavior behavior;
    // Marks the observer as gone for the copies that receive() and setSuspended() may still hold
    // while callbacks run.
    bool removed = false;
  };
  struct Received {
    DistributedNotification notification;
    bool immediately;
  };
  struct Held {
    std::shared_ptr<Observer> observer;
    DistributedNotification notification;
  };

  explicit Impl(std::string a) : address(std::move(a)) {}
  ~Impl() { disconnect({}); }

  bool ensureConnected();
  void disconnect(const std::string& why);
  bool installMatch(const std::string& name);
  void releaseMatchIfUnused(const std::string& name);
  void processSoon();
  void process();
  void arm();
  void receive(const Received& received);
  void forgetRemoved();
  static int onMessage(sd_bus_message* m, void* userdata, sd_bus_error*);

  std::string address;
  bool closed = false;  // the centre is gone: never connect again
  sd_bus* bus = nullptr;
  sd_bus_slot* filter = nullptr;
  std::map<std::string, sd_bus_slot*> matches;  // by observed name ("" for every name)
  std::unique_ptr<asio::posix::stream_descriptor> watch;
  uint64_t connection = 0;  // a wait armed for an earlier connection is ignored
  // Each flag is true while a wait of its kind is outstanding, so arm() may be called repeatedly
  // without stacking waits.
  bool readArmed = false;
  bool writeArmed = false;
  // Limits a run of failed attempts to one log line; a success clears it.
  bool connectFailureLogged = false;
  std::vector<std::shared_ptr<Observer>> observers;
  std::deque<Received> inbox;  // read from the bus, waiting to be delivered
  std::deque<Held> held;
  bool suspended = false;
};

bool DistributedNotificationCenter::Impl::ensureConnected() {
  if (closed) return false;
  if (bus) return true;
  sd_bus* b = nullptr;
  int r = 0;
  if (address.empty()) {
    r = sd_bus_open_user(&b);
  } else if ((r = sd_bus_new(&b)) >= 0) {
    // Being a bus client makes sd-bus introduce itself to the bus daemon on start, which must
    // happen before the daemon routes signals here.
    if ((r = sd_bus_set_address(b, address.c_str())) >= 0 && (r = sd_bus_set_bus_client(b, 1)) >= 0) {
      r = sd_bus_start(b);
    }
  }
  // Added before the matches below, so the handler is in place when the first signal is routed
  // here.
  if (r >= 0) r = sd_bus_add_filter(b, &filter, &Impl::onMessage, this);
  if (r < 0) {
    if (!connectFailureLogged) {
      LOG_ERROR_LINE << "DistributedNotificationCenter::connect(), no session bus, error = " << std::strerror(-r);
      connectFailureLogged = true;
    }
    // Both calls accept null, so a failure at any step above can end here, with filter and bus
    // empty for the next attempt.
    filter = sd_bus_slot_unref(filter);
    sd_bus_close_unref(b);
    return false;
  }
  connectFailureLogged = false;
  bus = b;
  ++connection;
  watch = std::make_unique<asio::posix::stream_descriptor>(mainQueue().io(), sd_bus_get_fd(bus));
  LOG_INFO_LINE << "DistributedNotificationCenter::connect(), connected";
  // Gives a match to names that were observed while there was no bus or before the last connection
  // was lost.
  for (const auto& o : observers) {
    if (!o->removed && !matches.count(o->name)) installMatch(o->name);
  }
  arm();
  return true;
}

// An empty why means a wanted close and logs nothing. Observers and held notifications stay, so a
// later ensureConnected() can take up their names again.
void DistributedNotificationCenter::Impl::disconnect(const std::string& why) {
  if (!bus) return;
  if (!why.empty()) {
    LOG_ERROR_LINE << "DistributedNotificationCenter::disconnect(), " << why;
  }
  if (watch) {
    asio::error_code ignored;
    watch->cancel(ignored);
    watch->release();  // the descriptor belongs to the bus connection
    watch.reset();
  }
  readArmed = writeArmed = false;
  // A slot holds its own reference to the bus, so the slots must go for the connection to be
  // freed.
  for (auto& [name, slot] : matches) sd_bus_slot_unref(slot);
  matches.clear();
  filter = sd_bus_slot_unref(filter);
  // Writes out what is still queued and yields null, which is what connected() tests.
  bus = sd_bus_flush_close_unref(bus);
}

bool DistributedNotificationCenter::Impl::installMatch(const std::string& name) {
  std::string rule =
      std::string("type='signal',path='") + kPath + "',interface='" + kInterface + "',member='" + kMember + "'";
  // arg0 is the signal's first argument, the name, so the bus itself sorts out other names.
  // Without it the rule matches every notification.
  if (!name.empty()) rule += ",arg0='" + name + "'";
  sd_bus_slot* slot = nullptr;
  const int r = sd_bus_add_match(bus, &slot, rule.c_str(), &ignoreMessage, nullptr);
  if (r < 0) {
    LOG_ERROR_LINE << "DistributedNotificationCenter::addObserver(), cannot observe, name = " << printable(name)
                   << ", error = " << std::strerror(-r);
    if (r == -ECONNRESET || r == -ENOTCONN) disconnect("the bus went away");
    return false;
  }
  matches[name] = slot;
  // Waiting for the bus's answer may have read signals that no descriptor wake-up will announce.
  processSoon();
  return true;
}

// Callers mark their observers removed first, so this finds only those who still need the match.
void DistributedNotificationCenter::Impl::releaseMatchIfUnused(const std::string& name) {
  for (const auto& o : observers) {
    if (!o->removed && o->name == name) return;
  }
  auto it = matches.find(name);
  if (it == matches.end()) return;
  sd_bus_slot_unref(it->second);
  matches.erase(it);
  // Dropping the match may leave a request to the bus unsent, and this waits until it can be
  // written.
  arm();
}

// Posted rather than called, so observers never run inside the call that asked for it. The weak
// pointer makes it do nothing once Impl is gone.
void DistributedNotificationCenter::Impl::processSoon() {
  std::weak_ptr<Impl> weak = weak_from_this();
  mainQueue().post([weak] {
    if (auto self = weak.lock()) self->process();
  });
}

// The waits fire once only, so this has to run again after each round of processing.
void DistributedNotificationCenter::Impl::arm() {
  if (!bus || !watch) return;
  const int events = sd_bus_get_events(bus);
  if (events < 0) {
    disconnect(std::string("the connection failed, error = ") + std::strerror(-events));
    return;
  }
  std::weak_ptr<Impl> weak = weak_from_this();
  const uint64_t armedFor = connection;
  auto wait = [&](asio::posix::stream_descriptor::wait_type type, bool Impl::*armed) {
    if (this->*armed) return;
    this->*armed = true;
    watch->async_wait(type, [weak, armedFor, armed](const asio::error_code& error) {
      auto self = weak.lock();
      // A cancelled wait can still report after a reconnect. One armed for connection 1 must not
      // clear the flag of a wait that connection 2 has armed since.
      if (!self || armedFor != self->connection) return;
      (*self).*armed = false;
      if (!error) self->process();
    });
  };
  if (events & POLLIN) wait(asio::posix::stream_descriptor::wait_read, &Impl::readArmed);
  if (events & POLLOUT) wait(asio::posix::stream_descriptor::wait_write, &Impl::writeArmed);
}

void DistributedNotificationCenter::Impl::process() {
  auto self = shared_from_this();  // an observer may drop the centre
  // Tested on each round, because an observer may lose the connection through a failed post or by
  // destroying the centre.
  while (bus) {
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) {
      disconnect(std::string("the connection failed, error = ") + std::strerror(-r));
      break;
    }
    // Observers run here, outside the bus library's own processing.
    while (!inbox.empty()) {
      // Taken off the queue before the callbacks, so no reference into the inbox is held while
      // they run.
      Received received = std::move(inbox.front());
      inbox.pop_front();
      receive(received);
    }
    // 0 means that sd-bus had nothing left to do; above 0 it may have more, so the loop asks
    // again.
    if (r == 0) break;
  }
  arm();
}

// Runs within sd_bus_process(), so it only queues what it reads. Bad signals are dropped with 0 as
// well, which leaves the connection up.
int DistributedNotificationCenter::Impl::onMessage(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* self = static_cast<Impl*>(userdata);
  // A filter is given every incoming message of the connection, replies included, so others are
  // passed over without a log line.
  if (!sd_bus_message_is_signal(m, kInterface, kMember)) return 0;
  const char* path = sd_bus_message_get_path(m);
  if (!path || std::strcmp(path, kPath) != 0) return 0;
  const char* sender = sd_bus_message_get_sender(m);
  if (!sd_bus_message_has_signature(m, kSignature)) {
    LOG_WARNING_LINE << "DistributedNotificationCenter::receive(), dropped a notification of the wrong shape from "
                     << printable(sender ? sender : "?");
    return 0;
  }
  Received received;
  const char* name = nullptr;
  int skipped = 0;
  int flag = 0;
  int r = sd_bus_message_read_basic(m, 's', &name);
  // Starts at level 1 as post() does, so both directions allow the same nesting.
  if (r >= 0) r = readDictionary(m, 1, received.notification.userInfo, skipped);
  if (r >= 0) r = sd_bus_message_read_basic(m, 'b', &flag);
  if (r < 0) {
    LOG_WARNING_LINE << "DistributedNotificationCenter::receive(), dropped a malformed notification from "
                     << printable(sender ? sender : "?");
    return 0;
  }
  received.notification.name = name ? name : "";
  received.immediately = flag != 0;
  if (skipped > 0) {
    LOG_WARNING_LINE << "DistributedNotificationCenter::receive(), name = " << printable(received.notification.name)
                     << ", left out values that cannot be read, count = " << skipped;
  }
  self->inbox.push_back(std::move(received));
  return 0;
}

void DistributedNotificationCenter::Impl::receive(const Received& received) {
  const DistributedNotification& n = received.notification;
  auto snapshot = observers;  // observers may change the list while they are called
  for (const auto& o : snapshot) {
    // removed is read just before each call, since an earlier callback in this loop may have
    // removed this observer.
    if (o->removed || (!o->name.empty() && o->name != n.name)) continue;
    if (!suspended || received.immediately || o->behavior == SuspensionBehavior::DeliverImmediately) {
      o->callback(n);
      continue;
    }
    switch (o->behavior) {
      case SuspensionBehavior::Drop:
      case SuspensionBehavior::DeliverImmediately:
        break;
      case SuspensionBehavior::Coalesce:
        // Newer replaces older and moves to the end: A1, B1, then A2 for one observer leaves B1,
        // A2. The name is compared because an observer of every name may have several held.
        std::erase_if(held, [&](const Held& h) { return h.observer == o && h.notification.name == n.name; });
        held.push_back({o, n});
        break;
      case SuspensionBehavior::Hold:
        held.push_back({o, n});
        break;
    }
  }
}

// May run while receive() is inside a callback; its snapshot keeps the observer, and so the
// running callback, alive.
void DistributedNotificationCenter::Impl::forgetRemoved() {
  std::erase_if(held, [](const Held& h) { return h.observer->removed; });
  std::erase_if(observers, [](const auto& o) { return o->removed; });
}

// --- The centre ---

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter() {
  // Never deleted, so it stays usable while static objects are destroyed at exit.
  static DistributedNotificationCenter* instance = new DistributedNotificationCenter(std::string());
  return *instance;
}

std::unique_ptr<DistributedNotificationCenter> DistributedNotificationCenter::connect(const std::string& address) {
  return std::unique_ptr<DistributedNotificationCenter>(new DistributedNotificationCenter(address));
}

DistributedNotificationCenter::DistributedNotificationCenter(std::string address)
    : impl_(std::make_shared<Impl>(std::move(address))) {}

DistributedNotificationCenter::~DistributedNotificationCenter() {
  // Impl may outlive the centre when a callback destroys it. closed prevents a reconnect, the
  // removed marks stop the rest of the snapshot in receive(), and the empty held queue ends the
  // loop in setSuspended().
  impl_->closed = true;
  impl_->disconnect({});
  for (auto& o : impl_->observers) o->removed = true;
  impl_->held.clear();
}

bool DistributedNotificationCenter::connected() const { return impl_->bus != nullptr; }

bool DistributedNotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback,
                                                SuspensionBehavior behavior) {
  if (!name.empty() && !usableName(name)) {
    LOG_ERROR_LINE << "DistributedNotificationCenter::addObserver(), refused, name = " << printable(name);
    return false;
  }
  // Stored before connecting, so it survives a failed attempt and a fresh connection installs its
  // match.
  impl_->observers.push_back(
      std::make_shared<Impl::Observer>(Impl::Observer{owner, name, std::move(callback), behavior}));
  if (!impl_->ensureConnected()) return false;
  // A match may exist already, from another observer of the name or from the connection just made.
  return impl_->matches.count(name) || impl_->installMatch(name);
}

void DistributedNotificationCenter::removeObserver(const void* owner) {
  // Collected before forgetRemoved() drops the observers that hold them. A name listed twice does
  // no harm, as its second release finds no match.
  std::vector<std::string> names;
  for (auto& o : impl_->observers) {
    if (o->owner != owner || o->removed) continue;
    o->removed = true;
    names.push_back(o->name);
  }
  impl_->forgetRemoved();
  for (const auto& name : names) impl_->releaseMatchIfUnused(name);
}

void DistributedNotificationCenter::removeObserver(const void* owner, const std::string& name) {
  for (auto& o : impl_->observers) {
    if (o->owner == owner && o->name == name) o->removed = true;
  }
  impl_->forgetRemoved();
  impl_->releaseMatchIfUnused(name);
}

// Compares names exactly: observers of every notification are counted under "" and not under the
// names they hear.
size_t DistributedNotificationCenter::observerCount(const std::string& name) const {
  size_t count = 0;
  for (const auto& o : impl_->observers) {
    if (!o->removed && o->name == name) ++count;
  }
  return count;
}

bool DistributedNotificationCenter::post(const std::string& name, const Dictionary& userInfo, bool deliverImmediately) {
  if (!usableName(name)) {
    LOG_ERROR_LINE << "DistributedNotificationCenter::post(), refused, name = " << printable(name);
    return false;
  }
  // The whole dictionary is checked before anything is built, so a refused post sends nothing.
  const std::string why = whyNotCarried(userInfo, "userInfo", 1);
  if (!why.empty()) {
    LOG_ERROR_LINE << "DistributedNotificationCenter::post(), refused, name = " << name << ", " << why;
    return false;
  }
  if (!impl_->ensureConnected()) {
    LOG_ERROR_LINE << "DistributedNotificationCenter::post(), not sent, name = " << name;
    return false;
  }
  sd_bus_message* m = nullptr;
  int r = sd_bus_message_new_signal(impl_->bus, &m, kPath, kInterface, kMember);
  if (r >= 0) r = sd_bus_message_append(m, "s", name.c_str());
  if (r >= 0) r = appendDictionary(m, userInfo);
  if (r >= 0) r = sd_bus_message_append(m, "b", deliverImmediately ? 1 : 0);
  if (r >= 0) r = sd_bus_send(impl_->bus, m, nullptr);
  // sd-bus keeps its own reference to a message it has queued, so this one can go before the
  // flush. Null is accepted when creation failed.
  sd_bus_message_unref(m);
  // Written out before the poster goes on: a process may post and quit at once.
  if (r >= 0) r = sd_bus_flush(impl_->bus);
  if (r < 0) {
    LOG_ERROR_LINE << "DistributedNotificationCenter::post(), not sent, name = " << name
                   << ", error = " << std::strerror(-r);
    // These two errors are taken as trouble with this message alone. Others close the connection,
    // and the next post or observer opens a new one.
    if (r != -EINVAL && r != -ENOMEM) impl_->disconnect("the bus went away");
    return false;
  }
  LOG_INFO_LINE << "DistributedNotificationCenter::post(), name = " << name
                << ", deliverImmediately = " << deliverImmediately;
  impl_->arm();
  // Flushing may have read messages that no descriptor wake-up will announce.
  impl_->processSoon();
  return true;
}

void DistributedNotificationCenter::setSuspended(bool suspended) {
  impl_->suspended = suspended;
  auto self = impl_;  // an observer may drop the centre
  // Both conditions are tested again after each callback, which may suspend delivery, remove
  // observers or destroy the centre. If it suspends, the rest stays held in order.
  while (!self->suspended && !self->held.empty()) {
    Impl::Held next = std::move(self->held.front());
    self->held.pop_front();
    if (!next.observer->removed) next.observer->callback(next.notification);
  }
}

bool DistributedNotificationCenter::suspended() const { return impl_->suspended; }

}  // namespace platform
