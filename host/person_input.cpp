#include "host/person_input.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "engine/sim/sim_engine.h"
#include "host/host_notices.h"
#include "platform/appkit/application.h"
#include "platform/appkit/events.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/ipc_channel.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"

namespace host {

// Outside the unnamed namespace: the live input's listener holds one.
// A writer of the live input can make refusals as fast as it writes, so while the live input's work
// runs their lines have a budget, shared by all of its writers: a few a second, and the count of
// those held back said once the second is over. The scenario's refusals, which the room's own file
// makes, are all written.
class RefusalLines {
 public:
  static constexpr int kLinesPerSecond = 3;
  static constexpr platform::Duration kWindow = std::chrono::seconds(1);

  // Whether a refusal line may be written now; one that may not is counted.
  bool admit() {
    const platform::Duration now = platform::clock().monotonic();
    if (windowStarted_ == platform::Duration::min() || now - windowStarted_ >= kWindow) {
      windowStarted_ = now;
      written_ = 0;
    }
    if (written_ < kLinesPerSecond) {
      ++written_;
      return true;
    }
    if (heldBack_++ == 0) {
      summary_ = platform::mainQueue().scheduleAfter(windowStarted_ + kWindow - now, [this] { sayHeldBack(); });
    }
    return false;
  }

 private:
  void sayHeldBack() {
    LOG_WARNING_LINE << "[ViroDizazare input] " << heldBack_ << " more refusals not logged";
    heldBack_ = 0;
  }

  platform::Duration windowStarted_ = platform::Duration::min();
  int written_ = 0;
  uint64_t heldBack_ = 0;
  platform::TimerHandle summary_;
};

namespace {

// The budget of the live input whose work runs now; none for the scenario's events.
RefusalLines* currentRefusalLines = nullptr;

class RefusalLinesScope {
 public:
  explicit RefusalLinesScope(RefusalLines* lines) : previous_(std::exchange(currentRefusalLines, lines)) {}
  ~RefusalLinesScope() { currentRefusalLines = previous_; }
  RefusalLinesScope(const RefusalLinesScope&) = delete;
  RefusalLinesScope& operator=(const RefusalLinesScope&) = delete;

 private:
  RefusalLines* previous_;
};

bool admitRefusalLine() { return !currentRefusalLines || currentRefusalLines->admit(); }

#define INPUT_LOG LOG_INFO_LINE << "[ViroDizazare input] "
// A statement, used as a stream: `INPUT_REFUSAL << "why";` writes only within the budget.
#define INPUT_REFUSAL \
  for (bool admitted = admitRefusalLine(); admitted; admitted = false) LOG_WARNING_LINE << "[ViroDizazare input] "

std::string pointText(const appkit::Point& p) {
  char text[64];
  std::snprintf(text, sizeof text, "{%g, %g}", p.x, p.y);
  return text;
}

// The characters the keyboard gives for a key a scenario names.
const char* charactersOfKey(const std::string& name) {
  static const std::pair<const char*, const char*> kKeys[] = {
      {"return", appkit::keys::kReturn},  {"tab", appkit::keys::kTab},         {"escape", appkit::keys::kEscape},
      {"delete", appkit::keys::kDelete},  {"up", appkit::keys::kUpArrow},      {"down", appkit::keys::kDownArrow},
      {"left", appkit::keys::kLeftArrow}, {"right", appkit::keys::kRightArrow}};
  for (const auto& [key, characters] : kKeys) {
    if (name == key) return characters;
  }
  return nullptr;
}

// The view the window dump names, on screen: in the frontmost visible window that holds one (the
// window of that title, when given) and showing the title, when given. A view that shows wins; a
// view hidden by itself (a button that shows while the mouse is used) stands where it would show.
struct Target {
  appkit::Point screen;  // the view's middle
  appkit::Rect frame;    // the view on the screen
  std::string window;
};

void collect(appkit::View& tree, const engine::sim::ScenarioEvent& event, std::vector<appkit::View*>& out) {
  if (tree.name() == event.view && (event.title.empty() || tree.text() == event.title)) out.push_back(&tree);
  for (appkit::View* child : tree.subviews()) collect(*child, event, out);
}

std::optional<Target> findView(const engine::sim::ScenarioEvent& event) {
  const auto stacked = appkit::Window::windowsInStackingOrder();
  std::optional<Target> hiddenOne;
  for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
    appkit::Window& window = **it;
    if (!event.window.empty() && window.title() != event.window) continue;
    std::vector<appkit::View*> named;
    collect(window.contentView(), event, named);
    for (appkit::View* view : named) {
      const bool shows = !view->isHiddenOrHasHiddenAncestor();
      const bool standsThere = view->superview() && !view->superview()->isHiddenOrHasHiddenAncestor();
      if (!shows && (!standsThere || hiddenOne)) continue;
      const appkit::Rect inWindow = view->convertRectToRoot(view->bounds());
      Target target{{window.frame().x() + inWindow.x() + inWindow.width() / 2,
                     window.frame().y() + inWindow.y() + inWindow.height() / 2},
                    appkit::Rect::make(window.frame().x() + inWindow.x(), window.frame().y() + inWindow.y(),
                                       inWindow.width(), inWindow.height()),
                    window.title()};
      if (shows) return target;
      hiddenOne = target;
    }
  }
  return hiddenOne;
}

// Where a pointer event goes, in screen coordinates; nothing (logged) when there is no such place.
std::optional<appkit::Point> pointOf(const engine::sim::ScenarioEvent& event) {
  if (!event.view.empty()) {
    const auto target = findView(event);
    if (!target) {
      INPUT_REFUSAL << event.pointerAction << " refused: no view \"" << event.view << "\""
                    << (event.window.empty() ? "" : " in window \"" + event.window + "\"")
                    << (event.title.empty() ? "" : " showing \"" + event.title + "\"") << " is on screen";
    }
    if (!target) return std::nullopt;
    if (!event.x) return target->screen;
    // A point on the view (a slider's track where the knob goes), from its lower left corner.
    const appkit::Point on{*event.x, *event.y};
    if (on.x >= target->frame.width() || on.y >= target->frame.height()) {
      INPUT_REFUSAL << event.pointerAction << " refused: " << pointText(on) << " lies outside view \"" << event.view
                    << "\" " << appkit::toString(target->frame.size);
      return std::nullopt;
    }
    return appkit::Point{target->frame.x() + on.x, target->frame.y() + on.y};
  }
  for (const auto& screen : appkit::Screen::screens()) {
    if (screen.number() != event.displayNumber) continue;
    const appkit::Rect& frame = screen.frame();
    const appkit::Point at{event.x.value_or(0), event.y.value_or(0)};
    if (at.x >= frame.width() || at.y >= frame.height()) {
      INPUT_REFUSAL << event.pointerAction << " refused: " << pointText(at) << " lies outside display "
                    << event.displayNumber << " " << appkit::toString(frame.size);
      return std::nullopt;
    }
    return appkit::Point{frame.x() + at.x, frame.y() + at.y};
  }
  INPUT_REFUSAL << event.pointerAction << " refused: no display " << event.displayNumber;
  return std::nullopt;
}

// "display 1 at {960, 540}": the display under the screen point and the point on it.
std::string placeText(const appkit::Point& screen) {
  for (const auto& s : appkit::Screen::screens()) {
    if (!s.frame().contains(screen)) continue;
    return "display " + std::to_string(s.number()) + " at " +
           pointText({screen.x - s.frame().x(), screen.y - s.frame().y()});
  }
  return "screen point " + pointText(screen);
}

// A press held down has not acted yet: it says "held down" where a click says whether the view acted.
std::string deliveryText(const appkit::PersonInput::Delivery& d, bool heldDown = false) {
  if (!d.toThisApplication) return "another application";
  std::string out = "window \"" + d.window + "\"";
  if (!d.view.empty())
    out += ", view \"" + d.view + "\"" + (heldDown ? ", held down" : d.acted ? ", acted" : ", did not act");
  return out;
}

bool deliverPointer(const engine::sim::ScenarioEvent& event) {
  using appkit::PersonInput;
  const PersonInput::Aim aim =
      event.otherApplication ? PersonInput::Aim::OtherApplication : PersonInput::Aim::UnderPointer;
  if (event.pointerAction == "scroll") {
    // The wheel turns where the pointer is.
    const auto delivery = PersonInput::scrollWheel(aim);
    INPUT_LOG << "scroll on " << placeText(appkit::Cursor::location()) << ": " << deliveryText(delivery);
    return true;
  }
  if (event.pointerAction == "release" && !PersonInput::isPressed()) {
    INPUT_REFUSAL << "release refused: no button is held down";
    return false;
  }
  if (event.pointerAction == "release" && !event.x && event.view.empty()) {
    const appkit::Point at = appkit::Cursor::location();
    INPUT_LOG << "release on " << placeText(at) << ": " << deliveryText(PersonInput::release(at));
    return true;
  }
  const auto at = pointOf(event);
  if (!at) return false;
  PersonInput::Delivery delivery;
  if (event.pointerAction == "move") {
    delivery = PersonInput::moveMouse(*at, aim);
  } else if (event.pointerAction == "press") {
    delivery = PersonInput::press(*at, aim);
  } else if (event.pointerAction == "release") {
    delivery = PersonInput::release(*at);
  } else if (event.pointerAction == "rightClick" || event.pointerAction == "otherClick") {
    const bool right = event.pointerAction == "rightClick";
    delivery = PersonInput::click(*at, right ? PersonInput::MouseButton::Right : PersonInput::MouseButton::Other, aim);
  } else if (!event.item.empty()) {
    delivery = aim == PersonInput::Aim::UnderPointer ? PersonInput::chooseItem(*at, event.item)
                                                     : PersonInput::click(*at, PersonInput::MouseButton::Left, aim);
  } else {
    delivery = PersonInput::click(*at, PersonInput::MouseButton::Left, aim);
  }
  INPUT_LOG << event.pointerAction << (event.view.empty() ? "" : " on \"" + event.view + "\"")
            << (event.item.empty() ? "" : ", item \"" + event.item + "\"") << " on " << placeText(*at) << ": "
            << deliveryText(delivery, event.pointerAction == "press");
  return true;
}

bool deliverKeys(const engine::sim::ScenarioEvent& event) {
  appkit::PersonInput::Delivery delivery;
  if (!event.text.empty()) delivery = appkit::PersonInput::typeText(event.text);
  if (const char* key = event.key.empty() ? nullptr : charactersOfKey(event.key)) {
    const auto pressed = appkit::PersonInput::pressKey(key);
    if (event.text.empty()) delivery = pressed;
  }
  // The text may be a passcode: only its length is logged.
  size_t characters = 0;
  for (unsigned char c : event.text)
    if ((c & 0xC0) != 0x80) ++characters;
  std::string what = std::to_string(characters) + " characters";
  if (!event.key.empty()) what += (characters ? " and " : "") + event.key;
  if (event.text.empty()) what = event.key;
  if (!delivery.toThisApplication) {
    INPUT_LOG << "keys " << what << ": another application";
  } else if (!delivery.takenBy.empty()) {
    // What was open took the key before any field: the list that closes on Escape.
    INPUT_LOG << "keys " << what << ": " << (delivery.window.empty() ? "" : "window \"" + delivery.window + "\", ")
              << "taken by \"" << delivery.takenBy << "\"";
  } else if (delivery.view.empty() && delivery.acted) {
    // No field took them, and the key window answered them itself (Escape closing it).
    INPUT_LOG << "keys " << what << ": window \"" << delivery.window << "\", answered by the window";
  } else if (delivery.view.empty()) {
    INPUT_LOG << "keys " << what << ": no field takes keys"
              << (delivery.window.empty() ? "" : " in window \"" + delivery.window + "\"");
  } else {
    INPUT_LOG << "keys " << what << ": window \"" << delivery.window << "\", field \"" << delivery.view << "\"";
  }
  return true;
}

// Where the pointer stands in the menu bar: this far in from the display's left edge, a quarter of it
// below the top.
constexpr double kMenuBarPointer = 40;

// A person chooses an item in the application's menu bar. The pointer goes up to the menu bar first
// (at the top of the first display), so the room sees the mouse used, as it sees every choice a person
// makes with it. The menu is brought up, which asks its target about each item (enabled, and its title
// now, as the sign-in item's), as opening a menu does; then the item of that title is chosen, and its
// action goes to the menu's target, or, for the application's own actions that the target does not
// have (quit, hide), to the application.
bool deliverMenu(const engine::sim::ScenarioEvent& event) {
  const std::string what =
      "menu item \"" + event.item + "\"" + (event.menu.empty() ? "" : " of \"" + event.menu + "\"");
  const std::shared_ptr<appkit::Menu> bar = appkit::Application::shared().mainMenu();
  if (!bar) {
    INPUT_REFUSAL << what << " refused: the application shows no menu";
    return false;
  }
  if (const auto screens = appkit::Screen::screens(); !screens.empty()) {
    const appkit::Rect& main = screens.front().frame();
    appkit::PersonInput::moveMouse({main.x() + kMenuBarPointer, main.maxY() - kMenuBarPointer / 4});
  }
  appkit::MenuTarget* target = bar->target();
  for (appkit::MenuItem& top : bar->items()) {
    if (top.hidden || !top.submenu) continue;
    if (!event.menu.empty() && top.title != event.menu && top.submenu->title() != event.menu) continue;
    for (appkit::MenuItem& item : top.submenu->items()) {
      if (!item.hidden && target) item.enabled = target->validateMenuItem(item);
    }
    for (appkit::MenuItem& item : top.submenu->items()) {
      if (item.hidden || item.title != event.item) continue;
      const std::string where = "menu \"" + top.title + "\", item \"" + item.title + "\"";
      if (!item.enabled) {
        INPUT_REFUSAL << where << " refused: the item is disabled";
        return false;
      }
      bool acted = target && target->performAction(item.action);
      if (!acted && item.action == "terminate:") {
        appkit::Application::shared().terminate(nullptr);
        acted = true;
      } else if (!acted && item.action == "hide:") {
        appkit::Application::shared().hide();
        acted = true;
      }
      INPUT_LOG << where << ": action " << item.action << (acted ? ", acted" : ", did not act");
      return true;
    }
  }
  INPUT_REFUSAL << what << " refused: no such item shows in the menu bar";
  return false;
}

}  // namespace

bool deliverPersonEvent(const engine::sim::ScenarioEvent& event) {
  if (event.type == "hostNotice" && event.notice == "dockClick") {
    // The click on the application's icon in the dock: the way back to a hidden room, as the host
    // hands it on (the application becomes the active one and the room reopens its windows).
    INPUT_LOG << "click on the application's icon in the dock";
    return postHostNotice(event);
  }
  if (event.type == "pointer") return deliverPointer(event);
  if (event.type == "keys") return deliverKeys(event);
  if (event.type == "menu") return deliverMenu(event);
  INPUT_REFUSAL << "not an event of a person: " << event.type;
  return false;
}

void followPersonInput(engine::sim::SimEngine& engine) {
  engine.setPersonInputFollower([](const engine::sim::ScenarioEvent& event) {
    platform::mainQueue().post([event] { deliverPersonEvent(event); });
  });
}

std::string describePointer() {
  return "Pointer on " + placeText(appkit::Cursor::location()) +
         (appkit::Cursor::isHiddenUntilMouseMoves() ? " hidden until the mouse moves" : " shown");
}

// ---- The live input ----

namespace {

// Whether the path still names the socket of that device and inode: it is removed only then, so a
// socket another program has put in its place since stays.
bool stillTheSocket(const std::string& path, dev_t device, ino_t inode) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == device && st.st_ino == inode;
}

}  // namespace

// The socket the writers connect to, and the folder watch that tells when the socket's name goes.
// Shared with the writers' reads, which may outlive the LiveInput by a turn.
struct LiveInput::Listener : std::enable_shared_from_this<LiveInput::Listener> {
  Listener(std::string path, std::string name, int fd, int notices, dev_t device, ino_t inode)
      : path(std::move(path)),
        name(std::move(name)),
        socket(platform::mainQueue().io(), fd),
        folderNotices(platform::mainQueue().io()),
        device(device),
        inode(inode) {
    asio::error_code ec;
    if (notices >= 0) {
      folderNotices.assign(notices, ec);
      if (ec) ::close(notices);
    }
  }

  void acceptWriters();
  void watchFolder();
  // Ends the input: no more writers, the writers' connections closed, the socket removed while it
  // is still the one made here.
  void close();
  void drop(Writer* writer);
  // Ends the connection of the writer that has sent nothing whole the longest, when that is
  // kIdleWriterTime or more, to make a place.
  void letIdleWriterGo();

  std::string path;
  std::string name;  // the socket's name in its folder
  asio::posix::stream_descriptor socket;
  asio::posix::stream_descriptor folderNotices;  // inotify on the socket's folder
  dev_t device;
  ino_t inode;
  bool closed = false;
  bool full = false;  // said that writers were refused, until one leaves
  std::vector<std::shared_ptr<Writer>> writers;
  RefusalLines refusals;  // of all its writers together
};

// One writer's connection: its lines, read by themselves.
struct LiveInput::Writer : std::enable_shared_from_this<LiveInput::Writer> {
  Writer(std::weak_ptr<Listener> listener, int fd)
      : listener(std::move(listener)),
        stream(platform::mainQueue().io(), fd),
        lastWhole(platform::clock().monotonic()) {}

  void wait() {
    stream.async_wait(asio::posix::stream_descriptor::wait_read,
                      [self = shared_from_this()](const asio::error_code& ec) {
                        if (!ec) self->drain();
                      });
  }

  // Reads what there is and carries out its whole lines; at the writer's end, refuses what it left
  // unfinished. A writer that never stops gets a share a turn, so it cannot hold the main queue.
  void drain() {
    if (!stream.is_open()) return;
    auto self = shared_from_this();
    const auto owner = listener.lock();
    const RefusalLinesScope budget(owner ? &owner->refusals : nullptr);
    for (int reads = 0; reads < kReadsPerTurn; ++reads) {
      const ssize_t n = ::read(stream.native_handle(), chunk.data(), chunk.size());
      if (n > 0) {
        if (!take(static_cast<size_t>(n))) return;  // an event just carried out ended the input
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return wait();
      if (n < 0) {
        INPUT_REFUSAL << "a writer's connection failed: " << std::strerror(errno);
      }
      if (!line.empty() || tooLong) {
        INPUT_REFUSAL << "line refused: its writer ended before the line's end"
                      << (tooLong ? "" : " (" + std::to_string(line.size()) + " bytes)");
      }
      return end();
    }
    asio::post(stream.get_executor(), [self] { self->drain(); });
  }

  // Splits what came into lines and carries each out; a line too long is dropped whole, up to its
  // line end. False when the input ended meanwhile.
  bool take(size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      if (c == '\n') {
        lastWhole = platform::clock().monotonic();
        if (tooLong) {
          INPUT_REFUSAL << "line refused: longer than " << kMaxLineBytes << " bytes";
        } else {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          handleLine(line);
          auto owner = listener.lock();
          if (!owner || owner->closed) return false;
        }
        line.clear();
        tooLong = false;
      } else if (!tooLong && line.size() < kMaxLineBytes) {
        line += c;
      } else {
        tooLong = true;
        line.clear();
      }
    }
    return true;
  }

  void end() {
    asio::error_code ignored;
    stream.close(ignored);
    if (auto owner = listener.lock()) owner->drop(this);
  }

  static constexpr int kReadsPerTurn = 16;
  std::weak_ptr<Listener> listener;
  asio::posix::stream_descriptor stream;
  std::array<char, 4096> chunk{};
  std::string line;
  bool tooLong = false;
  // When it last sent a whole line (or connected): a writer that holds a place without sending
  // anything whole gives it up to a newcomer once the places are full.
  platform::Duration lastWhole;
};

void LiveInput::Listener::acceptWriters() {
  socket.async_wait(asio::posix::stream_descriptor::wait_read, [self = shared_from_this()](const asio::error_code& ec) {
    if (ec || self->closed) return;
    const RefusalLinesScope budget(&self->refusals);
    for (;;) {
      const int fd = ::accept4(self->socket.native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
          INPUT_REFUSAL << "taking a writer failed: " << std::strerror(errno);
        }
        break;
      }
      // The socket is the user's own (0600), but root may still connect: only this user's writers.
      ucred peer{};
      socklen_t length = sizeof peer;
      if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
        INPUT_REFUSAL << "refused a writer of user " << peer.uid;
        ::close(fd);
        continue;
      }
      if (self->writers.size() >= kMaxWriters) self->letIdleWriterGo();
      if (self->writers.size() >= kMaxWriters) {
        if (!std::exchange(self->full, true)) {
          INPUT_REFUSAL << "refused writers while " << kMaxWriters << " are connected";
        }
        ::close(fd);
        continue;
      }
      auto writer = std::make_shared<Writer>(self, fd);
      self->writers.push_back(writer);
      writer->wait();
    }
    self->acceptWriters();
  });
}

void LiveInput::Listener::watchFolder() {
  if (!folderNotices.is_open()) return;
  folderNotices.async_wait(
      asio::posix::stream_descriptor::wait_read, [self = shared_from_this()](const asio::error_code& ec) {
        if (ec || self->closed) return;
        alignas(inotify_event) std::array<char, 4096> events;
        bool gone = false;
        for (;;) {
          const ssize_t n = ::read(self->folderNotices.native_handle(), events.data(), events.size());
          if (n <= 0) break;
          for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW | IN_IGNORED)) gone = true;
            if (e->len > 0 && self->name == e->name) gone = true;
          }
        }
        if (gone && !stillTheSocket(self->path, self->device, self->inode)) {
          // Writers find nothing at the path now; the room says so rather than wait for lines that
          // cannot come.
          // The socket stays open (nobody can reach it now) so that its inode is not given to another
          // file while it lives: at the end, the path is compared with it.
          LOG_WARNING_LINE << "[ViroDizazare input] the input socket " << self->path
                           << " went away: the room takes no more live input";
          asio::error_code ignored;
          self->folderNotices.close(ignored);
          return;
        }
        self->watchFolder();
      });
}

void LiveInput::Listener::close() {
  closed = true;
  // Checked while the socket is still open, so its inode cannot have been given to another file.
  if (stillTheSocket(path, device, inode)) {
    ::unlink(path.c_str());
    mvx_ipc::ReleaseChannelFolder(std::filesystem::path(path).parent_path().string());
  }
  asio::error_code ignored;
  socket.close(ignored);
  folderNotices.close(ignored);
  for (auto& writer : std::exchange(writers, {})) writer->stream.close(ignored);
}

void LiveInput::Listener::letIdleWriterGo() {
  auto idlest = std::min_element(writers.begin(), writers.end(),
                                 [](const auto& a, const auto& b) { return a->lastWhole < b->lastWhole; });
  if (idlest == writers.end() || platform::clock().monotonic() - (*idlest)->lastWhole < kIdleWriterTime) return;
  std::shared_ptr<Writer> writer = *idlest;
  INPUT_REFUSAL << "let a writer go that sent nothing whole for "
                << std::chrono::duration_cast<std::chrono::seconds>(kIdleWriterTime).count() << " s, to make a place"
                << (writer->line.empty() ? "" : " (its unfinished line refused)");
  asio::error_code ignored;
  writer->stream.close(ignored);
  drop(writer.get());
}

void LiveInput::Listener::drop(Writer* writer) {
  std::erase_if(writers, [&](const std::shared_ptr<Writer>& w) { return w.get() == writer; });
  full = false;
}

std::unique_ptr<LiveInput> LiveInput::open(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  sockaddr_un address{};
  if (path.empty() || !mvx_ipc::FillSocketAddress(path, address)) {
    return fail("the input socket " + path + " is longer than a socket's path may be (" +
                std::to_string(mvx_ipc::kMaxSocketPathBytes) + " bytes)");
  }
  const std::filesystem::path where(path);
  const std::string folder = where.has_parent_path() ? where.parent_path().string() : ".";
  const std::string name = where.filename().string();
  if (name.empty() || name == "." || name == "..") return fail(path + " names no socket");
  // The room's own socket lives in its channel folder, made private when missing.
  if (folder == mvx_ipc::ChannelFolder()) {
    std::string why;
    if (!mvx_ipc::PrepareChannelFolder(folder, &why)) return fail("no folder for the input socket: " + why);
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 022) != 0) {
    return fail("the folder of " + path + " must be a folder of this user that no one else may write to");
  }
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return fail(path + " is there and is not a socket");
    if (st.st_uid != ::geteuid()) return fail(path + " is another user's socket");
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answered = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    if (answered) return fail("another program reads its input at " + path);
    // A socket nobody listens on is left from an earlier run of this user's.
    ::unlink(path.c_str());
    INPUT_LOG << "replaced the input socket an earlier run left at " << path;
  } else if (errno != ENOENT) {
    return fail("cannot use " + path + ": " + std::strerror(errno));
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::string("no socket: ") + std::strerror(errno));
  bool bound = false;
  if (folder == mvx_ipc::ChannelFolder()) {
    // The room's channel folder may lose its last other socket (and so itself) meanwhile.
    bound = mvx_ipc::BindInChannelFolder(fd, address, folder);
  } else {
    const mode_t old = ::umask(0177);
    bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
  }
  if (!bound) {
    const std::string why = "cannot make the input socket " + path + ": " + std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  if (::lstat(path.c_str(), &st) != 0 || ::listen(fd, 16) != 0) {
    const std::string why = "cannot listen on " + path + ": " + std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notices >= 0 &&
      ::inotify_add_watch(notices, folder.c_str(), IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
    ::close(notices);
    notices = -1;
  }
  if (notices < 0) {
    INPUT_REFUSAL << "the input socket's going away is not watched: " << std::strerror(errno);
  }
  INPUT_LOG << "reading a person's input from " << path;
  auto listener = std::make_shared<Listener>(path, name, fd, notices, st.st_dev, st.st_ino);
  return std::unique_ptr<LiveInput>(new LiveInput(std::move(listener)));
}

LiveInput::LiveInput(std::shared_ptr<Listener> listener) : listener_(std::move(listener)) {
  listener_->acceptWriters();
  listener_->watchFolder();
}

LiveInput::~LiveInput() { listener_->close(); }

void LiveInput::handleLine(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  engine::sim::ScenarioEvent event;
  std::string error;
  if (!engine::sim::parsePersonEvent(line, event, &error)) {
    INPUT_REFUSAL << "line refused: " << error;
    return;
  }
  deliverPersonEvent(event);
}

}  // namespace host
