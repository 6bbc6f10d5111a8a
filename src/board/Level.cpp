#include "board/Level.h"

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "toolutil/LocalData.h"

using engine::PlayerPrefs;

int Level::ChooseLevelFile(int storedLevel) {
  if (storedLevel < 1) return 1;
  if (storedLevel <= kLastLevel) return storedLevel;
  return engine::Random::Range(kFirstReplayLevel, kLastLevel + 1);
}

LevelLoadResult Level::TryLoadLevel() {
  LevelLoadResult res;
  if (!PlayerPrefs::HasKey(LocalData::Level)) PlayerPrefs::SetInt(LocalData::Level, 1);
  res.storedLevel = PlayerPrefs::GetInt(LocalData::Level, 1);
  res.levelFile = ChooseLevelFile(res.storedLevel);
  std::string path = AssetPath(res.levelFile);
  std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text) {
    res.error = "level " + std::to_string(res.levelFile) + ": no level file " + path;
    return res;
  }
  // Every start of a level reads its file again; a run that plays one level many times over
  // (the level bot) keeps the level read last with its text and parses only a different one.
  static std::string lastText;
  static std::optional<Root> lastRoot;
  if (lastRoot && lastText == *text) {
    res.root = lastRoot;
    return res;
  }
  RootParseResult parsed = ParseRoot(*text, "level " + std::to_string(res.levelFile));
  if (!parsed) {
    res.error = parsed.error;
    return res;
  }
  res.root = std::move(parsed.root);
  lastText = std::move(*text);
  lastRoot = res.root;
  return res;
}

Root Level::LoadLevel() {
  LevelLoadResult res = TryLoadLevel();
  if (!res) {
    engine::Log::Error("Level.LoadLevel: " + res.error);
    return Root{};
  }
  return std::move(*res.root);
}
