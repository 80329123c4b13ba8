// The cost of one log line as the room writes them: a fixed text with a few values, at INFO into the
// process log file inside a turn of the main queue (so buffered and written once per turn), beside a
// line below the minimum level (which costs a comparison).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"

namespace {

// A private folder for the log, removed at the end.
struct LogFolder {
  LogFolder() {
    char folder[] = "/tmp/logging_bench.XXXXXX";
    path = ::mkdtemp(folder) ? folder : "";
    logging::InitProcessLog(path, "bench", false);
  }
  ~LogFolder() {
    logging::CloseProcessLog();
    std::remove((path + "/bench.log").c_str());
    std::remove(path.c_str());
  }
  std::string path;
};

// kLines lines a turn, as a request writes them.
constexpr int kLines = 25;

void BM_InfoLinesInATurn(benchmark::State& state) {
  LogFolder folder;
  logging::SetMinLogLevel(logging::LOG_INFO);
  const std::string peerText = "bench-panel";
  int64_t lines = 0;
  for (auto _ : state) {
    platform::mainQueue().post([&] {
      for (int i = 0; i < kLines; ++i) {
        LOG_INFO_LINE << "JPControlConnectionSink::on_data_indicate(), socket = " << 140234567890L + i
                      << ", length = " << 162 << ", isVerified = " << true << ", udid = " << peerText;
      }
    });
    platform::mainQueue().poll();
    lines += kLines;
  }
  state.SetItemsProcessed(lines);
}
BENCHMARK(BM_InfoLinesInATurn);

void BM_LineBelowTheLevel(benchmark::State& state) {
  logging::SetMinLogLevel(logging::LOG_WARNING);
  for (auto _ : state) {
    LOG_INFO_LINE << "JPControlConnectionSink::on_data_indicate(), socket = " << 140234567890L << ", length = " << 162;
  }
  state.SetItemsProcessed(state.iterations());
  logging::SetMinLogLevel(logging::LOG_INFO);
}
BENCHMARK(BM_LineBelowTheLevel);

}  // namespace
