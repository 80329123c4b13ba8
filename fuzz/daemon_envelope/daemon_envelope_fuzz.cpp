// The daemon's receive path on untrusted bytes: the stream converter parses one frame's bytes into
// the daemon envelope and the request parser takes it apart, with a handler that only counts.

#include <cstddef>
#include <cstdint>

#include "daemon/message_parser.h"
#include "daemon/msg_handler_protocol.h"
#include "jovoroom_daemon.pb.h"
#include "proto/converter/stream_converter.h"

namespace {

// Despite its name, calls is a running sum, mostly of string lengths, so the handler reads the
// sizes of most strings the parser hands it.
class CountingHandler final : public roomd::JRMsgHandlerProtocol {
 public:
  void initConnection(const std::string& u, const std::string& a, int32_t, const std::string& h) override {
    // The extra 1 makes a call with three empty strings still count; lengths 3, 2 and 0 add 6.
    calls += u.size() + a.size() + h.size() + 1;
  }
  void verifyConnection(const std::string&) override { ++calls; }
  void restartOS(const std::string& r) override { calls += r.size(); }
  void updateJR(const std::string& p) override { calls += p.size(); }
  void restartJr(const std::string& r) override { calls += r.size(); }
  void killCoreAudio(const std::string& r) override { calls += r.size(); }
  void killJRHelper(const std::string& r) override { calls += r.size(); }
  void killJR(const std::string& r) override { calls += r.size(); }
  // A positive t adds 1; zero, a negative value or NaN fails the comparison and adds 2.
  void jrHeartbeat(double t) override { calls += t > 0 ? 1 : 2; }
  void installAudioDevice(const std::string& r) override { calls += r.size(); }
  void enableAutoLogin(const std::string& u, const std::string& p, const std::string& k) override {
    calls += u.size() + p.size() + k.size();
  }
  void disableAutoLogin() override { ++calls; }
  void onJRDisconnectedNormally(bool) override {}
  void cleanup() override {}
  size_t calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  us::dova::jovoroom::daemon::DovaRoomDeamonMessage envelope;
  // The result is not checked, so the request parser also runs on whatever a failed parse left in
  // the envelope.
  room::JPPBStreamConverter::ProtoFromByteStream(&envelope, data, size);
  CountingHandler handler;
  // The parser is given the handler's address; declaring the handler first means it is destroyed
  // after the parser.
  roomd::JRMessageParser parser(envelope, &handler);
  parser.parse();
  // What parsed must serialize again.
  uint8_t* bytes = nullptr;
  size_t length = 0;
  if (room::JPPBStreamConverter::ProtoToByteStream(&envelope, &bytes, &length)) {
    // The converter allocated the buffer, so its own function releases it, with the length it
    // reported.
    room::JPPBStreamConverter::FreeProtoByteStream(bytes, length);
  }
  return 0;
}
