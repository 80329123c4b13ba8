#pragma once

// A socket sink that records what its socket reports. On a listening socket it keeps every accepted
// connection and gives it a recording sink of its own (acceptedSockets / acceptedSinks).
//
//   auto sink = mvx::ref_ptr<room::test::RecordingSocketSink>::adopt(new room::test::RecordingSocketSink());
//   sink->listening = true;
//   listener->open(sink.get(), 16);
//   ... sink->acceptedSinks.back()->messages, ->closes ...
// sendSocketText sends a text on a socket, for the recording sink at the other end.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/baseutil/msg_db.h"
#include "platform/netio/socket_sink_base.h"

namespace room::test {

class RecordingSocketSink final : public mvx::socket_sink_base {
 public:
  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t*) override {
    connects.push_back(reason);
    if (reason == 0 && listening && socket) {
      auto child = mvx::ref_ptr<RecordingSocketSink>::adopt(new RecordingSocketSink());
      socket->set_sink(child.get());
      acceptedSockets.emplace_back(socket);
      acceptedSinks.push_back(child);
    }
  }
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it*, mvx::socket_ctx_t* remote) override {
    std::string text(msg->total_length(), '\0');
    msg->read(text.data(), static_cast<uint32_t>(text.size()));
    messages.push_back(text);
    sawRemote = remote != nullptr;
    return 0;
  }
  void on_send(int reason, mvx::async_socket_it*) override { sends.push_back(reason); }
  void on_close(int reason, mvx::async_socket_it*) override { closes.push_back(reason); }
  void on_error(int error, mvx::async_socket_it*) override { errors.push_back(error); }

  bool listening = false;
  bool sawRemote = false;
  std::vector<int> connects;
  std::vector<std::string> messages;
  std::vector<int> sends;
  std::vector<int> closes;
  std::vector<int> errors;
  std::vector<mvx::ref_ptr<mvx::async_socket_it>> acceptedSockets;
  std::vector<mvx::ref_ptr<RecordingSocketSink>> acceptedSinks;

 private:
  ~RecordingSocketSink() override = default;
};

// The socket's answer to sending `text` as one message (mvx::kOk when it was taken).
inline int sendSocketText(mvx::async_socket_it* socket, const std::string& text) {
  mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(static_cast<uint32_t>(std::max<size_t>(text.size(), 1)));
  msg->write(text.data(), static_cast<uint32_t>(text.size()));
  int result = socket->send(msg);
  msg->release();
  return result;
}

}  // namespace room::test
