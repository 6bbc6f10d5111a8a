/*
 * Routes both directions through one cipher, keyed from the settings on first use and shared by
 * later calls.
 */
#include "toolutil/Blowfish.h"

#include <memory>

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "toolutil/CipherSettings.h"

namespace {

struct Keyed {
  bool tried = false;
  std::unique_ptr<engine::crypto::BlowfishCbc> bfs;
};

// Never destroyed: Botan's own statics may be gone by the time ours would be, at exit.
Keyed& State() {
  static Keyed* k = new Keyed;
  return *k;
}

engine::crypto::BlowfishCbc* Cipher() {
  Keyed& k = State();
  // The attempt is recorded even when it fails, so a bad key is logged once and later calls return
  // nullopt without trying again until Reset.
  if (!k.tried) {
    k.tried = true;
    k.bfs = engine::crypto::BlowfishCbc::Create(CipherSettings::Get().BlowfishKey);
    if (!k.bfs) engine::Log::Error("Blowfish: the BlowfishKey setting is missing or not 1-56 bytes");
  }
  return k.bfs.get();
}

}  // namespace

std::optional<std::string> Blowfish::Encrypt(const std::string& plainText) {
  auto* c = Cipher();
  if (!c) return std::nullopt;
  return c->Encrypt(plainText);
}

std::optional<std::string> Blowfish::Decrypt(const std::string& cipherText) {
  auto* c = Cipher();
  if (!c) return std::nullopt;
  return c->Decrypt(cipherText);
}

// Assigning a fresh Keyed frees the old cipher, so a pointer from Cipher() must not be kept across
// this.
void Blowfish::Reset() { State() = Keyed{}; }
