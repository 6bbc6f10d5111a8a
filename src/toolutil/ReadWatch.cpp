/*
 * Turns the two password settings into the forms kept in memory, one reversible and one a digest.
 */
#include "toolutil/ReadWatch.h"

#include <cassert>

#include "platform/Crypto.h"
#include "toolutil/CipherSettings.h"

namespace Orvane::Util {

namespace {
// The settings are ASCII by contract; other text is widened byte-wise rather than thrown on.
std::u16string Widen(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  // The unsigned type matters: byte 0xE9 becomes 0x00E9, where a signed char would be extended to
  // 0xFFE9.
  for (unsigned char c : s) out.push_back(c);
  return out;
}
}  // namespace

ReadWatch::ReadWatch() {
  const CipherSettings& s = CipherSettings::Get();
  configurationZipPwdOBFS = OBFS(Widen(s.ConfigurationZipPwd));
  configurationZipPwdSHA512 = GetSHA512Password(s.ConfigurationZipPwd2);
}

std::u16string ReadWatch::OBFS(const std::u16string& str) {
  const size_t n = str.size();
  std::u16string out(n, u'\0');
  for (size_t i = 0; i < n; ++i) {
    // The mask depends only on position and length, so a second pass cancels the first. For "ab",
    // n is 2 and the masks are 0x0002 and 0x0101, giving 0x0063 and 0x0163.
    const auto hi = static_cast<uint16_t>((i & 0xFF) << 8);
    const auto lo = static_cast<uint16_t>((n - i) & 0xFF);
    out[i] = static_cast<char16_t>(str[i] ^ (hi | lo));
  }
  return out;
}

std::string ReadWatch::GetSHA512Password(const std::string& password) {
  static const char kHex[] = "0123456789abcdef";
  const engine::crypto::Sha512Digest d = engine::crypto::Sha512(engine::crypto::Utf8ToUtf7(password));
  std::string out;
  out.reserve(d.size() * 2);
  for (uint8_t b : d) {
    // High half first, so byte 0x0A becomes "0a" and 64 bytes give 128 digits.
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
  }
  assert(out.size() == 128);
  return out;
}

}  // namespace Orvane::Util
