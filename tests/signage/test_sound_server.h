#pragma once

// A sound server of the test's own (the distribution's pulseaudio, with no configuration of the
// system's): one null sink, "room", whose sound is recorded from its monitor (parec) into a file as
// 16-bit mono at 16 kHz, from the start on. Programs the test starts with PULSE_SERVER=server() play
// into it: the web engine's processes, like any GStreamer output of the system, send a page's sound
// there. The recording tells how loud each frequency was over a stretch of it, so a test can tell
// which of several tones sounded and when.
//
//   TestSoundServer sound;
//   if (!sound.running()) GTEST_SKIP() << sound.whyNot();
//   ::setenv("PULSE_SERVER", sound.server().c_str(), 1);
//   const size_t from = sound.position();            // samples recorded so far
//   ... later: sound.amplitude(from, sound.position(), 700.0)
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/task.h"
#include "support/child_program.h"
#include "support/real_time_wait.h"

namespace room::test {

class TestSoundServer {
 public:
  static constexpr int kRate = 16000;

  TestSoundServer() {
    const std::string pulseaudio = platform::Task::findExecutable("pulseaudio");
    const std::string parec = platform::Task::findExecutable("parec");
    if (pulseaudio.empty() || parec.empty()) {
      whyNot_ = "no sound server to measure with (pulseaudio and parec, package pulseaudio-utils)";
      return;
    }
    // A short folder of its own: the socket's path must fit a socket address, and holds no space.
    char pattern[] = "/tmp/room-sound-XXXXXX";
    if (!::mkdtemp(pattern)) {
      whyNot_ = "no folder for the sound server";
      return;
    }
    folder_ = pattern;
    server_ = "unix:" + folder_ + "/native";
    std::vector<std::string> env = {"HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_,
                                    "PULSE_RUNTIME_PATH=" + folder_ + "/runtime",
                                    "PULSE_STATE_PATH=" + folder_ + "/state", "PULSE_SERVER=" + server_,
                                    "PATH=/usr/bin:/bin"};
    pulse_ = spawn(pulseaudio,
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                    "--log-target=file:" + folder_ + "/pulse.log",
                    "--load=module-native-protocol-unix socket=" + folder_ + "/native auth-anonymous=1",
                    "--load=module-null-sink sink_name=room rate=48000"},
                   env, "/dev/null");
    if (pulse_ <= 0 || !waitInRealTime([&] { return std::filesystem::exists(folder_ + "/native"); },
                                       std::chrono::seconds(10))) {
      whyNot_ = "the sound server did not start";
      return;
    }
    // Small fragments: the recording follows the sink within a tenth of a second.
    recording_ = folder_ + "/room.raw";
    parec_ = spawn(parec,
                   {"-d", "room.monitor", "--format=s16le", "--rate=16000", "--channels=1", "--raw",
                    "--latency-msec=50"},
                   env, recording_);
    if (parec_ <= 0 || !waitInRealTime([&] { return position() > 0; }, std::chrono::seconds(10))) {
      whyNot_ = "the sound server's sink cannot be recorded";
      return;
    }
  }
  ~TestSoundServer() {
    if (parec_ > 0) endChild(parec_);
    if (pulse_ > 0) endChild(pulse_);
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  TestSoundServer(const TestSoundServer&) = delete;
  TestSoundServer& operator=(const TestSoundServer&) = delete;

  bool running() const { return whyNot_.empty(); }
  const std::string& whyNot() const { return whyNot_; }
  // The value of PULSE_SERVER that reaches this server.
  const std::string& server() const { return server_; }

  // Samples recorded so far.
  size_t position() const {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(recording_, ec);
    return ec ? 0 : static_cast<size_t>(bytes / 2);
  }
  // The amplitude (0 to 32767) of the tone of `hertz` in its loudest quarter of a second among the
  // samples [from, to) (Goertzel, over quarters of a second one after the other: a tone whose phase
  // jumps, as a looping sound's does where it starts over, still reads its level).
  double amplitude(size_t from, size_t to, double hertz) const {
    const std::vector<int16_t> s = samples(from, to);
    constexpr size_t kWindow = kRate / 4;
    const double w = 2 * M_PI * hertz / kRate, c = 2 * std::cos(w);
    double loudest = 0;
    for (size_t start = 0; start < s.size(); start += kWindow) {
      const size_t end = std::min(s.size(), start + kWindow);
      if (end - start < kWindow / 2) break;
      double s1 = 0, s2 = 0;
      for (size_t i = start; i < end; ++i) {
        const double s0 = s[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
      loudest = std::max(loudest, 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(end - start));
    }
    return loudest;
  }
  double rms(size_t from, size_t to) const {
    const std::vector<int16_t> s = samples(from, to);
    if (s.empty()) return 0;
    double sum = 0;
    for (int16_t x : s) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(s.size()));
  }
  static size_t samplesOf(std::chrono::milliseconds time) { return static_cast<size_t>(time.count() * kRate / 1000); }

 private:
  std::vector<int16_t> samples(size_t from, size_t to) const {
    std::vector<int16_t> out;
    if (to <= from) return out;
    std::ifstream in(recording_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * 2));
    out.resize(to - from);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * 2));
    out.resize(static_cast<size_t>(in.gcount() / 2));
    return out;
  }
  // The program with only the environment given, its standard output into `output`.
  static pid_t spawn(const std::string& path, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const std::string& output) {
    std::vector<std::string> storage{path};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStorage = env;
    for (auto& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }

  std::string whyNot_;
  std::string folder_;
  std::string server_;
  std::string recording_;
  pid_t pulse_ = -1;
  pid_t parec_ = -1;
};

}  // namespace room::test
