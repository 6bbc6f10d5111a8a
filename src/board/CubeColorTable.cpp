/*
 * Both lookups index the registry's skin materials by colour value and differ only in their
 * fallback.
 */
#include "board/CubeColorTable.h"

#include "board/AssetConfig.h"

namespace {
// The skin's colour of Blue..Yellow, when the registry holds it.
bool SkinColour(CubeColor c, engine::Color& out) {
  if (!IsBallColor(c)) return false;
  AssetConfig* cfg = AssetConfig::instance();
  // Blue..Yellow are 0..3, so Red reads material[2]; a shorter list makes the caller fall back.
  size_t i = static_cast<size_t>(c);
  if (!cfg || i >= cfg->material.size()) return false;
  out = cfg->material[i].color;
  return true;
}
}  // namespace

engine::Color Get_crossColor(CubeColor c) {
  engine::Color col;
  return SkinColour(c, col) ? col : engine::Color::white();
}

engine::Color GetBallDisplayColor(CubeColor c) {
  engine::Color col;
  return SkinColour(c, col) ? col : kAnyBallColor;
}
