#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "daemon/connect_action.h"

namespace room::test {

// Stands in for the listening sink: keeps the bytes of every answer and the verification results.
// onVerifyResult lets a test tear the asking connection down as the real sink does on failure.
class FakeConnectAction final : public roomd::IJRConnectAction {
 public:
  bool send_data(const uint8_t* data, uint32_t size) override {
    sent.emplace_back(data, data + size);
    if (onSend) onSend();
    return true;
  }
  void on_verify_result(bool success, const void* connection) override {
    verifyResults.push_back(success);
    if (onVerifyResult) onVerifyResult(success, connection);
  }
  void on_connection_close(bool isVerified, const void*) override { closes.push_back(isVerified); }

  std::vector<std::vector<uint8_t>> sent;
  std::vector<bool> verifyResults;
  std::vector<bool> closes;
  std::function<void()> onSend;
  std::function<void(bool, const void*)> onVerifyResult;
};

}  // namespace room::test
