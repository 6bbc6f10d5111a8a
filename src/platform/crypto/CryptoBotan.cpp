#include <botan/system_rng.h>
#include <botan/base64.h>
#include <botan/cipher_mode.h>
#include <botan/hash.h>
#include <iconv.h>

#include <cassert>
#include <cerrno>
#include <exception>
#include <vector>

#include "platform/Crypto.h"
#include "platform/Log.h"

namespace engine::crypto {
namespace {

constexpr size_t kBlock = 8;

class BotanBlowfish final : public BlowfishCbc {
 public:
  BotanBlowfish(std::unique_ptr<Botan::Cipher_Mode> enc, std::unique_ptr<Botan::Cipher_Mode> dec)
      : enc_(std::move(enc)), dec_(std::move(dec)) {}

  std::string Encrypt(std::string_view plain) override {
    Botan::secure_vector<uint8_t> iv = rng_.random_vec(kBlock);
    Botan::secure_vector<uint8_t> buf(plain.begin(), plain.end());
    enc_->start(iv);
    enc_->finish(buf);
    std::vector<uint8_t> out(iv.begin(), iv.end());
    out.insert(out.end(), buf.begin(), buf.end());
    return Botan::base64_encode(out.data(), out.size());
  }

  std::optional<std::string> Decrypt(std::string_view base64) override {
    try {
      Botan::secure_vector<uint8_t> raw = Botan::base64_decode(base64.data(), base64.size(), false);
      // At least the IV and one block: PKCS#7 always adds a block's worth or less.
      if (raw.size() < 2 * kBlock || raw.size() % kBlock != 0) return std::nullopt;
      Botan::secure_vector<uint8_t> buf(raw.begin() + kBlock, raw.end());
      dec_->start(raw.data(), kBlock);
      dec_->finish(buf);
      return std::string(buf.begin(), buf.end());
    } catch (const std::exception&) {
      // Bad Base64 or bad padding; the caller gets "not a text of ours" either way.
      return std::nullopt;
    }
  }

 private:
  std::unique_ptr<Botan::Cipher_Mode> enc_, dec_;
  // The kernel's generator: an IV needs no more than unpredictability, and it is cheap.
  Botan::System_RNG rng_;
};

}  // namespace

Sha512Digest Sha512(std::string_view bytes) {
  std::unique_ptr<Botan::HashFunction> h = Botan::HashFunction::create_or_throw("SHA-512");
  h->update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  Botan::secure_vector<uint8_t> d = h->final();
  assert(d.size() == 64);
  Sha512Digest out{};
  std::copy(d.begin(), d.end(), out.begin());
  return out;
}

std::string Utf8ToUtf7(std::string_view utf8) {
  iconv_t cd = iconv_open("UTF-7", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // glibc always has it; a libc without it must not get here (see the header).
    Log::Error("crypto: this system's iconv has no UTF-7");
    assert(false && "iconv without UTF-7");
    return {};
  }
  static const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  char buf[256];
  auto convert = [&](char** inp, size_t* inLeft) {
    for (;;) {
      char* outp = buf;
      size_t outLeft = sizeof buf;
      size_t r = iconv(cd, inp, inLeft, &outp, &outLeft);
      out.append(buf, sizeof buf - outLeft);
      if (r != static_cast<size_t>(-1)) return 0;
      if (errno != E2BIG) return errno;
    }
  };
  std::string in(utf8);
  char* inp = in.data();
  size_t inLeft = in.size();
  while (inLeft > 0) {
    if (convert(&inp, &inLeft) == 0) break;
    // A byte that starts no valid sequence (or a sequence cut short at the end) reads as
    // U+FFFD, as any decoder of the text into characters would have read it.
    ++inp;
    --inLeft;
    char rep[sizeof kReplacement];
    std::copy(std::begin(kReplacement), std::end(kReplacement), rep);
    char* rp = rep;
    size_t rl = 3;
    convert(&rp, &rl);
  }
  // Closes an open base64 run with its terminating '-'.
  char* outp = buf;
  size_t outLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, &outp, &outLeft);
  out.append(buf, sizeof buf - outLeft);
  iconv_close(cd);
  return out;
}

std::unique_ptr<BlowfishCbc> BlowfishCbc::Create(std::string_view key) {
  if (key.empty() || key.size() > 56) return nullptr;
  auto enc = Botan::Cipher_Mode::create("Blowfish/CBC/PKCS7", Botan::ENCRYPTION);
  auto dec = Botan::Cipher_Mode::create("Blowfish/CBC/PKCS7", Botan::DECRYPTION);
  if (!enc || !dec) {
    Log::Error("crypto: Botan has no Blowfish/CBC/PKCS7");
    return nullptr;
  }
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  enc->set_key(k, key.size());
  dec->set_key(k, key.size());
  return std::make_unique<BotanBlowfish>(std::move(enc), std::move(dec));
}

}  // namespace engine::crypto
