#include "proto/converter/stream_converter.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message_lite.h>

#include <limits>
#include <new>

namespace room {

bool JPPBStreamConverter::ProtoToByteStream(const google::protobuf::MessageLite* message, uint8_t** buffer,
                                            std::size_t* length) {
  if (message == nullptr || buffer == nullptr || length == nullptr) {
    return false;
  }
  // ByteSizeLong also caches the size of every nested message, which the serializer below reuses.
  const std::size_t size = message->ByteSizeLong();
  // The array stream counts in int; the runtime refuses encodings of 2 GiB or more anyway.
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return false;
  }
  uint8_t* block = new (std::nothrow) uint8_t[size];
  if (block == nullptr) {
    return false;
  }
  google::protobuf::io::ArrayOutputStream out(block, static_cast<int>(size));
  // The partial form: a message missing a required field is written as it is rather than stopping
  // the process in a debug build of the runtime.
  if (!message->SerializePartialToZeroCopyStream(&out) || out.ByteCount() != static_cast<int64_t>(size)) {
    delete[] block;
    return false;
  }
  *buffer = block;
  *length = size;
  return true;
}

void JPPBStreamConverter::FreeProtoByteStream(uint8_t* buffer, std::size_t /*length*/) { delete[] buffer; }

bool JPPBStreamConverter::ProtoFromByteStream(google::protobuf::MessageLite* message, const uint8_t* bytes,
                                              std::size_t length) {
  if (message == nullptr || bytes == nullptr) {
    return false;
  }
  if (length > static_cast<std::size_t>(kTotalBytesLimit)) {
    return false;
  }
  google::protobuf::io::ArrayInputStream in(bytes, static_cast<int>(length));
  google::protobuf::io::CodedInputStream coded(&in);
  coded.SetTotalBytesLimit(kTotalBytesLimit);
  coded.SetRecursionLimit(kRecursionLimit);
  // Merges without the required-field check; the reader decides what a partial message is worth.
  return message->MergePartialFromCodedStream(&coded);
}

}  // namespace room
