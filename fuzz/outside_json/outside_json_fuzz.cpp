// JSON texts from outside through the one reader: a scenario file, a line of the host's live input,
// and any text with its whole numbers read into fields of each width. The first byte picks the
// reader; the rest is the text. Whatever comes, the answer is a value or a refusal with its reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/sim/scenario.h"
#include "platform/foundation/json_text.h"

namespace {

template <typename T>
void readEveryNumber(const Json::Value& v, int depth) {
  if (depth > platform::kJsonDepthLimit) std::abort();  // the reader lets nothing deeper through
  if (const auto n = platform::jsonInteger<T>(v); n && !v.isIntegral()) std::abort();
  if (v.isArray() || v.isObject()) {
    for (const auto& child : v) readEveryNumber<T>(child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  switch (data[0] % 3) {
    case 0: {
      engine::sim::Scenario scenario;
      if (!engine::sim::parseScenario(text, scenario, &error) && error.empty()) std::abort();
      break;
    }
    case 1: {
      engine::sim::ScenarioEvent event;
      if (!engine::sim::parsePersonEvent(text, event, &error) && error.empty()) std::abort();
      break;
    }
    default: {
      Json::Value root;
      if (!platform::parseJsonText(text, root, error)) {
        if (error.empty() || !root.isNull()) std::abort();
        break;
      }
      readEveryNumber<int8_t>(root, 1);
      readEveryNumber<int32_t>(root, 1);
      readEveryNumber<uint32_t>(root, 1);
      readEveryNumber<int64_t>(root, 1);
      readEveryNumber<uint64_t>(root, 1);
      break;
    }
  }
  return 0;
}
