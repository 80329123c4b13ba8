#pragma once

// Turns protobuf lite messages into heap byte buffers and back, for every link that sends protobuf
// messages as whole frames (the controller link and the daemon link).
//
//   uint8_t* bytes = nullptr;
//   std::size_t length = 0;
//   if (room::JPPBStreamConverter::ProtoToByteStream(&envelope, &bytes, &length)) {
//     send(bytes, length);
//     room::JPPBStreamConverter::FreeProtoByteStream(bytes, length);
//   }
//
//   us::dova::virodizazare::ViroDizazareMessage received;  // a fresh message: parsing merges
//   bool parsed = room::JPPBStreamConverter::ProtoFromByteStream(&received, frame, frameLength);
//
// The converter has no state; it works on any google::protobuf::MessageLite.

#include <cstddef>
#include <cstdint>

namespace google::protobuf {
class MessageLite;
}

namespace room {

class JPPBStreamConverter {
 public:
  // Limits of every parse, set explicitly so they do not depend on the protobuf runtime's defaults:
  // how deep messages (and groups) may nest, and how many bytes one parse may read.
  static constexpr int kRecursionLimit = 64;
  static constexpr int kTotalBytesLimit = 64 * 1024 * 1024;

  // Serializes |message| into a newly allocated heap block of exactly its encoded size. On success
  // the caller owns *buffer (never null, also for an empty encoding) and frees it with
  // FreeProtoByteStream. On failure (no message or out-parameter, an encoding of 2 GiB or more, no
  // memory, or a failing serializer) it returns false and the out-parameters are left as
  // they were: they must then be neither used nor freed. Required fields are not checked.
  static bool ProtoToByteStream(const google::protobuf::MessageLite* message, uint8_t** buffer, std::size_t* length);

  // Frees a block made by ProtoToByteStream; a null buffer is ignored.
  static void FreeProtoByteStream(uint8_t* buffer, std::size_t length);

  // Decodes |length| bytes and merges them into |message| as it is (it is not cleared first; give it
  // a fresh message to get exactly what was received). Missing required fields do not fail the parse.
  // Returns false when the message or the bytes are null, when the input is longer than the byte
  // limit, or when the bytes are not a valid encoding within the limits; whatever was decoded before
  // the fault then stays merged in the message.
  static bool ProtoFromByteStream(google::protobuf::MessageLite* message, const uint8_t* bytes, std::size_t length);
};

}  // namespace room
