/*
 * Builds the fixed list of skins and gathers each one's pictures and colours from resource folders
 * and a JSON manifest. LookOf turns a name into a folder through AssetFolderOf, then looks up ball
 * colours by that folder's path below kSkinsRoot and the background by the skin's own name. Skins
 * that share a folder therefore share ball colours but can differ in background. The list and the
 * manifest are built on first use and kept.
 */
#include "skins/SkinCatalogue.h"

#include <cassert>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace skins {

using engine::Color;
using nlohmann::json;

namespace {

// Skins per tab, numbered from 0, so the first tab runs from P1_Skin0 to P1_Skin8.
constexpr int kTabSizes[3] = {9, 10, 6};
const char* kColours[4] = {"blue", "green", "red", "yellow"};
const char* kSkinsRoot = "Sprites/Skins/";

// The base look's tones, used when the manifest cannot be read.
const Color kFallbackBalls[4] = {Color::RGBA8(0x2f, 0x86, 0xff), Color::RGBA8(0x3f, 0xd3, 0x5a),
                                 Color::RGBA8(0xff, 0x3b, 0x4e), Color::RGBA8(0xff, 0xd2, 0x1f)};

// Takes exactly '#' and six hex digits: "#2f86ff" accumulates to 0x2f86ff and splits into 47, 134,
// 255. Other input gives nullopt, which lets the caller pick a fallback.
std::optional<Color> ParseHex(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  unsigned v = 0;
  for (size_t i = 1; i < 7; ++i) {
    char c = s[i];
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + unsigned(d);
  }
  return Color::RGBA8((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
}

// Read once: the manifest does not change while the game runs.
const json& Manifest() {
  static const json m = [] {
    auto text = engine::Resources::LoadText(std::string(kSkinsRoot) + "skins");
    if (!text) return json::object();
    // With exceptions turned off, malformed text gives a discarded value, which the is_object()
    // test rejects.
    json j = json::parse(*text, nullptr, false);
    if (!j.is_object()) {
      engine::Log::Error("Skins: the skin manifest is not a JSON object; skins take the base look");
      return json::object();
    }
    return j;
  }();
  return m;
}

}  // namespace

const std::vector<SkinEntry>& Catalogue() {
  static const std::vector<SkinEntry> c = [] {
    std::vector<SkinEntry> out;
    for (int tab = 0; tab < 3; ++tab)
      for (int k = 0; k < kTabSizes[tab]; ++k)
        out.push_back({"P" + std::to_string(tab + 1) + "_Skin" + std::to_string(k), tab, k});
    return out;
  }();
  return c;
}

const SkinEntry* FindSkin(const std::string& name) {
  for (const SkinEntry& e : Catalogue())
    if (e.name == name) return &e;
  return nullptr;
}

std::string AssetFolderOf(const std::string& name) {
  const SkinEntry* e = FindSkin(name);
  if (!e) return "";
  int common = e->number;
  // P1_Skin6 gives 6 - 4 = 2 and so Page1/Common2, while P2_Skin6 keeps its 6.
  if (e->tab == 0) common = e->number <= 4 ? 0 : e->number - 4;
  return std::string(kSkinsRoot) + "Page" + std::to_string(e->tab + 1) + "/Common" + std::to_string(common);
}

SkinLook LookOf(const std::string& name) {
  SkinLook look;
  std::string folder = AssetFolderOf(name);
  assert(!folder.empty() && "LookOf takes catalogue names only");
  for (const std::string& p : engine::Resources::ListFolder(folder)) look.balls.push_back(p);
  for (const char* c : kColours) look.targets.push_back(folder + "/Target/" + c);

  const json& m = Manifest();
  std::string setKey = folder.substr(std::string(kSkinsRoot).size());
  // operator[] on a const json requires the key to exist, so contains() goes first; it is also
  // false when the value is not an object.
  const json* set = m.contains("sets") && m["sets"].contains(setKey) ? &m["sets"][setKey] : nullptr;
  for (int i = 0; i < 4; ++i) {
    std::optional<Color> c;
    // Each colour falls back on its own: one unreadable entry takes its base tone and the other
    // three keep the manifest's.
    if (set && set->contains("ballColors") && (*set)["ballColors"].is_array() &&
        (*set)["ballColors"].size() == 4 && (*set)["ballColors"][i].is_string())
      c = ParseHex((*set)["ballColors"][i].get<std::string>());
    look.ballColors.push_back(c ? *c : kFallbackBalls[i]);
  }
  if (!set) engine::Log::Warning("Skins: no key colours for " + setKey + "; using the base tones");

  const json* bg = m.contains("backgrounds") && m["backgrounds"].contains(name) ? &m["backgrounds"][name] : nullptr;
  // A readable colour wins over an image and returns with bgImage still empty, the sign of a plain
  // background. An unreadable one falls through to the image.
  if (bg && bg->contains("color") && (*bg)["color"].is_string()) {
    if (auto c = ParseHex((*bg)["color"].get<std::string>())) {
      look.bgColor = *c;
      return look;
    }
  }
  if (bg && bg->contains("image") && (*bg)["image"].is_string()) {
    look.bgImage = (*bg)["image"].get<std::string>();
  } else {
    engine::Log::Warning("Skins: no background for " + name + "; using the game's own");
    look.bgImage = "Sprites/Background/game";
  }
  return look;
}

}  // namespace skins
