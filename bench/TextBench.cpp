// Laying out and drawing one 40-character line of Thai, Arabic and Chinese on the software
// renderer, three ways: uncached (layout, shaping, rasterising every run, composing the label
// and uploading its texture), with the runs cached (a label seen before in another alignment
// or width: layout and composing only) and cached (a steady frame: one texture copy).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "platform/DrawList.h"
#include "platform/TextLanguage.h"
#include "platform/sdl/TextRenderer.h"

using namespace engine;

namespace {

struct Line {
  const char* language;
  const char* text;  // 40 code points
};
const Line kLines[] = {
    {"th", "ยินดีด้วยคุณผ่านด่านนี้แล้วไปต่อกันเลยนะ"},
    {"ar", "تهانينا لقد أكملت المستوى بنجاح يا بطلنا"},
    {"zh-Hans", "恭喜你完成了这一关继续挑战下一关吧你一定可以做到的加油我们一起努力吧好的朋友们！"},
};

enum Mode { kUncached, kRunsCached, kCached };

void BM_TextLine(benchmark::State& state) {
  const Line& line = kLines[state.range(0)];
  auto mode = static_cast<Mode>(state.range(1));
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 400, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  {
    TextRenderer text(r);
    if (!text.ok()) {
      state.SkipWithError("no fonts installed");
    } else {
      TextLanguage::Set(line.language);
      DrawCommand c;
      c.kind = DrawCommand::Kind::Text;
      c.text = line.text;
      c.fontSize = 44;
      c.color = Color::white();
      c.rect = {0, 0, 1080, 400};
      c.wrap = false;
      text.Draw(c, 400);  // fonts opened, ICU and fribidi warmed up
      for (auto _ : state) {
        if (mode == kUncached) text.ClearCache();
        if (mode == kRunsCached) text.ClearLabelCache();
        text.Draw(c, 400);
        SDL_RenderFlush(r);  // the copy itself, which SDL would otherwise batch
      }
      state.SetLabel(std::string(line.language) + (mode == kUncached ? " uncached" : mode == kRunsCached ? " runs cached" : " cached"));
      TextLanguage::Set("");
    }
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_TextLine)->ArgsProduct({{0, 1, 2}, {kUncached, kRunsCached, kCached}})->Unit(benchmark::kMicrosecond);

}  // namespace
