#pragma once
// The two passwords of the configuration archive, never held as they are: the first
// scrambled (OBFS, undone by applying it again), the second as its SHA-512 digest.
#include <string>

namespace Orvane::Util {

class ReadWatch {
 public:
  // From the ConfigurationZipPwd and ConfigurationZipPwd2 settings.
  ReadWatch();

  std::u16string configurationZipPwdOBFS;
  std::string configurationZipPwdSHA512;  // 128 lower-case hexadecimal digits

  // Per UTF-16 unit at index i of n: high byte ^= i, low byte ^= n - i (both mod 256).
  static std::u16string OBFS(const std::u16string& str);
  // SHA-512 over the UTF-7 form of the (UTF-8) password, as lower-case hexadecimal.
  static std::string GetSHA512Password(const std::string& password);
};

}  // namespace Orvane::Util
