// Feeds arbitrary bytes to the controller envelope parser the way the receive path does: a fresh
// envelope, the stream converter with its limits, and whatever parsed is used, even after a failed
// parse. Whatever parsed must be writable again; after a clean parse the written bytes must also read
// back and reproduce themselves.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "jovobox_control.pb.h"
#include "proto/converter/stream_converter.h"

namespace {

using room::JPPBStreamConverter;
using us::dova::virodizazare::ViroDizazareMessage;

std::string writeOrDie(const ViroDizazareMessage& envelope) {
  uint8_t* buffer = nullptr;
  std::size_t length = 0;
  if (!JPPBStreamConverter::ProtoToByteStream(&envelope, &buffer, &length)) {
    std::abort();  // a parsed envelope is always small enough to be written again
  }
  std::string bytes(reinterpret_cast<const char*>(buffer), length);
  JPPBStreamConverter::FreeProtoByteStream(buffer, length);
  return bytes;
}

void roundTrip(const ViroDizazareMessage& envelope, bool parsedCleanly) {
  const std::string first = writeOrDie(envelope);
  if (!parsedCleanly) {
    return;  // a cut-off undeclared field may be kept as it was cut, so only writing is checked
  }
  ViroDizazareMessage again;
  if (!JPPBStreamConverter::ProtoFromByteStream(&again, reinterpret_cast<const uint8_t*>(first.data()), first.size())) {
    std::abort();
  }
  if (writeOrDie(again) != first) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kNothing = 0;
  ViroDizazareMessage envelope;
  const bool parsed = JPPBStreamConverter::ProtoFromByteStream(&envelope, size ? data : &kNothing, size);

  // The readers touch the type and the body it names; reading absent bodies must be harmless.
  (void)envelope.messagetype();
  (void)envelope.ptrequest().eventtype();
  (void)envelope.meetingrequest().meetingevent();
  roundTrip(envelope, parsed);

  // An encrypted envelope's deciphered Data is parsed as a new envelope; parse the bytes as they are.
  if (envelope.has_encryptedmessage()) {
    const std::string& inner = envelope.encryptedmessage().data();
    ViroDizazareMessage decrypted;
    const bool innerParsed = JPPBStreamConverter::ProtoFromByteStream(
        &decrypted, inner.empty() ? &kNothing : reinterpret_cast<const uint8_t*>(inner.data()), inner.size());
    roundTrip(decrypted, innerParsed);
  }
  return 0;
}
