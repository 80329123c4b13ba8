#include "engine/sim/aes_cipher.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sim/sim_web_service.h"

namespace {

using engine::sim::aes256CbcDecrypt;
using engine::sim::aes256CbcEncrypt;

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Computed independently with the openssl command-line tool: key = SHA-256("abc"), IV = the first
// 16 bytes of SHA-256(""), AES-256-CBC with PKCS#7 padding.
TEST(AesCipherTest, MatchesAKnownVector) {
  auto cipher = aes256CbcEncrypt("hello room", "abc", "");
  ASSERT_TRUE(cipher);
  EXPECT_EQ(hex(*cipher), "21e050bb6b6978d59d3d7a0a787f086f");
  EXPECT_EQ(aes256CbcDecrypt(*cipher, "abc", ""), "hello room");
}

TEST(AesCipherTest, RoundTripsAnyBytesWithPaddingToWholeBlocks) {
  const std::string binary("\0\x01\xff room \0 data", 16);
  struct Case {
    std::string plain;
    size_t cipherSize;
  } cases[] = {{"", 16},
               {"x", 16},
               {std::string(15, 'a'), 16},
               {std::string(16, 'a'), 32},
               {binary, 32},
               {std::string(1000, '\x7f'), 1008}};
  for (const auto& c : cases) {
    auto cipher = aes256CbcEncrypt(c.plain, "room key", "room iv");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), c.cipherSize) << c.plain.size();
    EXPECT_EQ(aes256CbcDecrypt(*cipher, "room key", "room iv"), c.plain) << c.plain.size();
  }
}

TEST(AesCipherTest, RefusesCipherTextThatDoesNotDecrypt) {
  auto cipher = aes256CbcEncrypt("a controller message", "right key", "iv");
  ASSERT_TRUE(cipher);
  // With another key the padding does not check out.
  EXPECT_FALSE(aes256CbcDecrypt(*cipher, "wrong key", "iv"));
  // Not a whole number of blocks.
  EXPECT_FALSE(aes256CbcDecrypt(cipher->substr(0, 15), "right key", "iv"));
  EXPECT_FALSE(aes256CbcDecrypt("", "right key", "iv"));
}

// The cipher keeps what it derived from the texts of the last call; a call under other texts (a
// failed one between them included) must use its own.
TEST(AesCipherTest, EachCallUsesItsOwnKeyAndVector) {
  const std::string known = "21e050bb6b6978d59d3d7a0a787f086f";  // "hello room" under "abc" and ""
  struct Case {
    const char* key;
    const char* iv;
    bool isKnown;
  } cases[] = {{"abc", "", true},  {"abc", "x", false}, {"ab", "c", false}, {"abc", "", true},
               {"xbc", "", false}, {"abc", "", true}};
  for (const auto& c : cases) {
    (void)aes256CbcDecrypt(std::string(16, 'z'), c.key, c.iv);  // whatever it gives, in between
    auto cipher = aes256CbcEncrypt("hello room", c.key, c.iv);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(hex(*cipher) == known, c.isKnown) << c.key << "/" << c.iv;
    EXPECT_EQ(aes256CbcDecrypt(*cipher, c.key, c.iv), "hello room") << c.key << "/" << c.iv;
  }
}

TEST(AesCipherTest, TheWebServiceApiUsesTheSameCipher) {
  engine::sim::SimWebService service;
  IDovaCryptoUtil* crypto = service.GetCryptoUtil();
  std::string cipher;
  ASSERT_TRUE(crypto->AES256Encrypt("hello room", Kit::CSensitiveString("abc"), Kit::CSensitiveString(""), cipher, 0));
  EXPECT_EQ(hex(cipher), "21e050bb6b6978d59d3d7a0a787f086f");
  std::string plain;
  EXPECT_TRUE(crypto->AES256Decrypt(cipher, Kit::CSensitiveString("abc"), Kit::CSensitiveString(""), plain, 0));
  EXPECT_EQ(plain, "hello room");
  EXPECT_FALSE(crypto->AES256Decrypt("short", Kit::CSensitiveString("abc"), Kit::CSensitiveString(""), plain, 0));
}

}  // namespace
