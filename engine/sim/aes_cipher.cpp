#include "engine/sim/aes_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace engine::sim {

namespace {

using Digest = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

Digest sha256(std::string_view text) {
  Digest digest{};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  return digest;
}

struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct CipherDeleter {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// What one thread keeps between calls. A controller link encrypts and decrypts every message with
// the same key and vector texts, so their digests, the cipher and its context are made once rather
// than per message (looking the cipher up and hashing the texts cost more than the message itself).
struct ThreadCipher {
  std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher{EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr)};
  std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context{EVP_CIPHER_CTX_new()};
  // The texts the digests below were made from (digests of the same texts are the same).
  Digest keyTextDigest{};
  Digest ivTextDigest{};
  bool haveDigests = false;
  std::string keyText;
  std::string ivText;

  ~ThreadCipher() { forget(); }
  void forget() {
    OPENSSL_cleanse(keyTextDigest.data(), keyTextDigest.size());
    OPENSSL_cleanse(ivTextDigest.data(), ivTextDigest.size());
    if (!keyText.empty()) OPENSSL_cleanse(keyText.data(), keyText.size());
    if (!ivText.empty()) OPENSSL_cleanse(ivText.data(), ivText.size());
    keyText.clear();
    ivText.clear();
    haveDigests = false;
  }
  void digestsFor(std::string_view key, std::string_view iv) {
    if (haveDigests && key == keyText && iv == ivText) return;
    forget();
    keyTextDigest = sha256(key);
    ivTextDigest = sha256(iv);  // the first 16 bytes are the vector
    keyText.assign(key);
    ivText.assign(iv);
    haveDigests = true;
  }
};

std::optional<std::string> run(bool encrypt, std::string_view input, std::string_view keyText,
                               std::string_view ivText) {
  thread_local ThreadCipher kept;
  if (!kept.cipher || !kept.context) return std::nullopt;
  kept.digestsFor(keyText, ivText);
  EVP_CIPHER_CTX* context = kept.context.get();
  if (EVP_CipherInit_ex(context, kept.cipher.get(), nullptr, kept.keyTextDigest.data(), kept.ivTextDigest.data(),
                        encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  if (input.size() > static_cast<size_t>(INT32_MAX) - 32) return std::nullopt;
  std::string output(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
  int written = 0;
  if (EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(output.data()), &written,
                       reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  int final = 0;
  if (EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char*>(output.data()) + written, &final) != 1) {
    return std::nullopt;
  }
  output.resize(static_cast<size_t>(written + final));
  return output;
}

}  // namespace

std::optional<std::string> aes256CbcEncrypt(std::string_view plain, std::string_view keyText, std::string_view ivText) {
  return run(true, plain, keyText, ivText);
}

std::optional<std::string> aes256CbcDecrypt(std::string_view cipher, std::string_view keyText,
                                            std::string_view ivText) {
  return run(false, cipher, keyText, ivText);
}

}  // namespace engine::sim
