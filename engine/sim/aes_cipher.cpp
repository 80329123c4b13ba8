#include "engine/sim/aes_cipher.h"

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

std::optional<std::string> run(bool encrypt, std::string_view input, std::string_view keyText,
                               std::string_view ivText) {
  const Digest key = sha256(keyText);
  const Digest iv = sha256(ivText);  // the first 16 bytes are the vector
  std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context) return std::nullopt;
  if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  if (input.size() > static_cast<size_t>(INT32_MAX) - 32) return std::nullopt;
  std::string output(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
  int written = 0;
  if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &written,
                       reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  int final = 0;
  if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(output.data()) + written, &final) != 1) {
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
