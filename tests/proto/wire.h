#pragma once

// Small helpers for the schema tests: bytes written as hexadecimal text ("08 02 22 00"), and encoding
// and decoding through the same converter the links use.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "proto/converter/stream_converter.h"

namespace room::wire {

using Bytes = std::vector<uint8_t>;

// "08 02 22 00" -> {0x08, 0x02, 0x22, 0x00}; spaces are ignored.
inline Bytes fromHex(std::string_view text) {
  Bytes bytes;
  std::string digits;
  for (char c : text) {
    if (c == ' ') continue;
    digits += c;
    if (digits.size() == 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

inline std::string hex(const Bytes& bytes) {
  std::string text;
  char byte[4];
  for (uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", b);
    text += byte;
  }
  return text;
}

// The encoding of |message|; an empty result and a test failure when the converter refuses.
inline Bytes encode(const google::protobuf::MessageLite& message) {
  uint8_t* buffer = nullptr;
  std::size_t length = 0;
  if (!JPPBStreamConverter::ProtoToByteStream(&message, &buffer, &length)) {
    ADD_FAILURE() << "cannot serialize " << message.GetTypeName();
    return {};
  }
  Bytes bytes(buffer, buffer + length);
  JPPBStreamConverter::FreeProtoByteStream(buffer, length);
  return bytes;
}

inline std::string encodeHex(const google::protobuf::MessageLite& message) { return hex(encode(message)); }

// Parses |bytes| into a fresh message, as a receiving link does.
template <typename Message>
struct Decoded {
  Message message;
  bool ok = false;
};

template <typename Message>
Decoded<Message> decode(const Bytes& bytes) {
  Decoded<Message> decoded;
  static const uint8_t kNothing = 0;  // a valid pointer for an empty input
  decoded.ok = JPPBStreamConverter::ProtoFromByteStream(&decoded.message, bytes.empty() ? &kNothing : bytes.data(),
                                                        bytes.size());
  return decoded;
}

template <typename Message>
Decoded<Message> decodeHex(std::string_view text) {
  return decode<Message>(fromHex(text));
}

}  // namespace room::wire
