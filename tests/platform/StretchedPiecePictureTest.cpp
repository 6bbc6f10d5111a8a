// Sprites and the pieces of nine-sliced panels drawn at a size other than their own: the
// offscreen backend fills pieces of one colour and of one colour per row, and stretches the
// rest itself, at once or from a kept copy. Whichever way, the picture must be the one SDL's
// software renderer draws when it scales and blends every piece itself.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlVideo.h"
#include "PixelDiff.h"
#include "platform/ui/Graphic.h"

using namespace engine;

namespace {

constexpr int W = 540, H = 960;
// SDL's blender and ours round differently by a level or so; a piece stretched wrongly or
// misplaced by a pixel differs by far more.
constexpr int kTolerance = 4;

Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// The list drawn by SDL alone: every quad one SDL_RenderCopy of its piece, scaled and blended by
// SDL's software renderer, as the backend did before it drew any piece itself.
std::vector<uint32_t> SdlPicture(const DrawList& l) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  std::map<TextureId, std::pair<SDL_Texture*, SDL_Point>> textures;
  auto texture = [&](TextureId id) -> std::pair<SDL_Texture*, SDL_Point> {
    if (id == kNoTexture) return {nullptr, {0, 0}};
    auto it = textures.find(id);
    if (it != textures.end()) return it->second;
    SDL_Surface* img = IMG_Load(Resources::FindFile(TextureRegistry::Path(id), {".png"}).c_str());
    SDL_Surface* argb = img ? SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Texture* t = argb ? SDL_CreateTextureFromSurface(r, argb) : nullptr;
    SDL_Point size{argb ? argb->w : 0, argb ? argb->h : 0};
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (argb) SDL_FreeSurface(argb);
    if (img) SDL_FreeSurface(img);
    return textures[id] = {t, size};
  };
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  for (const DrawCommand& c : l.commands) {
    if (c.kind != DrawCommand::Kind::Triangles) continue;
    auto [tex, size] = texture(c.texture);
    for (uint32_t q = c.firstVertex; q + 6 <= c.firstVertex + c.vertexCount; q += 6) {
      const DrawVertex &bl = l.vertices[q], &tr = l.vertices[q + 2];
      SDL_Rect dst{int(std::lround(bl.pos.x)), int(std::lround(H - tr.pos.y)), 0, 0};
      dst.w = int(std::lround(tr.pos.x)) - dst.x;
      dst.h = int(std::lround(H - bl.pos.y)) - dst.y;
      const Color& col = bl.color;
      if (!tex) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, To8(col.r), To8(col.g), To8(col.b), To8(col.a));
        SDL_RenderFillRect(r, &dst);
        continue;
      }
      SDL_Rect src{int(std::lround(bl.uv.x * size.x)), int(std::lround(tr.uv.y * size.y)), 0, 0};
      src.w = int(std::lround(tr.uv.x * size.x)) - src.x;
      src.h = int(std::lround(bl.uv.y * size.y)) - src.y;
      SDL_SetTextureColorMod(tex, To8(col.r), To8(col.g), To8(col.b));
      SDL_SetTextureAlphaMod(tex, To8(col.a));
      SDL_RenderCopy(r, tex, &src, &dst);
    }
  }
  SDL_RenderFlush(r);
  std::vector<uint32_t> px(size_t(W) * H);
  for (int y = 0; y < H; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + y * target->pitch);
    std::copy(row, row + W, px.begin() + ptrdiff_t(y) * W);
  }
  for (auto& [id, t] : textures)
    if (t.first) SDL_DestroyTexture(t.first);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return px;
}

// A background, then a card, a translucent dark row, a pill button and an icon, all grown to
// `k` of their full size about the card's centre, as a pop-up that opens draws them; moved by
// (dx, dy) it hangs over the screen's edges.
DrawList Grown(float k, float dx = 0, float dy = 0) {
  DrawList l;
  l.width = W;
  l.height = H;
  l.AddQuad(TextureRegistry::Id("Sprites/Background/game"), {W / 2.f, H / 2.f}, {W, H}, 0, Color::white());
  l.AddRect({0, 0, W, H}, Color(0.02f, 0, 0.08f, 0.72f));
  auto at = [&](float x, float y, float w, float h) {
    return Rect{W / 2.f + (x - W / 2.f) * k + dx, 480 + (y - 480) * k + dy, w * k, h * k};
  };
  SlicedImage("Sprites/UI/panel", 72, k, Color::white()).Emit(l, at(50, 200, 440, 560), 0, 1, 1);
  SlicedImage("Sprites/UI/panel_dark", 72, 0.6f * k, Color(1, 1, 1, 0.92f)).Emit(l, at(80, 560, 380, 110), 0, 1, 1);
  SlicedImage("Sprites/UI/button_green", 52, 100 / 112.f * k, Color(1, 0.95f, 0.9f, 1)).Emit(l, at(150, 240, 240, 100), 0, 1, 1);
  Image icon;
  icon.sprite = Resources::LoadSprite("Sprites/UI/booster_bomb");
  icon.Emit(l, at(200, 380, 140, 140), 0, 1, 1);
  return l;
}

TEST(StretchedPiecePicture, EverySizeLooksAsSdlScaledIt) {
  Log::SetLevel(LogLevel::Warning);
  SdlVideo video;
  VideoOptions o;
  o.offscreen = true;
  o.width = W;
  o.height = H;
  o.layerCache = false;  // every frame drawn whole, so the pieces are what is compared
  ASSERT_TRUE(video.Open(o));
  // A pop-up growing in: each size drawn in one frame only, nothing kept.
  for (float k : {0.5f, 0.57f, 0.71f, 0.86f, 0.97f, 1.03f}) {
    SCOPED_TRACE("grown to " + std::to_string(k));
    const DrawList l = Grown(k);
    EXPECT_LE(WorstChannelDifference(DrawAndRead(video, l), SdlPicture(l)), kTolerance);
  }
  // Cut by the screen's left and bottom edges, and then its right and top ones.
  for (float k : {0.62f, 0.93f}) {
    SCOPED_TRACE("over the edges, grown to " + std::to_string(k));
    for (const DrawList& l : {Grown(k, -330, -420), Grown(k, 310, 330)})
      EXPECT_LE(WorstChannelDifference(DrawAndRead(video, l), SdlPicture(l)), kTolerance);
  }
  // Only the background, the same size in every frame, is kept so far.
  const size_t growing = video.scaledCopyBytes();
  EXPECT_EQ(growing, size_t(W) * H * 4);
  // Grown in: the same size frame after frame, drawn from kept copies after a few.
  const DrawList up = Grown(1);
  std::vector<uint32_t> kept;
  for (int i = 0; i < 5; ++i) kept = DrawAndRead(video, up);
  EXPECT_GT(video.scaledCopyBytes(), growing) << "the pieces of many colours are kept";
  EXPECT_LE(WorstChannelDifference(kept, SdlPicture(up)), kTolerance);
}

}  // namespace
