#pragma once
// The cryptographic primitives the game uses, behind one small interface: the desktop build
// takes them from Botan (and UTF-7 from iconv) in crypto/CryptoBotan.cpp, a library of its own; a build without those
// libraries supplies its own implementation of these declarations or leaves the callers out.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

using Sha512Digest = std::array<uint8_t, 64>;

Sha512Digest Sha512(std::string_view bytes);

// UTF-8 text re-encoded as UTF-7 (RFC 2152). Bytes that are not valid UTF-8 count as U+FFFD.
std::string Utf8ToUtf7(std::string_view utf8);

// Blowfish in CBC mode with PKCS#7 padding, so every byte string (the empty one included)
// survives a round trip. One keyed instance keeps its key schedule; not thread-safe.
class BlowfishCbc {
 public:
  virtual ~BlowfishCbc() = default;
  // Keys are 1 to 56 bytes; anything else gives nullptr.
  static std::unique_ptr<BlowfishCbc> Create(std::string_view key);

  // Base64 of a fresh random 8-byte IV followed by the cipher blocks, so two encryptions of
  // one text differ.
  virtual std::string Encrypt(std::string_view plain) = 0;
  // nullopt for text that is not such a Base64 form, or whose padding does not check out
  // (a wrong key, a damaged text).
  virtual std::optional<std::string> Decrypt(std::string_view base64) = 0;
};

}  // namespace engine::crypto
