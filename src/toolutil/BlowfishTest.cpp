/*
 * Logs two checks in turn: a timed encryption and decryption under the test key, then a round trip
 * through the shared Blowfish cipher. An unusable test key ends the run before the second check.
 */
#include "toolutil/BlowfishTest.h"

#include <chrono>

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "toolutil/Blowfish.h"
#include "toolutil/CipherSettings.h"

namespace {

template <class F>
double Millis(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

void BlowfishTest::Start() {
  using engine::Log::Info;
  auto test = engine::crypto::BlowfishCbc::Create(CipherSettings::Get().BlowfishTestKey);
  if (!test) {
    engine::Log::Error("BlowfishTest: the BlowfishTestKey setting is missing or not 1-56 bytes");
    return;
  }
  const std::string text = "1-001,1-002,1-003,1-004,1-005";
  std::string enc;
  std::optional<std::string> dec;
  // The lambda writes to enc outside itself, because the timed decryption on the next line needs
  // the result.
  Info("加密执行时间:" + std::to_string(Millis([&] { enc = test->Encrypt(text); })));
  Info("解密执行时间:" + std::to_string(Millis([&] { dec = test->Decrypt(enc); })));
  Info(dec ? *dec : "(decryption failed)");

  const std::string probe = "*/-/*-/-*/-/*--/*/-//";
  Info(Blowfish::Encrypt(probe).value_or("(no key)"));
  // Encrypted afresh: the random IV makes this text differ from the one just logged, though both
  // decrypt to the probe.
  std::optional<std::string> again = Blowfish::Encrypt(probe);
  Info(again ? Blowfish::Decrypt(*again).value_or("(decryption failed)") : "(no key)");
}
