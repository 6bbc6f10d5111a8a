/*
 * Checks the text cipher, the masking and hashing of passwords, and the settings that supply their
 * keys. CipherSettings reads its values, optionally from a file named by an environment variable,
 * and both Blowfish and ReadWatch work from them; ciphers built directly with BlowfishCbc serve as
 * an independent comparison. Settings and cipher are shared by the whole process, so a test that
 * swaps them must reload the settings, reset the cipher, and put both back before it ends. The
 * last test runs the self-test component in a world and judges it by its log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Crypto.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "toolutil/Blowfish.h"
#include "toolutil/BlowfishTest.h"
#include "toolutil/CipherSettings.h"
#include "toolutil/ReadWatch.h"

using Orvane::Util::ReadWatch;

namespace {

TEST(CipherTest, BlowfishRoundTripsRandomTextsAndNeverRepeatsACipherText) {
  // The fixed seed gives the same texts on every run, so only the IV changes between runs.
  std::mt19937 rng(20261223);
  std::set<std::string> seen;
  for (int n = 0; n < 200; ++n) {
    // Every length from 0 over several blocks, and every byte value (UTF-8 or not).
    std::string text(n % 41, '\0');
    // Lengths run from 0 to 40 bytes, up to five 8-byte blocks, both on and off a block boundary.
    // The empty text comes up five times (n = 0, 41, 82, 123, 164), so the set below also catches
    // a repeated IV on equal input.
    for (char& c : text) c = static_cast<char>(rng() & 0xFF);
    std::optional<std::string> a = Blowfish::Encrypt(text), b = Blowfish::Encrypt(text);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b) << "a fresh IV each time";
    EXPECT_TRUE(seen.insert(*a).second);
    EXPECT_EQ(Blowfish::Decrypt(*a), text);
    EXPECT_EQ(Blowfish::Decrypt(*b), text);
  }
}

TEST(CipherTest, DecryptRefusesWhatIsNotOurs) {
  std::optional<std::string> good = Blowfish::Encrypt("1-001,1-002");
  ASSERT_TRUE(good);
  std::string flipped = *good;
  // The 11-byte text pads to 16 bytes, and with the 8-byte IV makes 24, which is 32 Base64
  // characters with no "=" at the end. The third from last is therefore real data in the final
  // block, and choosing between A and B guarantees a change.
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  auto other = engine::crypto::BlowfishCbc::Create("another key");
  ASSERT_TRUE(other);
  // In order: nothing at all, text that is not Base64, valid Base64 that is too short, a damaged
  // cipher text, and a sound one made under another key.
  for (const std::string& bad : {std::string(""), std::string("not base64 !"), std::string("QUJD"),
                                 flipped, other->Encrypt("1-001,1-002")}) {
    std::optional<std::string> out = Blowfish::Decrypt(bad);
    // A damaged last block fails its padding check; the odd damage that still pads must at
    // least not give the text back.
    EXPECT_TRUE(!out || *out != "1-001,1-002") << bad;
  }
  // "QUJD" decodes to three bytes, while an IV and one block need 16.
  EXPECT_EQ(Blowfish::Decrypt("QUJD"), std::nullopt) << "shorter than IV plus one block";
  EXPECT_EQ(engine::crypto::BlowfishCbc::Create(""), nullptr);
  // Blowfish takes keys of at most 56 bytes, so 57 is the first length that is too long; it must
  // be refused, not cut short.
  EXPECT_EQ(engine::crypto::BlowfishCbc::Create(std::string(57, 'k')), nullptr);
}

TEST(CipherTest, ObfsIsItsOwnInverse) {
  EXPECT_EQ(ReadWatch::OBFS(u""), u"");
  // Index 0 of "ab": high byte ^ 0, low byte ^ 2; index 1: high ^ 1, low ^ 1.
  EXPECT_EQ(ReadWatch::OBFS(u"ab"), (std::u16string{char16_t(u'a' ^ 2), char16_t(0x100 | (u'b' ^ 1))}));
  // The samples include a surrogate pair, whose halves are masked as separate units, and a text of
  // 300 units, whose index runs past what one byte can hold.
  for (const std::u16string& s : {std::u16string(u"Orb7+Link2Pack9x"), std::u16string(u"密码\xD83D\xDE00"),
                                  std::u16string(300, u'z')})
    EXPECT_EQ(ReadWatch::OBFS(ReadWatch::OBFS(s)), s);
}

TEST(CipherTest, Sha512PasswordIsLowerHexOfTheUtf7Form) {
  for (const std::string& p : {std::string(""), std::string("Zip4+Arch8Conf3q"), std::string("ü"),
                               std::string("\xff\xfe broken")}) {
    std::string h = ReadWatch::GetSHA512Password(p);
    // SHA-512 gives 64 bytes, hence 128 hex digits, and input that is not valid UTF-8 must still
    // produce a full digest.
    EXPECT_EQ(h.size(), 128u) << p;
    EXPECT_EQ(h.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  // The well-known digest of the empty string.
  EXPECT_EQ(ReadWatch::GetSHA512Password("").substr(0, 16), "cfbb45243713ee51");
  // "+" is written "+-" in UTF-7, so the digest is that of the UTF-7 text.
  EXPECT_EQ(engine::crypto::Utf8ToUtf7("a+b"), "a+-b");
  // U+00FC is the bytes 00 FC in UTF-16, which Base64 writes as "APw" between the "+" and "-"
  // marks.
  EXPECT_EQ(engine::crypto::Utf8ToUtf7("ü"), "+APw-");
  EXPECT_EQ(ReadWatch::GetSHA512Password("a+b").substr(0, 32), "ef23aa0f58908488e0dcec9a5c7519a3")
      << "the digest of \"a+-b\", not of \"a+b\"";
}

// The key and the passwords come from the settings, so a deployment that sets other values
// gets other results without a rebuild.
TEST(CipherTest, KeysAndPasswordsComeFromTheSettings) {
  const CipherSettings& shipped = CipherSettings::Get();
  ASSERT_EQ(shipped.BlowfishKey.size(), 11u);
  ASSERT_EQ(shipped.ConfigurationZipPwd.size(), 16u);
  ReadWatch rw;
  // The field holds the masked password, so masking it once more must give the plain one. Widening
  // char by char is correct only for an ASCII password.
  EXPECT_EQ(ReadWatch::OBFS(rw.configurationZipPwdOBFS),
            std::u16string(shipped.ConfigurationZipPwd.begin(), shipped.ConfigurationZipPwd.end()));
  EXPECT_EQ(rw.configurationZipPwdSHA512, ReadWatch::GetSHA512Password(shipped.ConfigurationZipPwd2));
  // Encrypted under the shipped key and kept, so it can be tried under the deployed key and again
  // after the restore.
  std::optional<std::string> underShipped = Blowfish::Encrypt("stored");
  ASSERT_TRUE(underShipped);

  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orblink-cipher-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  fs::path file = dir / "settings.json";
  std::ofstream(file) << R"({"BlowfishKey":"DeployedKey","BlowfishTestKey":"Tkey",)"
                         R"("ConfigurationZipPwd":"AAAAbbbbCCCC1234","ConfigurationZipPwd2":"x"})";
  // The variable only changes where the settings are read from. Reload picks up the new values,
  // and Reset then makes Blowfish build its cipher again from them, so the three steps go in this
  // order.
  setenv("ORBLINK_CIPHER_SETTINGS", file.c_str(), 1);
  CipherSettings::Reload();
  Blowfish::Reset();
  EXPECT_EQ(CipherSettings::Get().BlowfishKey, "DeployedKey");
  EXPECT_EQ(ReadWatch().configurationZipPwdSHA512, ReadWatch::GetSHA512Password("x"));
  // Either outcome of a wrong key passes here: no result at all, or some other text.
  EXPECT_NE(Blowfish::Decrypt(*underShipped), "stored") << "another key reads it differently";
  auto deployed = engine::crypto::BlowfishCbc::Create("DeployedKey");
  // A cipher built directly from the new key can read what Blowfish wrote, which proves the new
  // key is really in use.
  EXPECT_EQ(deployed->Decrypt(*Blowfish::Encrypt("abc")), "abc");

  // A broken settings file leaves the cipher refusing, not running on a made-up key.
  std::ofstream(file, std::ios::trunc) << "{ not json";
  CipherSettings::Reload();
  Blowfish::Reset();
  EXPECT_EQ(Blowfish::Encrypt("abc"), std::nullopt);

  // Later tests in the same process use these settings, so the shipped ones come back here; the
  // last check confirms it by reading the text stored at the start.
  unsetenv("ORBLINK_CIPHER_SETTINGS");
  CipherSettings::Reload();
  Blowfish::Reset();
  fs::remove_all(dir);
  EXPECT_EQ(Blowfish::Decrypt(*underShipped), "stored");
}

}  // namespace

namespace {

TEST(CipherTest, SelfTestComponentLogsItsTimingsAndRoundTrips) {
  std::vector<std::string> lines;
  engine::Log::SetSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
  engine::World::Get().Reset();
  engine::GameObject::Create("BlowfishTest")->AddComponent<BlowfishTest>();
  // One frame is enough for the component to start and write its log lines.
  engine::World::Get().Step(1.f / 60);
  // The sink refers to the local lines vector, so it must be removed before the test returns.
  engine::Log::SetSink(nullptr);
  engine::World::Get().Reset();
  auto has = [&](const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  // The two labels mean encryption time and decryption time; the measured value varies, so only
  // the label is searched for.
  EXPECT_TRUE(has("加密执行时间:"));
  EXPECT_TRUE(has("解密执行时间:"));
  EXPECT_TRUE(has("1-001,1-002,1-003,1-004,1-005"));
  EXPECT_TRUE(has("*/-/*-/-*/-/*--/*/-//"));
}

}  // namespace
