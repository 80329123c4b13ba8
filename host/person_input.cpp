#include "host/person_input.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <asio.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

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

// Each writer of the FIFO is told apart from the next, so that a line one writer leaves unfinished is
// dropped instead of being glued to the next writer's text.
//
// The host holds only a read end: when the last writer closes, the FIFO reads as ended, and the
// unfinished line goes. The FIFO is then opened again for reading (a fresh read end does not read as
// ended until a writer has come and gone), the old end closed only after, so a writer never waits
// for a reader in between.
//
// A writer can end and the next one write before the host reads at all (two commands of a shell one
// after the other take microseconds): the bytes of both then come in one read. The kernel's file
// notices tell what the bytes cannot: each write and each writer's end, in order. A writer that
// wrote and ended must have ended on a line end; so while more writers ended in the text read than
// it has line ends for, or a writer that is still writing has no text after the line ends of those
// before it, a writer ended in the middle of a line, and the lines read since are refused. Complete
// lines wait for that check (in the same turn) before they are carried out. Writers that hold the
// FIFO open at the same time share one stream, as with any pipe; a line of up to 4096 bytes each
// writes at once still arrives whole.
struct LiveInput::Reader : std::enable_shared_from_this<LiveInput::Reader> {
  Reader(int fd, const std::string& path) : stream(platform::mainQueue().io(), fd) {
    notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notices >= 0 && ::inotify_add_watch(notices, path.c_str(), IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_DONT_FOLLOW) < 0) {
      ::close(notices);
      notices = -1;
    }
    if (notices < 0) {
      INPUT_REFUSAL << "writers are told apart only when each ends before the next writes: " << std::strerror(errno);
    }
  }
  ~Reader() {
    if (notices >= 0) ::close(notices);
  }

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

  enum class Read { data, empty, ended, failed };

  Read readOnce() {
    for (;;) {
      const ssize_t n = ::read(stream.native_handle(), chunk.data(), chunk.size());
      if (n > 0) {
        take(static_cast<size_t>(n));
        return Read::data;
      }
      if (n == 0) return Read::ended;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return Read::empty;
      INPUT_REFUSAL << "reading stopped: " << std::strerror(errno);
      return Read::failed;
    }
  }

  // Reads until the FIFO is empty or ended, or the turn's share is read (then: data).
  Read readAvailable(int& budget) {
    Read r = Read::data;
    while (budget > 0 && r == Read::data) {
      --budget;
      r = readOnce();
    }
    return r;
  }

  // Reads what there is, checks it against the writers' notices, carries out its lines, and waits
  // again (or goes on in the next turn, so a writer that never stops cannot hold the main queue).
  void drain() {
    if (!stream.is_open()) return;
    int budget = kReadsPerTurn;
    Read r = readAvailable(budget);
    // What the writers did up to now; whatever they wrote before a notice is read before the check.
    for (int round = 0; round < 4 && noteWriters() && r == Read::empty; ++round) r = readAvailable(budget);
    if (r == Read::failed) return;
    if (r == Read::ended) noteWriters();  // the ends of the writers whose text was read
    const bool ended = r == Read::ended || (notices >= 0 && !overflowed && r == Read::empty && !writerThere);
    checkAndCarryOut(ended);
    if (!stream.is_open()) return;  // an event just carried out ended the input
    if (r == Read::ended) {
      if (!reopen()) return;
      return wait();
    }
    if (r == Read::data) {
      asio::post(stream.get_executor(), [self = shared_from_this()] { self->drain(); });
      return;
    }
    wait();
  }

  // Takes the writers' notices; true when one tells of a write not yet read. A writer's opening is
  // noted before it writes and its writes before its end, so once the text read is noted, the writer
  // of its last bytes is known to be there (or gone).
  bool noteWriters() {
    if (notices < 0) return false;
    bool wrote = false;
    alignas(inotify_event) std::array<char, 4096> events;
    for (;;) {
      const ssize_t n = ::read(notices, events.data(), events.size());
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events.data() + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        // Notices were lost: nothing can be told of the lines until the count starts again.
        if (e->mask & IN_Q_OVERFLOW) overflowed = true;
        if (e->mask & IN_OPEN) writerThere = true;
        if (e->mask & IN_MODIFY) {
          writerThere = writerWrote = true;
          wrote = true;
        }
        if (e->mask & IN_CLOSE_WRITE) {
          if (writerWrote) ++writersEnded;
          writerThere = writerWrote = false;
        }
      }
    }
    return wrote;
  }

  // Carries out the lines read since the last check, or refuses them when the writers' notices show
  // that one of them ended in the middle of a line. `ended`: no writer with text is left, so an
  // unfinished line is one its writer left.
  void checkAndCarryOut(bool ended) {
    const bool unfinished = !line.empty() || tooLong;
    bool whole = true;
    if (notices >= 0 && !overflowed) {
      // Writers that ended each need a line end of their own, but the last may have left the
      // unfinished line; one still writing needs text after theirs.
      const size_t endsNeeded = writersEnded - (ended && unfinished && writersEnded > 0 ? 1 : 0);
      whole = endsNeeded <= lineEnds && (!writerThere || lineEnds > writersEnded || unfinished);
    }
    std::vector<std::string> lines;
    lines.swap(held);
    for (const std::string& l : lines) {
      if (!whole) {
        INPUT_REFUSAL << "line refused: a writer ended in the middle of it and the next one's text followed";
        continue;
      }
      if (!stream.is_open()) return;  // an event just carried out ended the input
      handleLine(l);
    }
    if (ended) {
      if (unfinished) {
        INPUT_REFUSAL << "line refused: its writer ended before the line's end"
                      << (tooLong ? "" : " (" + std::to_string(line.size()) + " bytes)");
      }
      line.clear();
      tooLong = false;
    }
    // With no writer in the middle of its text, the count starts again.
    if (ended || !whole) {
      lineEnds = 0;
      writersEnded = 0;
      overflowed = false;
    }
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

  // Splits what came into lines, kept for the check; a line too long is dropped whole, up to its
  // line end.
  void take(size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      if (c == '\n') {
        ++lineEnds;
        if (tooLong) {
          INPUT_REFUSAL << "line refused: longer than " << kMaxLineBytes << " bytes";
        } else {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          held.push_back(std::move(line));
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
  int notices = -1;  // the FIFO's file notices (inotify), or -1 without them
  std::array<char, 4096> chunk{};
  std::string line;
  bool tooLong = false;
  std::vector<std::string> held;  // complete lines waiting for the check
  // Since the count last started: line ends read and writers that wrote and ended. Since the last
  // writer's end: whether another one (or this reader, opening again) opened, and whether it wrote.
  size_t lineEnds = 0;
  size_t writersEnded = 0;
  bool writerThere = false;
  bool writerWrote = false;
  bool overflowed = false;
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
    : path_(std::move(path)), made_(made), reader_(std::make_shared<Reader>(fd, path_)) {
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
