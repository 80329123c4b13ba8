#include "host/person_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <asio.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/sim/sim_engine.h"
#include "platform/appkit/events.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"

namespace host {

namespace {

#define INPUT_LOG LOG_INFO_LINE << "[ViroDizazare input] "
#define INPUT_REFUSAL LOG_WARNING_LINE << "[ViroDizazare input] "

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
  appkit::Point screen;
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
    return target ? std::optional(target->screen) : std::nullopt;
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

std::string deliveryText(const appkit::PersonInput::Delivery& d) {
  if (!d.toThisApplication) return "another application";
  std::string out = "window \"" + d.window + "\"";
  if (!d.view.empty()) out += ", view \"" + d.view + "\"" + (d.acted ? ", acted" : ", did not act");
  return out;
}

bool deliverPointer(const engine::sim::ScenarioEvent& event) {
  const auto at = pointOf(event);
  if (!at) return false;
  const bool click = event.pointerAction == "click";
  const auto delivery = click ? appkit::PersonInput::click(*at) : appkit::PersonInput::moveMouse(*at);
  INPUT_LOG << event.pointerAction << (event.view.empty() ? "" : " on \"" + event.view + "\"") << " on "
            << placeText(*at) << ": " << deliveryText(delivery);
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
  } else if (delivery.view.empty()) {
    INPUT_LOG << "keys " << what << ": no field takes keys"
              << (delivery.window.empty() ? "" : " in window \"" + delivery.window + "\"");
  } else {
    INPUT_LOG << "keys " << what << ": window \"" << delivery.window << "\", field \"" << delivery.view << "\"";
  }
  return true;
}

}  // namespace

bool deliverPersonEvent(const engine::sim::ScenarioEvent& event) {
  if (event.type == "pointer") return deliverPointer(event);
  if (event.type == "keys") return deliverKeys(event);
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

// Each writer of the FIFO is told apart by its end. The host holds only a read end: when the last
// writer closes, the FIFO reads as ended, and a line that writer left unfinished is dropped instead
// of being glued to the next writer's text. The FIFO is then opened again for reading (a fresh read
// end does not read as ended until a writer has come and gone), and the old end is closed only
// after, so a writer never waits for a reader in between. Writers that open the FIFO while another
// still holds it share one stream, as they would with any pipe; each whole line of theirs still
// arrives whole, since a line of up to 4096 bytes is written at once.
struct LiveInput::Reader : std::enable_shared_from_this<LiveInput::Reader> {
  explicit Reader(int fd) : stream(platform::mainQueue().io(), fd) {}

  // Waits until a writer has written or ended, then reads what there is. A read end is never read
  // before the wait: with no writer, reading it says "ended" at once.
  void wait() {
    stream.async_wait(asio::posix::stream_descriptor::wait_read,
                      [self = shared_from_this()](const asio::error_code& ec) {
                        if (ec) {
                          if (ec != asio::error::operation_aborted) {
                            INPUT_REFUSAL << "reading stopped: " << ec.message();
                          }
                          return;
                        }
                        self->drain();
                      });
  }

  // Reads until the FIFO is empty (wait again), ended (open it again) or a turn's share is read (go
  // on in the next turn, so a writer that never stops cannot hold the main queue).
  void drain() {
    for (int reads = 0; reads < kReadsPerTurn; ++reads) {
      if (!stream.is_open()) return;  // an event just delivered ended the input
      const ssize_t n = ::read(stream.native_handle(), chunk.data(), chunk.size());
      if (n > 0) {
        take(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return wait();
      if (n < 0) {
        INPUT_REFUSAL << "reading stopped: " << std::strerror(errno);
        return;
      }
      writerEnded();
      if (!reopen()) return;
      return wait();
    }
    asio::post(stream.get_executor(), [self = shared_from_this()] {
      if (self->stream.is_open()) self->drain();
    });
  }

  void writerEnded() {
    if (!line.empty() || tooLong) {
      INPUT_REFUSAL << "line refused: its writer ended before the line's end"
                    << (tooLong ? "" : " (" + std::to_string(line.size()) + " bytes)");
    }
    line.clear();
    tooLong = false;
  }

  // A new read end of the same FIFO, through this one (the path may have gone or been replaced).
  bool reopen() {
    const std::string self = "/proc/self/fd/" + std::to_string(stream.native_handle());
    const int fd = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      INPUT_REFUSAL << "reading stopped: cannot open the FIFO again: " << std::strerror(errno);
      return false;
    }
    asio::error_code ec;
    stream.close(ec);
    stream.assign(fd, ec);
    if (ec) {
      ::close(fd);
      INPUT_REFUSAL << "reading stopped: " << ec.message();
      return false;
    }
    return true;
  }

  // Splits what came into lines; a line too long is dropped whole, up to its line end.
  void take(size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      if (c == '\n') {
        if (tooLong) {
          INPUT_REFUSAL << "line refused: longer than " << kMaxLineBytes << " bytes";
        } else {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          handleLine(line);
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
  }

  static constexpr int kReadsPerTurn = 16;
  asio::posix::stream_descriptor stream;
  std::array<char, 4096> chunk{};
  std::string line;
  bool tooLong = false;
};

std::unique_ptr<LiveInput> LiveInput::open(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  bool made = false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail("cannot use " + path + ": " + std::strerror(errno));
    if (::mkfifo(path.c_str(), 0600) != 0) return fail("cannot make the FIFO " + path + ": " + std::strerror(errno));
    made = true;
  } else if (!S_ISFIFO(st.st_mode)) {
    return fail(path + " is there and is not a FIFO");
  }
  // Read only, so that a writer's end shows (see LiveInput::Reader); without blocking, as no writer
  // may be there yet.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    const std::string why = "cannot open " + path + ": " + std::strerror(errno);
    if (made) ::unlink(path.c_str());
    return fail(why);
  }
  if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(fd);
    if (made) ::unlink(path.c_str());
    return fail(path + " is not a FIFO of this user that only this user may open");
  }
  INPUT_LOG << "reading a person's input from " << path;
  return std::unique_ptr<LiveInput>(new LiveInput(path, made, fd));
}

LiveInput::LiveInput(std::string path, bool made, int fd)
    : path_(std::move(path)), made_(made), reader_(std::make_shared<Reader>(fd)) {
  reader_->wait();
}

LiveInput::~LiveInput() {
  asio::error_code ignored;
  reader_->stream.close(ignored);
  if (made_) ::unlink(path_.c_str());
}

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
