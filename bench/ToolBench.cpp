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

void BM_BlowfishEncrypt(benchmark::State& s) {
  const std::string text(static_cast<size_t>(s.range(0)), 'x');
  for (auto _ : s) benchmark::DoNotOptimize(Blowfish::Encrypt(text));
  s.SetBytesProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_BlowfishEncrypt)->Arg(29)->Arg(4096);

void BM_BlowfishDecrypt(benchmark::State& s) {
  const std::string cipher = *Blowfish::Encrypt(std::string(static_cast<size_t>(s.range(0)), 'x'));
  for (auto _ : s) benchmark::DoNotOptimize(Blowfish::Decrypt(cipher));
  s.SetBytesProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_BlowfishDecrypt)->Arg(29)->Arg(4096);

void BM_Sha512Password(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(Orvane::Util::ReadWatch::GetSHA512Password("Zip4+Arch8Conf3q"));
}
BENCHMARK(BM_Sha512Password);

std::string Digits(size_t n, unsigned seed) {
  std::string d(n, '0');
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<char>('0' + (seed = seed * 1103515245u + 12345u) % 10);
  d[0] = '7';
  return d;
}

void BM_StringMut(benchmark::State& s) {
  const std::string a = Digits(static_cast<size_t>(s.range(0)), 1), b = Digits(static_cast<size_t>(s.range(0)), 2);
  for (auto _ : s) benchmark::DoNotOptimize(StringOperation::Mut(a, b));
}
BENCHMARK(BM_StringMut)->Arg(20)->Arg(200);

void BM_StringDes(benchmark::State& s) {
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
  pool->Remove(pool->Get({0, 0, 0}, 0));
  for (auto _ : s) pool->Remove(pool->Get({1, 2, 0}, 0));
  ObjectPoolMgr::Instance()->Destroy();
  engine::World::Get().Reset();
}
BENCHMARK(BM_PoolGetRemove);

}  // namespace
