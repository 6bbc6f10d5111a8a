#pragma once
// The cipher key and the configuration-archive passwords are deployment settings, not part of
// the code: they are read from the text asset "Config/CipherSettings" (JSON), or from the
// file named by the environment variable ORBLINK_CIPHER_SETTINGS when that is set, so whoever
// deploys the game chooses them without a rebuild.
#include <string>

struct CipherSettings {
  std::string BlowfishKey;       // the process-wide key, 1 to 56 bytes
  std::string BlowfishTestKey;   // the key of the cipher self-test only
  std::string ConfigurationZipPwd;   // kept scrambled
  std::string ConfigurationZipPwd2;  // kept as its digest

  // Read once per process. A missing or unreadable source leaves every value empty, with an
  // error logged; users then refuse to work instead of running with a made-up key.
  static const CipherSettings& Get();
  // Reads a settings text; members missing or not strings stay empty.
  static CipherSettings Parse(const std::string& json);
  // Forgets what was read, so the next Get() reads again (tests that set the variable).
  static void Reload();
};
