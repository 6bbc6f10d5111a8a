#pragma once
// Content shipped with the game, reached by resource path without extension
// ("TextAsset/level1", "Sprites/Ball/blue", "Audio/tap_button"). The assets folder is found
// from ORBLINK_ASSETS, next to the binary, or in the source tree, in that order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DrawList.h"

namespace engine {

struct Sprite {
  std::string path;              // empty: no sprite
  TextureId texture = kNoTexture;
  int width = 0, height = 0;     // native pixel size
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const Sprite& o) const { return path == o.path; }
};

struct AudioClip {
  std::string path;              // resource path, e.g. "Audio/tap_button"
  std::string name;              // last path element, e.g. "tap_button"
  explicit operator bool() const { return !path.empty(); }
};

struct Resources {
  static const std::string& Root();
  static void SetRoot(const std::string& dir);  // tests and --assets
  // The file on disk for a resource path, trying the usual extensions; "" when missing.
  static std::string FindFile(const std::string& path, const std::vector<std::string>& exts);
  // Text of a text asset (.json, .txt, .bytes); nullopt with a log line when missing.
  static std::optional<std::string> LoadText(const std::string& path);
  // A PNG sprite with its native size; an empty Sprite with a log line when missing.
  static Sprite LoadSprite(const std::string& path);
  static AudioClip LoadAudioClip(const std::string& path);
  // Every resource in a folder, as resource paths without extension, sorted by name.
  static std::vector<std::string> ListFolder(const std::string& folder);
  static std::vector<AudioClip> LoadAllAudioClips(const std::string& folder);
  // For a process that boots the game over and over on assets that do not change while it
  // runs (the level bot): found files, folder listings and text assets are kept after their
  // first read, for the assets folder in use. Off by default, since tests and tools write
  // assets while they run; what was not found is looked for again each time.
  static void KeepContent(bool keep);
  // Told of each sprite the first time LoadSprite finds it, with its file: a video back end
  // may start decoding the large ones while the scene is still being built. Empty: none.
  static void SetSpriteListener(std::function<void(const Sprite&, const std::string& file)> listener);
};

}  // namespace engine
