// Large pixel operations are shared by rows among a few threads. Whichever thread draws a row,
// the picture must be the one a single thread draws, to the bit.
#include "platform/sdl/RowPool.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/SoftBlend.h"
#include "PixelDiff.h"

using namespace engine;

namespace {

// Each index of [0, n) handed out once, in ranges that follow each other.
struct Coverage {
  std::vector<std::atomic<int>> seen;
  std::atomic<int> calls{0}, badThread{0};
  explicit Coverage(int n) : seen(static_cast<size_t>(n)) {}
  void Take(int first, int last, int thread, int threads) {
    ++calls;
    if (thread < 0 || thread >= threads) ++badThread;
    for (int i = first; i < last; ++i) ++seen[static_cast<size_t>(i)];
  }
  int Wrong() const {
    int wrong = 0;
    for (const auto& s : seen) wrong += s.load() != 1;
    return wrong;
  }
};

TEST(RowPool, HandsOutEveryRowOnceWhateverTheSplit) {
  RowPool pool(4);
  ASSERT_EQ(pool.threads(), 4);
  struct Split {
    int n, shares;
  };
  // Fewer items than shares, one item, shares that do not divide the items, more shares than
  // the pool takes.
  const Split splits[] = {{1, 8}, {3, 8}, {7, 3}, {1920, 5}, {1920, 16}, {1921, 1000}, {100000, 64}, {5, 1}};
  for (const Split& s : splits) {
    SCOPED_TRACE(std::to_string(s.n) + " in " + std::to_string(s.shares));
    for (int round = 0; round < 50; ++round) {
      Coverage c(s.n);
      pool.Split(s.n, s.shares, [&](int first, int last, int thread) { c.Take(first, last, thread, pool.threads()); });
      ASSERT_EQ(c.Wrong(), 0);
      ASSERT_EQ(c.badThread.load(), 0);
      if (s.shares < 2) {
        ASSERT_EQ(c.calls.load(), 1);
      }
    }
  }
}

// The asking thread waits in its share until another thread has drawn one: without helpers
// taking shares, this would time out.
TEST(RowPool, OtherThreadsDrawShares) {
  RowPool pool(3);
  const uint64_t before = pool.sharedOut();
  std::atomic<int> others{0};
  std::atomic<bool> waited{false};
  pool.Split(12, 12, [&](int, int, int thread) {
    if (thread != 0) {
      ++others;
      return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (others.load() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    waited = true;
  });
  EXPECT_TRUE(waited.load());
  EXPECT_GT(others.load(), 0);
  EXPECT_EQ(pool.sharedOut(), before + 1);
}

// A job that asks again, a second thread asking while an operation is in hand, and a pool
// switched off all draw on the asking thread, and still every row once.
TEST(RowPool, NestedConcurrentAndSwitchedOffCallsDrawAlone) {
  RowPool pool(4);
  Coverage outer(64), inner(64 * 100);
  pool.Split(64, 8, [&](int first, int last, int thread) {
    outer.Take(first, last, thread, pool.threads());
    for (int i = first; i < last; ++i)
      pool.Split(100, 8, [&](int a, int b, int t) {
        EXPECT_EQ(t, 0);
        inner.Take(i * 100 + a, i * 100 + b, 0, 1);
      });
  });
  EXPECT_EQ(outer.Wrong(), 0);
  EXPECT_EQ(inner.Wrong(), 0);

  std::vector<std::thread> askers;
  std::vector<std::unique_ptr<Coverage>> covers;
  for (int k = 0; k < 3; ++k) covers.push_back(std::make_unique<Coverage>(5000));
  for (int k = 0; k < 3; ++k)
    askers.emplace_back([&, k] {
      for (int round = 0; round < 20; ++round) {
        Coverage c(5000);
        pool.Split(5000, 16, [&](int first, int last, int thread) { c.Take(first, last, thread, pool.threads()); });
        if (c.Wrong() != 0) ++covers[static_cast<size_t>(k)]->badThread;
      }
    });
  for (std::thread& t : askers) t.join();
  for (const auto& c : covers) EXPECT_EQ(c->badThread.load(), 0);

  EXPECT_TRUE(pool.Enable(false));
  Coverage alone(1000);
  pool.Split(1000, 16, [&](int first, int last, int thread) {
    EXPECT_EQ(thread, 0);
    alone.Take(first, last, thread, 1);
  });
  EXPECT_EQ(alone.calls.load(), 1);
  EXPECT_EQ(alone.Wrong(), 0);
  EXPECT_FALSE(pool.Enable(true));
}

// A card stretched over most of the screen: each share of its rows starts its fixed-point
// stepping where the loop over all of them would be, tinted or not, whatever the clip.
TEST(RowPool, StretchedRowsAreTheOneThreadStretch) {
  constexpr int SW = 90, SH = 140, TW = 1080, TH = 1920;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, SW, SH, 32, SDL_PIXELFORMAT_ARGB8888);
  std::mt19937 rng(5);
  for (int y = 0; y < SH; ++y)
    for (int x = 0; x < SW; ++x) {
      const uint32_t a = (x / 9 + y / 13) % 3 == 0 ? 255 : (x + y) % 3 == 0 ? 0 : rng() & 0xFF;
      static_cast<uint32_t*>(src->pixels)[y * (src->pitch / 4) + x] = a << 24 | (rng() & 0xFFFFFF);
    }
  RowPool pool(4);
  struct Case {
    const char* name;
    SDL_Rect to, clip;
    blend::Mod mod;
  };
  const Case cases[] = {
      {"grown over most of the screen", {60, 300, 960, 1300}, {0, 0, TW, TH}, {}},
      {"tinted and faded", {61, 299, 957, 1303}, {0, 0, TW, TH}, {240, 230, 255, 190}},
      {"clipped to begin mid-step", {40, -77, 1001, 1999}, {13, 517, 1000, 1103}, {}},
      {"taller than the screen", {-300, -500, 1700, 2900}, {0, 0, TW, TH}, {255, 255, 255, 128}},
  };
  std::vector<uint32_t> background(size_t(TW) * TH);
  for (uint32_t& p : background) p = rng();
  blend::StretchScratch scratch;
  for (const Case& c : cases)
    for (bool wide : {false, true}) {
      const bool was = blend::UseWideVectors(wide);
      SCOPED_TRACE(std::string(c.name) + (blend::WideVectors() ? ", 256-bit" : ", 128-bit"));
      std::vector<uint32_t> alone = background, shared = background;
      const blend::Pixels from{static_cast<const uint32_t*>(src->pixels), src->pitch / 4};
      blend::StretchBlend(from, {0, 0, SW, SH}, {alone.data(), TW}, c.to, c.clip, c.mod, scratch);
      const uint64_t before = pool.sharedOut();
      blend::StretchBlend(from, {0, 0, SW, SH}, {shared.data(), TW}, c.to, c.clip, c.mod, scratch, &pool);
      EXPECT_EQ(pool.sharedOut(), before + 1) << "shared out";
      size_t wrong = 0, first = 0;
      for (size_t i = 0; i < alone.size(); ++i)
        if (alone[i] != shared[i] && wrong++ == 0) first = i;
      EXPECT_EQ(wrong, 0u) << "first at (" << first % TW << ", " << first / TW << ")";
      blend::UseWideVectors(was);
    }
  SDL_FreeSurface(src);
}

// Frames at the phone's size whose drawing is shared out (a full-screen background, a
// backdrop's dim, a card growing in over it, the layer's copies as it opens and closes, a
// large pane drawn from the damage alone, SDL's draws and a label between the ones kept to be
// drawn together), drawn by a video whose pool is on and one drawing alone: every pixel the same.
TEST(RowPool, HeavyFramesAreTheOneThreadPictures) {
  Log::SetLevel(LogLevel::Warning);
  RowPool& pool = RowPool::Shared();
  if (pool.threads() < 2) GTEST_SKIP() << "one thread draws here (one core or ORBLINK_RENDER_THREADS=1)";
  constexpr int W = 1080, H = 1920;
  struct Look {
    float card = 0;  // the card's share of its full size; 0: none
    bool backdrop = false;
    Color tint = Color::white();
    float pulse = 120;
    float pane = -1;  // a translucent pane over the board this far from the left; below 0: none
    // Drawn by SDL or at once between the deferred draws, over and under them: a turned star,
    // a slanted line and a label on the card.
    bool between = false;
  };
  auto frame = [&](const Look& k) {
    DrawList l;
    l.width = W;
    l.height = H;
    l.AddQuad(TextureRegistry::Id("Sprites/Background/game"), {W / 2.f, H / 2.f}, {W, H}, 0, Color::white());
    l.AddRect({60, 300, 960, 1260}, Color(0, 0, 0.2f, 0.5f));
    l.AddQuad(TextureRegistry::Id("Sprites/Ball/red"), {540, 900}, {k.pulse, k.pulse}, 0, Color::white());
    if (k.pane >= 0) l.AddRect({k.pane, 420, 700, 1000}, Color(0.6f, 0.9f, 1, 0.35f));
    if (k.backdrop) l.AddRect({0, 0, W, H}, Color(0.02f, 0, 0.08f, 0.72f));
    if (k.between) l.AddQuad(TextureRegistry::Id("Sprites/UI/star"), {500, 1000}, {300, 300}, 30, Color::white());
    if (k.card > 0)
      SlicedImage("Sprites/UI/panel", 72, 2 * k.card, k.tint)
          .Emit(l, {W / 2.f - 460 * k.card, 960 - 640 * k.card, 920 * k.card, 1280 * k.card}, 0, 1, 1);
    if (k.between) {
      // Each after something kept: SDL's line, the label and SDL's turned star must each come
      // after what was kept before them.
      l.AddLine({100, 500}, {900, 1400}, 14, Color(1, 0.9f, 0.3f, 0.8f));
      l.AddQuad(TextureRegistry::Id("Sprites/Ball/green"), {560, 1260}, {260, 260}, 0, Color(1, 1, 1, 0.7f));
      DrawCommand label;
      label.text = "Settings";
      label.fontSize = 72;
      label.rect = {240, 1200, 600, 140};
      label.color = Color::white();
      label.outline = true;
      label.outlineColor = Color(0.2f, 0.1f, 0.4f, 1);
      label.outlineWidth = 4;
      l.AddText(label);
      l.AddQuad(TextureRegistry::Id("Sprites/Ball/blue"), {700, 800}, {280, 280}, 0, Color(1, 1, 1, 0.8f));
      l.AddQuad(TextureRegistry::Id("Sprites/UI/star"), {700, 800}, {260, 260}, -20, Color::white());
    }
    l.AddRect({0, 0, W, 160}, Color(0.9f, 0.9f, 0.95f, 1));
    return l;
  };
  const Color faded(1, 0.9f, 0.8f, 0.85f);
  std::vector<DrawList> frames = {frame({}), frame({}), frame({.pulse = 124})};
  for (float card : {0.45f, 0.6f, 0.8f, 0.95f, 1.05f, 1.02f, 1.f, 1.f, 1.f})
    frames.push_back(frame({.card = card, .backdrop = true, .pulse = 124}));
  for (float card : {0.9f, 0.7f})
    frames.push_back(frame({.card = card, .backdrop = true, .tint = faded, .pulse = 124}));
  for (float card : {0.8f, 0.85f, 0.85f, 0.85f})
    frames.push_back(frame({.card = card, .backdrop = true, .pulse = 124, .between = true}));
  frames.push_back(frame({.pulse = 124}));  // closed: the layer from before the backdrop
  for (float pane : {-1.f, 100.f, 300.f, -1.f}) frames.push_back(frame({.pulse = 124, .pane = pane}));
  frames.push_back(frame({.card = 0.7f, .tint = faded, .pulse = 130}));  // a card with no backdrop, drawn whole
  frames.push_back(frame({.card = 0.75f, .tint = faded, .pulse = 130, .between = true}));

  SdlVideo withPool, alone;
  ASSERT_TRUE(OpenFrameRenderer(withPool, true));
  ASSERT_TRUE(OpenFrameRenderer(alone, true));
  const uint64_t before = pool.sharedOut();
  int fromDamage = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const std::vector<uint32_t> a = DrawAndRead(withPool, frames[i]);
    const bool was = pool.Enable(false);
    const std::vector<uint32_t> b = DrawAndRead(alone, frames[i]);
    pool.Enable(was);
    fromDamage += withPool.lastDamagedPixels() > 100000;
    ASSERT_EQ(a.size(), size_t(W) * H);
    size_t wrong = 0, first = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
      if (a[k] != b[k] && wrong++ == 0) first = k;
    EXPECT_EQ(wrong, 0u) << "first at (" << first % W << ", " << first / W << ")";
  }
  EXPECT_GE(pool.sharedOut(), before + frames.size()) << "the large operations were shared out";
  EXPECT_GE(fromDamage, 2) << "frames put back and drawn from a large damage";
}

}  // namespace
