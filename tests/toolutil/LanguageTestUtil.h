#pragma once
// Shared pieces of the localisation tests: a clean world and store, captured log lines, and a
// unique temporary folder that is removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/EngineTestUtil.h"
#include "platform/Log.h"
#include "platform/Locale.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "toolutil/LanguageUtil.h"
#include "toolutil/LanguageManager.h"
#include "toolutil/MessageCenter.h"

namespace langtest {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orblink-lang-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

// Every test starts with an empty store, no country override, an empty bus and English.
class LanguageTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    enginetest::WorldTest::SetUp();
    engine::PlayerPrefs::UseMemory();
    engine::Locale::ClearCountry();
    MessageCenter::ClearMsgListener();
    engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { engineLog.push_back(line); });
    savedUtilitySink_ = LanguageLog::Sink();
    LanguageLog::Sink() = [this](const std::string& line) { utilityLog.push_back(line); };
    savedRoot_ = engine::Resources::Root();
  }
  void TearDown() override {
    engine::Resources::SetRoot(savedRoot_);
    engine::Log::SetSink(nullptr);
    LanguageLog::Sink() = savedUtilitySink_;
    MessageCenter::ClearMsgListener();
    engine::Locale::ClearCountry();
    enginetest::WorldTest::TearDown();
    engine::PlayerPrefs::UseMemory();
  }
  bool EngineLogHas(const std::string& line) const {
    for (const auto& l : engineLog)
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> engineLog;
  std::vector<std::string> utilityLog;
  // The sink the service log attached, put aside while the test captures.
  std::function<void(const std::string&)> savedUtilitySink_;

 private:
  std::string savedRoot_;
};

// A table row from English and, optionally, cells by language.
inline ExcelItem Row(std::vector<std::string> cells) { return ExcelItem{std::move(cells)}; }
inline ExcelItem RowWith(const std::string& en, LanguageType lang, const std::string& text) {
  ExcelItem r;
  r.Items.assign(LanguageTypes::Count, en);
  r.Items[size_t(LanguageTypes::Index(lang))] = text;
  return r;
}

// The smallest PNG the sprite loader accepts: the signature and the header with the size.
inline void WritePngHeader(const std::string& file, int w, int h) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream out(file, std::ios::binary);
  const unsigned char head[16] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  out.write(reinterpret_cast<const char*>(head), 16);
  const unsigned char size[8] = {0, 0, (unsigned char)(w >> 8), (unsigned char)w,
                                 0, 0, (unsigned char)(h >> 8), (unsigned char)h};
  out.write(reinterpret_cast<const char*>(size), 8);
}

}  // namespace langtest
