/*
 * Turns resource paths into files under one assets folder and loads texts, sprites, clips and
 * folder listings from them. Lookups by name go through FindFile, which refuses paths with ".."
 * and files whose resolved location lies outside the allowed folders. The current root is a single
 * shared string that SetRoot replaces, and the caches of links and kept content compare themselves
 * with it on use instead of being told of a change. Missing content gives an empty result and a
 * log line, not an exception.
 */
#include "platform/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string ExeDir() {
  // readlink does not terminate the string, so one byte is held back for the zero written below.
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  return fs::path(buf).parent_path().string();
}

// The first existing folder wins. An unset or empty variable, or one that names no folder, falls
// through to the folders beside the binary, and the last resort is "assets" relative to the
// working directory.
std::string DetectRoot() {
  if (const char* env = std::getenv("ORBLINK_ASSETS"); env && *env && fs::is_directory(env))
    return env;
  std::string exe = ExeDir();
  for (const auto& cand : {fs::path(exe) / "assets", fs::path(exe) / ".." / "assets"}) {
    std::error_code ec;
    // weakly_canonical removes the ".." of the second candidate, so the root reads as a plain
    // path.
    if (fs::is_directory(cand, ec)) return fs::weakly_canonical(cand, ec).string();
  }
#ifdef ORBLINK_SOURCE_ASSETS
  if (fs::is_directory(ORBLINK_SOURCE_ASSETS)) return ORBLINK_SOURCE_ASSETS;
#endif
  return "assets";
}

std::string& RootRef() {
  static std::string root = DetectRoot();
  return root;
}

// The game's own assets as found at start-up, before any --assets or test root.
const std::string& ShippedRoot() {
  // Detection runs again here instead of copying RootRef(), which SetRoot may already have changed
  // by the first call.
  static const std::string root = DetectRoot();
  return root;
}

// `dir` with every link resolved and a trailing '/', or "" when it does not exist.
std::string CanonicalFolder(const std::string& dir) {
  std::error_code ec;
  fs::path c = fs::canonical(dir, ec);
  // The trailing '/' makes the prefix test in InsideAssets stop at a folder boundary: "/g/assets/"
  // does not match "/g/assets2/a.png".
  return ec ? std::string() : c.string() + "/";
}

// A link inside an assets folder may lead anywhere on the machine (a downloaded content folder
// holding a link to the player's files); only files within the folder in use, or within the
// game's own shipped assets (which a test's folder links to), are content.
bool InsideAssets(const fs::path& file, const std::string& resource) {
  static std::string cachedFor, rootCanon, shippedCanon;
  // Resolving the two folders touches the disk, so it is repeated only when the root string has
  // changed.
  if (cachedFor != RootRef()) {
    cachedFor = RootRef();
    rootCanon = CanonicalFolder(RootRef());
    shippedCanon = CanonicalFolder(ShippedRoot());
  }
  std::error_code ec;
  std::string real = fs::canonical(file, ec).string();
  if (ec) return false;
  auto within = [&](const std::string& base) {
    // An empty base means the folder does not exist. It has to be excluded, since an empty prefix
    // would match every file.
    return !base.empty() && real.compare(0, base.size(), base) == 0;
  };
  if (within(rootCanon) || within(shippedCanon)) return true;
  Log::Error("Resources: refusing \"" + resource + "\": a link leads out of the assets folder, to " + real);
  return false;
}

// Resource paths come from game code and content; refuse anything that could step outside
// the assets folder.
bool SafeRelative(const std::string& p) {
  if (p.empty() || p[0] == '/') return false;
  fs::path path(p);
  // Whole path elements are compared, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

// Reads the size from the first 24 bytes without decoding the picture: 8 of signature, 8 of chunk
// length and type, then width and height as big-endian 32-bit numbers. Bytes 00 00 01 40 give 1 *
// 256 + 64 = 320. Short files, other formats and sizes that are not positive return false.
bool ReadPngSize(const std::string& file, int& w, int& h) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!std::equal(sig, sig + 8, b)) return false;
  w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
  h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
  return w > 0 && h > 0;
}

// Holds successful lookups only, all of them for the one root named here.
struct KeptContent {
  bool on = false;
  std::string root;
  std::unordered_map<std::string, std::string> files;  // by path and extensions
  std::unordered_map<std::string, std::vector<std::string>> folders;
  std::unordered_map<std::string, std::string> texts;
};

KeptContent& Kept() {
  static KeptContent k;
  return k;
}

std::string FindFileOnDisk(const std::string& path, const std::vector<std::string>& exts);

// The kept content of the assets folder in use, or null when nothing is kept.
KeptContent* KeptForRoot() {
  KeptContent& k = Kept();
  if (!k.on) return nullptr;
  // Entries found under another root would point at the wrong files, so a changed root empties all
  // three maps before anyone reads them.
  if (k.root != RootRef()) {
    k.files.clear();
    k.folders.clear();
    k.texts.clear();
    k.root = RootRef();
  }
  return &k;
}

}  // namespace

// Both switching on and switching off empty the maps, so calling this again with true forces fresh
// reads.
void Resources::KeepContent(bool keep) {
  KeptContent& k = Kept();
  k.on = keep;
  k.files.clear();
  k.folders.clear();
  k.texts.clear();
}

const std::string& Resources::Root() { return RootRef(); }
void Resources::SetRoot(const std::string& dir) { RootRef() = dir; }

std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& exts) {
  if (!SafeRelative(path)) return "";
  KeptContent* kept = KeptForRoot();
  std::string key;
  if (kept) {
    // The extensions belong to the key because the same path can lead to different files: "a/b"
    // with .wav and .ogg becomes "a/b\n.wav\n.ogg".
    key = path;
    for (const auto& e : exts) {
      key.push_back('\n');
      key += e;
    }
    if (auto it = kept->files.find(key); it != kept->files.end()) return it->second;
  }
  std::string found = FindFileOnDisk(path, exts);
  // Misses are not stored, so a file written later is still found.
  if (kept && !found.empty()) kept->files.emplace(std::move(key), found);
  return found;
}

namespace {
// Extensions are tried in the given order, then the bare path. The first regular file decides: if
// InsideAssets refuses it, the answer is "" and later extensions are not tried.
std::string FindFileOnDisk(const std::string& path, const std::vector<std::string>& exts) {
  fs::path base = fs::path(RootRef()) / path;
  std::error_code ec;
  for (const auto& e : exts) {
    fs::path p = base;
    p += e;
    if (fs::is_regular_file(p, ec)) return InsideAssets(p, path) ? p.string() : "";
  }
  if (fs::is_regular_file(base, ec)) return InsideAssets(base, path) ? base.string() : "";
  return "";
}
}  // namespace

std::optional<std::string> Resources::LoadText(const std::string& path) {
  KeptContent* kept = KeptForRoot();
  // A kept text is returned before any file lookup, so a repeated load does not touch the disk.
  if (kept)
    if (auto it = kept->texts.find(path); it != kept->texts.end()) return it->second;
  std::string file = FindFile(path, {".json", ".txt", ".bytes", ".csv"});
  if (file.empty()) {
    Log::Warning("Resources: text asset not found: " + path);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  if (!in.good() && !in.eof()) {
    Log::Warning("Resources: cannot read " + path);
    return std::nullopt;
  }
  if (kept) kept->texts.emplace(path, ss.str());
  return ss.str();
}

namespace {
std::function<void(const Sprite&, const std::string&)>& SpriteListener() {
  static std::function<void(const Sprite&, const std::string&)> listener;
  return listener;
}
}  // namespace

void Resources::SetSpriteListener(std::function<void(const Sprite&, const std::string& file)> listener) {
  SpriteListener() = std::move(listener);
}

// Results are cached by path for the life of the process, misses included, so a missing sprite is
// searched for and logged once.
Sprite Resources::LoadSprite(const std::string& path) {
  static std::unordered_map<std::string, Sprite> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  Sprite s;
  std::string file = FindFile(path, {".png"});
  int w = 0, h = 0;
  if (file.empty() || !ReadPngSize(file, w, h)) {
    Log::Warning("Resources: sprite not found: " + path);
  } else {
    s.path = path;
    s.texture = TextureRegistry::Id(path);
    s.width = w;
    s.height = h;
    // Reached only on the first successful load of a path. A listener set afterwards does not hear
    // of sprites already cached.
    if (auto& listener = SpriteListener()) listener(s, file);
  }
  cache.emplace(path, s);
  return s;
}

// Checks only that a file exists; the audio data is not opened here.
AudioClip Resources::LoadAudioClip(const std::string& path) {
  AudioClip c;
  if (FindFile(path, {".wav", ".ogg"}).empty()) {
    Log::Warning("Resources: audio clip not found: " + path);
    return c;
  }
  c.path = path;
  c.name = fs::path(path).filename().string();
  return c;
}

std::vector<std::string> Resources::ListFolder(const std::string& folder) {
  std::vector<std::string> out;
  if (!SafeRelative(folder)) return out;
  KeptContent* kept = KeptForRoot();
  if (kept)
    if (auto it = kept->folders.find(folder); it != kept->folders.end()) return it->second;
  std::error_code ec;
  fs::path dir = fs::path(Root()) / folder;
  if (!fs::is_directory(dir, ec)) {
    Log::Warning("Resources: folder not found: " + folder);
    return out;
  }
  // The set sorts the names and merges files that differ only in extension: "a.wav" and "a.ogg"
  // give one entry "a". Subfolders are not entered.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    std::string name = (fs::path(folder) / entry.path().stem()).string();
    if (InsideAssets(entry.path(), name)) names.insert(name);
  }
  out.assign(names.begin(), names.end());
  if (kept) kept->folders.emplace(folder, out);
  return out;
}

std::vector<AudioClip> Resources::LoadAllAudioClips(const std::string& folder) {
  std::vector<AudioClip> out;
  // The listing covers files of every type. One without a .wav or .ogg logs a warning, comes back
  // empty and is left out.
  for (const auto& p : ListFolder(folder)) {
    AudioClip c = LoadAudioClip(p);
    if (c) out.push_back(c);
  }
  return out;
}

}  // namespace engine
