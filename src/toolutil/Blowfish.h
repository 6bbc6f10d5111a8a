#pragma once
// Strings enciphered with one key for the whole process (Blowfish, CBC, PKCS#7, random IV,
// Base64 text). The key is the BlowfishKey setting.
#include <optional>
#include <string>

class Blowfish {
 public:
  // nullopt only when no usable key is configured (logged once).
  static std::optional<std::string> Encrypt(const std::string& plainText);
  // nullopt as well for a text that is not an encryption under this key.
  static std::optional<std::string> Decrypt(const std::string& cipherText);
  // Drops the keyed cipher, so the next call keys a new one from the settings.
  static void Reset();
};
