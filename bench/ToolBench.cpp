// The tool layer's helpers: ciphers and hashes, digit-string arithmetic, pooled objects.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "toolutil/Blowfish.h"
#include "toolutil/ObjectPoolMgr.h"
#include "toolutil/ReadWatch.h"
#include "toolutil/StringOperation.h"

namespace {

// Each iteration encrypts the same text, built before the loop so that its allocation is not
// timed. DoNotOptimize takes the result, or the compiler could drop a call whose value nobody
// reads.
void BM_BlowfishEncrypt(benchmark::State& s) {
  const std::string text(static_cast<size_t>(s.range(0)), 'x');
  for (auto _ : s) benchmark::DoNotOptimize(Blowfish::Encrypt(text));
  s.SetBytesProcessed(s.iterations() * s.range(0));
}
// Blowfish works on 8-byte blocks: 29 bytes are three blocks and 5 bytes over, 4096 are exactly
// 512 blocks.
BENCHMARK(BM_BlowfishEncrypt)->Arg(29)->Arg(4096);

void BM_BlowfishDecrypt(benchmark::State& s) {
  const std::string cipher = *Blowfish::Encrypt(std::string(static_cast<size_t>(s.range(0)), 'x'));
  for (auto _ : s) benchmark::DoNotOptimize(Blowfish::Decrypt(cipher));
  // Counts the plain text's bytes, not the cipher's, so the rate compares directly with the
  // encrypting benchmark's.
  s.SetBytesProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_BlowfishDecrypt)->Arg(29)->Arg(4096);

void BM_Sha512Password(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(Orvane::Util::ReadWatch::GetSHA512Password("Zip4+Arch8Conf3q"));
}
BENCHMARK(BM_Sha512Password);

// Repeatable digits: the same seed gives the same number in every run, so timings stay comparable.
// The unsigned product wraps, which is well defined. n must be at least 1, since the first digit
// is written unconditionally.
std::string Digits(size_t n, unsigned seed) {
  std::string d(n, '0');
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<char>('0' + (seed = seed * 1103515245u + 12345u) % 10);
  // Keeps the number at n significant digits. Seed 1 first gives 1103527590, whose last digit is
  // 0, so without this the number would start with a zero.
  d[0] = '7';
  return d;
}

void BM_StringMut(benchmark::State& s) {
  const std::string a = Digits(static_cast<size_t>(s.range(0)), 1), b = Digits(static_cast<size_t>(s.range(0)), 2);
  for (auto _ : s) benchmark::DoNotOptimize(StringOperation::Mut(a, b));
}
BENCHMARK(BM_StringMut)->Arg(20)->Arg(200);

void BM_StringDes(benchmark::State& s) {
  // b has half as many digits (10 against 20, 100 against 200), and neither starts with a zero, so
  // a is always the larger number.
  const std::string a = Digits(static_cast<size_t>(s.range(0)), 3), b = Digits(static_cast<size_t>(s.range(0)) / 2, 4);
  for (auto _ : s) benchmark::DoNotOptimize(StringOperation::Des(a, b));
}
BENCHMARK(BM_StringDes)->Arg(20)->Arg(200);

// One hand-out and return of a warm pool (no copying): the steady state of an effect pool.
void BM_PoolGetRemove(benchmark::State& s) {
  engine::World::Get().Reset();
  ObjectPoolMgr::Instance()->Destroy();
  engine::GameObject* templ = engine::GameObject::Create("Spark");
  templ->SetActive(false);
  BaseObjectPool* pool = ObjectPoolMgr::Instance()->CreatObjectPool<BaseObjectPool>("bench");
  pool->pre(templ);
  // The first round trip happens outside the timing, so the loop starts with an object already
  // returned to the pool.
  pool->Remove(pool->Get({0, 0, 0}, 0));
  for (auto _ : s) pool->Remove(pool->Get({1, 2, 0}, 0));
  ObjectPoolMgr::Instance()->Destroy();
  engine::World::Get().Reset();
}
BENCHMARK(BM_PoolGetRemove);

}  // namespace

#include "platform/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/TipsViewBuild.h"
#include "toolutil/CATool.h"
#include "toolutil/TipsView.h"

namespace {

// One toast from its opening to its end (2 s of 60 fps frames), the engine frame included.
void BM_ToastLife(benchmark::State& s) {
  engine::World::Get().Reset();
  engine::PlayerPrefs::UseMemory();
  scenes::BuildTipsView();
  engine::World::Get().Step(1.f / 60);
  for (auto _ : s) {
    TipsView::Instance()->CreateTipsUI("There is no money to buy");
    // 122 frames are about 2.03 s, just past the toast's 2 s, so one toast is over before the next
    // iteration opens another.
    for (int f = 0; f < 122; ++f) engine::World::Get().Step(1.f / 60);
  }
  engine::World::Get().Reset();
}
BENCHMARK(BM_ToastLife)->Unit(benchmark::kMicrosecond);

// A whole coin flight: 50 coins made, flown about 1.04 s (63 frames) and removed.
void BM_CoinFlyLife(benchmark::State& s) {
  engine::World::Get().Reset();
  engine::PlayerPrefs::UseMemory();
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>()->Stretch();
  engine::GameObject* counter = engine::GameObject::Create("Counter", canvas);
  counter->AddComponent<engine::RectTransform>()->anchoredPosition = {300, 800};
  const engine::Sprite coin = engine::Resources::LoadSprite("Sprites/UI/coin");
  for (auto _ : s) {
    // The callback holds this flag by reference. The loop below leaves only once the callback has
    // set it, so the flag is still alive when it is written.
    bool done = false;
    CATool::CreatorGoldEffect(canvas, coin, [&] { done = true; }, counter);
    while (!done) engine::World::Get().Step(1.f / 60);
    // One frame more, so that work left over for the frame after the callback counts in this
    // flight, not in the next.
    engine::World::Get().Step(1.f / 60);
  }
  engine::World::Get().Reset();
}
BENCHMARK(BM_CoinFlyLife)->Unit(benchmark::kMicrosecond);

}  // namespace
