#pragma once
// The 25 skins of the shop, in shop order, and where each one's pictures live. A skin's name
// ("P2_Skin3") is its identifier, its store key and the key of its asset set.
//
// The pictures come from the art tool: each ball set is a folder of four ball pictures whose
// file names sort blue, green, red, yellow, with the matching target icons in "Target/"; the
// manifest "Sprites/Skins/skins.json" gives each set's key colours and each skin's background
// (a picture or a plain colour).
#include <string>
#include <vector>

#include "platform/Math.h"

namespace skins {

struct SkinEntry {
  std::string name;  // "P1_Skin0"
  int tab = 0;       // 0, 1, 2
  int number = 0;    // the decimal number after "Skin"
};

// The catalogue, tab by tab.
const std::vector<SkinEntry>& Catalogue();
const SkinEntry* FindSkin(const std::string& name);

// The resource folder of a skin's ball set: tab 1's skins 0 to 4 share "Page1/Common0", its
// skins 5 to 8 take Common1 to Common4; tabs 2 and 3 take Common + the skin's number.
// "" for a name the catalogue does not hold.
std::string AssetFolderOf(const std::string& name);

// What the manifest and the folder say about one skin.
struct SkinLook {
  std::vector<std::string> balls;    // sprite paths: blue, green, red, yellow
  std::vector<std::string> targets;  // sprite paths, same order
  std::vector<engine::Color> ballColors;
  std::string bgImage;               // empty: the plain colour bgColor
  engine::Color bgColor{1, 1, 1, 1};
};

// The look of a catalogue skin. A missing manifest or entry falls back to the first set's
// key colours and the game's own background, with a log line, so a damaged install still
// draws a board.
SkinLook LookOf(const std::string& name);

}  // namespace skins
