#pragma once

// A test client of the daemon protocol: the raw framed peer (raw_framed_peer.h) with the requests of
// the project's own schema, as the room module builds them.
//
//   room::test::DaemonTestClient client;
//   ASSERT_TRUE(client.connect(port));
//   client.sendInitConnect("root", getpid(), "/root");
//   auto answer = client.receivePayload(std::chrono::seconds(5));   // the bytes of one frame
//   auto envelope = client.receive(std::chrono::seconds(5));        // or the parsed envelope
//   client.closeWithNotice(0);                                       // an orderly close

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/raw_framed_peer.h"

namespace us::dova::jovoroom::daemon {
class DovaRoomDeamonMessage;
}

namespace room::test {

class DaemonTestClient : public RawFramedPeer {
 public:
  bool send(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& envelope);

  bool sendInitConnect(const std::string& loginUser, int32_t processId, const std::string& homePath);
  bool sendHeartbeat(double uptime);
  bool sendKillJr();
  bool sendRestartJr();
  bool sendKillJrHelper();
  bool sendUpdateJr(const std::string& packagePath);
  bool sendRestartOS();
  bool sendInstallAudioDevice();
  bool sendDisableAutoLogin();

  // The next message frame parsed as an envelope; nullopt when none arrives in time or it does not
  // parse.
  std::optional<us::dova::jovoroom::daemon::DovaRoomDeamonMessage> receive(std::chrono::milliseconds timeout);
};

// The serialized request envelopes of the daemon protocol, as the room module builds them.
std::vector<uint8_t> serializeDaemonEnvelope(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& envelope);

}  // namespace room::test
