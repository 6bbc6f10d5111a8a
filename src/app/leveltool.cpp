// orblink-leveltool: compiles level sources into the game's level files and checks them.
//
//   orblink-leveltool build SRC_DIR OUT_DIR   level<N>.txt -> level<N>.json, each validated
//   orblink-leveltool check DIR               validates every level<N>.json in DIR
//   orblink-leveltool source FILE.json        prints a level file back as source text
//
// Exit status 0 when everything passed, 1 when any level has problems, 2 on usage errors.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "board/LevelSource.h"
#include "board/LevelValidator.h"
#include "board/Root.h"

namespace fs = std::filesystem;

namespace {

// "level12.txt" -> 12 for the given extension; 0 for any other name.
int LevelNumberOf(const fs::path& p, const std::string& ext) {
  std::string name = p.filename().string();
  if (name.size() <= 5 + ext.size() || name.rfind("level", 0) != 0 ||
      name.substr(name.size() - ext.size()) != ext)
    return 0;
  std::string digits = name.substr(5, name.size() - 5 - ext.size());
  if (digits.empty() || digits.size() > 6 || digits[0] == '0') return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  return std::stoi(digits);
}

std::map<int, fs::path> LevelFiles(const fs::path& dir, const std::string& ext) {
  std::map<int, fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file())
      if (int n = LevelNumberOf(e.path(), ext)) files[n] = e.path();
  return files;
}

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Prints every validator problem under the level's name; true when there were none.
bool Report(const std::string& label, const Root& root, int level) {
  auto problems = LevelValidator::Validate(root, level);
  for (const auto& p : problems) std::cerr << label << ": " << p.ToString() << "\n";
  return problems.empty();
}

// Level numbers must run 1..max without holes: the loader asks for every number in turn.
bool ReportGaps(const std::map<int, fs::path>& files, const std::string& ext) {
  bool ok = true;
  int last = files.empty() ? 0 : files.rbegin()->first;
  for (int n = 1; n <= last; ++n)
    if (!files.count(n)) {
      std::cerr << "level" << n << ext << ": missing\n";
      ok = false;
    }
  return ok;
}

int Build(const fs::path& src, const fs::path& out) {
  auto files = LevelFiles(src, ".txt");
  if (files.empty()) {
    std::cerr << "no level<N>.txt in " << src.string() << "\n";
    return 1;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  bool ok = ReportGaps(files, ".txt");
  int written = 0;
  for (const auto& [n, path] : files) {
    std::string label = path.filename().string();
    std::string text;
    if (!ReadFile(path, text)) {
      std::cerr << label << ": cannot read\n";
      ok = false;
      continue;
    }
    auto compiled = LevelSource::Compile(text, n, label);
    for (const auto& e : compiled.errors) std::cerr << e << "\n";
    if (!compiled.root) {
      ok = false;
      continue;
    }
    if (!Report(label, *compiled.root, n)) {
      ok = false;  // a broken level is never written, so the shipped file stays the last good one
      continue;
    }
    // The written text must read back as the same level; anything else is a writer fault.
    std::string json = WriteRoot(*compiled.root);
    auto back = ParseRoot(json, label);
    if (!back || !(*back.root == *compiled.root)) {
      std::cerr << label << ": written JSON does not read back: " << back.error << "\n";
      ok = false;
      continue;
    }
    fs::path target = out / ("level" + std::to_string(n) + ".json");
    fs::path temp = target;
    temp += ".tmp";
    {
      std::ofstream f(temp, std::ios::binary | std::ios::trunc);
      f << json;
      if (!f.flush()) {
        std::cerr << target.string() << ": cannot write\n";
        ok = false;
        continue;
      }
    }
    fs::rename(temp, target, ec);
    if (ec) {
      std::cerr << target.string() << ": cannot write: " << ec.message() << "\n";
      ok = false;
      continue;
    }
    ++written;
  }
  std::cout << "wrote " << written << " of " << files.size() << " levels to " << out.string()
            << "\n";
  return ok ? 0 : 1;
}

int Check(const fs::path& dir) {
  auto files = LevelFiles(dir, ".json");
  if (files.empty()) {
    std::cerr << "no level<N>.json in " << dir.string() << "\n";
    return 1;
  }
  bool ok = ReportGaps(files, ".json");
  int good = 0;
  for (const auto& [n, path] : files) {
    std::string label = path.filename().string();
    std::string text;
    if (!ReadFile(path, text)) {
      std::cerr << label << ": cannot read\n";
      ok = false;
      continue;
    }
    auto parsed = ParseRoot(text, label);
    if (!parsed) {
      std::cerr << parsed.error << "\n";
      ok = false;
      continue;
    }
    if (Report(label, *parsed.root, n))
      ++good;
    else
      ok = false;
  }
  std::cout << good << " of " << files.size() << " levels passed\n";
  return ok ? 0 : 1;
}

int Source(const fs::path& file) {
  std::string text;
  if (!ReadFile(file, text)) {
    std::cerr << file.string() << ": cannot read\n";
    return 1;
  }
  auto parsed = ParseRoot(text, file.filename().string());
  if (!parsed) {
    std::cerr << parsed.error << "\n";
    return 1;
  }
  std::cout << LevelSource::Decompile(*parsed.root);
  return 0;
}

int Usage() {
  std::cerr << "usage: orblink-leveltool build SRC_DIR OUT_DIR\n"
               "       orblink-leveltool check DIR\n"
               "       orblink-leveltool source FILE.json\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  try {
    if (cmd == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (cmd == "check" && argc == 3) return Check(argv[2]);
    if (cmd == "source" && argc == 3) return Source(argv[2]);
  } catch (const fs::filesystem_error& e) {
    // A missing or unreadable folder is a usage problem, reported plainly.
    std::cerr << e.what() << "\n";
    return 1;
  }
  return Usage();
}
