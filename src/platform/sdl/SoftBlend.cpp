#include "platform/sdl/SoftBlend.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// 256-bit forms of the hot loops, chosen when the processor runs them (GCC and Clang on x86-64).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORBLINK_WIDE_VECTORS 1
#include <immintrin.h>
#endif

namespace engine::blend {

namespace {

#if defined(__SSE2__)
// Eight 16-bit lanes (two pixels): x / 255, rounded.
inline __m128i Div255x8(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Over for two unpacked pixels; the alpha lane of `s` is treated as 255 so the same formula
// yields a + dst.a * (1 - a).
inline __m128i Over2(__m128i s, __m128i d) {
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  __m128i s1 = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
  return Div255x8(_mm_add_epi16(_mm_mullo_epi16(s1, a), _mm_mullo_epi16(d, ia)));
}
#endif

// SDL_SoftStretchLinear's sampling along one axis, reproduced so that a piece stretched here
// is the piece SDL would have stretched: destination pixel i reads source pixels `first` and
// `first + 1` with weights (128 - f) and f, in 16.16 fixed point with 7 bits of fraction.
// The edges repeat the outermost source pixels.
struct Axis {
  int start = 0, step = 0, leftPad = 0, rightPad = 0, dstN = 0, srcN = 0;

  Axis(int src, int dst) : dstN(dst), srcN(src) {
    step = static_cast<int>((static_cast<uint32_t>(src) << 16) / static_cast<uint32_t>(dst));
    // The first destination centre, in source coordinates, rounded as SDL rounds it.
    start = static_cast<int>((static_cast<int64_t>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    int fp = start;
    for (int i = 0; i < dst; ++i, fp += step) {
      if (fp < 0) ++leftPad;
      else if ((fp >> 16) > src - 2) ++rightPad;
    }
  }
  // Destination pixel i: its first source pixel (never below 0) and the second's weight.
  void Tap(int i, int& first, int& f) const {
    if (i < leftPad) {
      first = 0;
      f = 0;
    } else if (i >= dstN - rightPad) {
      first = std::max(0, srcN - 2);
      f = srcN >= 2 ? 128 : 0;
    } else {
      const int fp = start + i * step;
      first = fp >> 16;
      f = (fp >> 9) & 127;
    }
  }
};

// What one destination row of a stretch costs on one thread, about, in nanoseconds: a pixel
// about 1 ns with AVX2 (bench/RenderBench.cpp, BM_StretchCard), a source texel filtered a
// quarter of that.
inline int64_t StretchRowNs(int srcCols, int dstCols) { return (int64_t(srcCols) + 4 * int64_t(dstCols)) / 4; }

inline uint64_t Unpack(uint32_t p) {
  return uint64_t(p & 0xFF) | uint64_t((p >> 8) & 0xFF) << 16 | uint64_t((p >> 16) & 0xFF) << 32 |
         uint64_t(p >> 24) << 48;
}

// Two vertically filtered texels `v0`, `v1` (16 bits a channel) mixed horizontally.
inline uint32_t Mix(uint64_t v0, uint64_t v1, uint32_t w) {
  const uint32_t w0 = w & 0xFFFF, w1 = w >> 16;
  uint32_t p = 0;
  for (int c = 0; c < 4; ++c) {
    const uint32_t a = uint32_t(v0 >> (16 * c)) & 0xFFFF, b = uint32_t(v1 >> (16 * c)) & 0xFFFF;
    p |= ((a * w0 + b * w1) >> 14) << (8 * c);
  }
  return p;
}

// Source columns [0, n) of rows r0 and r1 mixed with weights (128 - f, f), into `out`.
void FilterRows(const uint32_t* r0, const uint32_t* r1, int n, int f, uint64_t* out) {
  int k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i w0 = _mm_set1_epi16(static_cast<short>(128 - f)), w1 = _mm_set1_epi16(static_cast<short>(f));
  for (; k + 4 <= n; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + k));
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 2), hi);
  }
#endif
  const uint64_t g0 = uint64_t(128 - f), g1 = uint64_t(f);
  for (; k < n; ++k) out[k] = Unpack(r0[k]) * g0 + Unpack(r1[k]) * g1;  // no lane exceeds 16 bits
}

// Destination columns [0, n) of one row: their texel pairs in `v` (col[i], col[i] + 1) mixed
// with weights wt[i], modulated and blended into `d`.
// Blending a clear texel leaves the pixel as it was and an opaque one replaces it, to the bit,
// so single texels are not tested. A group of four opaque ones, untinted, is stored without
// blending: most of a button or a card's edge is opaque, and that skips a fifth of the work.
void MixRow(const uint64_t* v, const int32_t* col, const uint32_t* wt, int n, uint32_t* d, const Mod& mod) {
  const bool plain = mod.identity();
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i modv = _mm_set_epi16(static_cast<short>(mod.a), static_cast<short>(mod.r),
                                     static_cast<short>(mod.g), static_cast<short>(mod.b),
                                     static_cast<short>(mod.a), static_cast<short>(mod.r),
                                     static_cast<short>(mod.g), static_cast<short>(mod.b));
  // Destination column i: its two texels mixed, as four 32-bit channels.
  auto mix = [&](int k) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + col[k]));
    const __m128i pairs = _mm_unpacklo_epi16(t, _mm_srli_si128(t, 8));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(wt[k]))), 14);
  };
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  for (; i + 4 <= n; i += 4) {
    __m128i s0 = _mm_packs_epi32(mix(i), mix(i + 1)), s1 = _mm_packs_epi32(mix(i + 2), mix(i + 3));
    if (plain && _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_and_si128(s0, s1), alphaLanes), alphaLanes)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(s0, s1));
      continue;
    }
    if (!plain) {
      s0 = Div255x8(_mm_mullo_epi16(s0, modv));
      s1 = Div255x8(_mm_mullo_epi16(s1, modv));
    }
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i o0 = Over2(s0, _mm_unpacklo_epi8(dp, zero)), o1 = Over2(s1, _mm_unpackhi_epi8(dp, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(o0, o1));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t t = Mix(v[col[i]], v[col[i] + 1], wt[i]);
    d[i] = Over(plain ? t : Modulate(t, mod), d[i]);
  }
}

#if defined(ORBLINK_WIDE_VECTORS)
// The same in 256-bit registers, for processors that have AVX2: the same arithmetic on twice
// the pixels per instruction, so the same bits.
#define WIDE __attribute__((target("avx2")))

WIDE inline __m256i Div255x16(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
WIDE inline __m256i Over4(__m256i s, __m256i d) {
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  __m256i s1 = _mm256_or_si256(s, _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0));
  return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s1, a), _mm256_mullo_epi16(d, ia)));
}
WIDE inline __m256i ModV(const Mod& m) {
  const short a = static_cast<short>(m.a), r = static_cast<short>(m.r), g = static_cast<short>(m.g),
              b = static_cast<short>(m.b);
  return _mm256_set_epi16(a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
}

WIDE void FilterRowsWide(const uint32_t* r0, const uint32_t* r1, int n, int f, uint64_t* out) {
  const __m256i w0 = _mm256_set1_epi16(static_cast<short>(128 - f)), w1 = _mm256_set1_epi16(static_cast<short>(f));
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + k)));
    const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                        _mm256_add_epi16(_mm256_mullo_epi16(a, w0), _mm256_mullo_epi16(b, w1)));
  }
  const uint64_t g0 = uint64_t(128 - f), g1 = uint64_t(f);
  for (; k < n; ++k) out[k] = Unpack(r0[k]) * g0 + Unpack(r1[k]) * g1;
}

// The texel pairs of destination columns a and b, each in its own half.
WIDE inline __m256i PairsWide(const uint64_t* v, const int32_t* col, int a, int b) {
  const __m256i t = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + col[a]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + col[b])), 1);
  return _mm256_unpacklo_epi16(t, _mm256_srli_si256(t, 8));
}

WIDE void MixRowWide(const uint64_t* v, const int32_t* col, const uint32_t* wt, int n, uint32_t* d, const Mod& mod) {
  const bool plain = mod.identity();
  const __m256i modv = ModV(mod);
  const __m256i firstAndThird = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
  const __m256i secondAndFourth = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
  // Alpha 255 in the alpha lanes and 0 elsewhere: a group of opaque texels is stored as it is.
  const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256i w = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(wt + i)));
    const __m256i ac = _mm256_srli_epi32(_mm256_madd_epi16(PairsWide(v, col, i, i + 2), _mm256_permutevar8x32_epi32(w, firstAndThird)), 14);
    const __m256i bd = _mm256_srli_epi32(_mm256_madd_epi16(PairsWide(v, col, i + 1, i + 3), _mm256_permutevar8x32_epi32(w, secondAndFourth)), 14);
    __m256i s = _mm256_packs_epi32(ac, bd);  // halves: columns i, i + 1 | i + 2, i + 3
    if (plain && _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_and_si256(s, alphaLanes), alphaLanes)) == -1) {
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(s, s), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(packed));
      continue;
    }
    if (!plain) s = Div255x16(_mm256_mullo_epi16(s, modv));
    const __m256i o = Over4(s, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i))));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(o, o), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(packed));
  }
  for (; i < n; ++i) {
    const uint32_t t = Mix(v[col[i]], v[col[i] + 1], wt[i]);
    d[i] = Over(plain ? t : Modulate(t, mod), d[i]);
  }
}

// Whole groups of eight texels blended as BlendRow blends them; returns how many it did.
WIDE int BlendRowWide(uint32_t* d, const uint32_t* s, int n, const Mod& mod) {
  const bool plain = mod.identity();
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i modv = ModV(mod);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i sa = _mm256_and_si256(sp, alphaMask);
    if (plain && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alphaMask)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sp);
      continue;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
    const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    __m256i slo = _mm256_unpacklo_epi8(sp, zero), shi = _mm256_unpackhi_epi8(sp, zero);
    if (!plain) {
      slo = Div255x16(_mm256_mullo_epi16(slo, modv));
      shi = Div255x16(_mm256_mullo_epi16(shi, modv));
    }
    const __m256i lo = Over4(slo, _mm256_unpacklo_epi8(dp, zero)), hi = Over4(shi, _mm256_unpackhi_epi8(dp, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

// Eight pixels of `s` under a colour worked out as k (its channels times its alpha) and
// ia (255 - alpha), into `d`.
WIDE inline void FillEight(uint32_t* d, const uint32_t* s, __m256i kv, __m256i ia) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i lo = Div255x16(_mm256_add_epi16(kv, _mm256_mullo_epi16(_mm256_unpacklo_epi8(dp, zero), ia)));
  const __m256i hi = Div255x16(_mm256_add_epi16(kv, _mm256_mullo_epi16(_mm256_unpackhi_epi8(dp, zero), ia)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(lo, hi));
}

// `s` may be `d`; when it is not, the last group overlaps the one before instead of leaving
// up to seven pixels to the one-at-a-time loop (the columns beside a pop-up are thin).
WIDE void FillRowWide(uint32_t* d, const uint32_t* s, int n, uint32_t color) {
  const uint32_t a = color >> 24;
  auto k = [&](int shift) { return static_cast<short>(((color >> shift) & 0xFF) * a); };
  const short ka = static_cast<short>(255 * a);
  const __m256i kv = _mm256_set_epi16(ka, k(16), k(8), k(0), ka, k(16), k(8), k(0), ka, k(16), k(8), k(0), ka, k(16),
                                      k(8), k(0));
  const __m256i ia = _mm256_set1_epi16(static_cast<short>(255 - a));
  int i = 0;
  for (; i + 8 <= n; i += 8) FillEight(d + i, s + i, kv, ia);
  if (i < n && n >= 8 && s != d) {
    FillEight(d + n - 8, s + n - 8, kv, ia);
    return;
  }
  for (; i < n; ++i) d[i] = Over(color, s[i]);
}
#undef WIDE
#endif

bool wideWanted = true;

bool Wide() {
#if defined(ORBLINK_WIDE_VECTORS)
  static const bool has = __builtin_cpu_supports("avx2");
  return has && wideWanted;
#else
  return false;
#endif
}

}  // namespace

bool UseWideVectors(bool on) {
  const bool was = wideWanted;
  wideWanted = on;
  return was;
}
bool WideVectors() { return Wide(); }

void BlendRow(uint32_t* d, const uint32_t* s, int n, const Mod& mod) {
  int i = 0;
  const bool plain = mod.identity();
#if defined(ORBLINK_WIDE_VECTORS)
  if (Wide()) i = BlendRowWide(d, s, n, mod);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i modv = _mm_set_epi16(static_cast<short>(mod.a), static_cast<short>(mod.r),
                                     static_cast<short>(mod.g), static_cast<short>(mod.b),
                                     static_cast<short>(mod.a), static_cast<short>(mod.r),
                                     static_cast<short>(mod.g), static_cast<short>(mod.b));
  for (; i + 4 <= n; i += 4) {
    __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i sa = _mm_and_si128(sp, alphaMask);
    if (plain) {
      int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask));
      if (opaque == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
        continue;
      }
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
    } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) {
      continue;
    }
    __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i slo = _mm_unpacklo_epi8(sp, zero), shi = _mm_unpackhi_epi8(sp, zero);
    if (!plain) {
      slo = Div255x8(_mm_mullo_epi16(slo, modv));
      shi = Div255x8(_mm_mullo_epi16(shi, modv));
    }
    __m128i lo = Over2(slo, _mm_unpacklo_epi8(dp, zero));
    __m128i hi = Over2(shi, _mm_unpackhi_epi8(dp, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) d[i] = Over(plain ? s[i] : Modulate(s[i], mod), d[i]);
}

namespace {
// FillRow and CopyFilled: `s` is `d`, or apart from it.
void FillFrom(uint32_t* d, const uint32_t* s, int n, uint32_t color) {
  assert(s == d || s + n <= d || d + n <= s);
  uint32_t a = color >> 24;
  if (a == 255) {
    std::fill(d, d + n, color);
    return;
  }
  if (a == 0) {
    if (s != d) std::memcpy(d, s, static_cast<size_t>(n) * 4);
    return;
  }
#if defined(ORBLINK_WIDE_VECTORS)
  if (Wide()) return FillRowWide(d, s, n, color);
#endif
  int i = 0;
#if defined(__SSE2__)
  // Over with one colour: src * a (alpha lane 255 * a) is the same for every pixel, so each
  // channel is (k + dst * (255 - a)) / 255 with k worked out once.
  const short sa = static_cast<short>(a);
  const __m128i k = _mm_set_epi16(static_cast<short>(255 * a), static_cast<short>(((color >> 16) & 0xFF) * a),
                                  static_cast<short>(((color >> 8) & 0xFF) * a), static_cast<short>((color & 0xFF) * a),
                                  static_cast<short>(255 * a), static_cast<short>(((color >> 16) & 0xFF) * a),
                                  static_cast<short>(((color >> 8) & 0xFF) * a), static_cast<short>((color & 0xFF) * a));
  const __m128i ia = _mm_set1_epi16(static_cast<short>(255 - sa));
  const __m128i zero = _mm_setzero_si128();
  auto four = [&](int at) {
    __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    __m128i lo = Div255x8(_mm_add_epi16(k, _mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), ia)));
    __m128i hi = Div255x8(_mm_add_epi16(k, _mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), ia)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), _mm_packus_epi16(lo, hi));
  };
  for (; i + 4 <= n; i += 4) four(i);
  if (i < n && n >= 4 && s != d) {
    four(n - 4);
    return;
  }
#endif
  for (; i < n; ++i) d[i] = Over(color, s[i]);
}
}  // namespace

void FillRow(uint32_t* d, int n, uint32_t color) { FillFrom(d, d, n, color); }
void CopyFilled(uint32_t* d, const uint32_t* s, int n, uint32_t color) { FillFrom(d, s, n, color); }

AlphaRuns AlphaRuns::Of(const uint32_t* pixels, int pitch, int w, int h) {
  AlphaRuns a;
  a.rowFirst.reserve(static_cast<size_t>(h) + 1);
  for (int y = 0; y < h; ++y) {
    a.rowFirst.push_back(static_cast<uint32_t>(a.runs.size()));
    const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    size_t first = a.runs.size();
    for (int x = 0; x < w;) {
      uint32_t al = row[x] >> 24;
      Kind k = al == 0 ? Clear : al == 255 ? Opaque : Partial;
      int e = x + 1;
      while (e < w) {
        uint32_t ae = row[e] >> 24;
        if ((ae == 0 ? Clear : ae == 255 ? Opaque : Partial) != k) break;
        ++e;
      }
      if (e - x < kMinRun) k = Partial;
      if (a.runs.size() > first && a.runs.back().kind == k) a.runs.back().x1 = static_cast<uint16_t>(e);
      else a.runs.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(e), k});
      x = e;
    }
  }
  a.rowFirst.push_back(static_cast<uint32_t>(a.runs.size()));
  return a;
}

void StretchBlend(Pixels src, const SDL_Rect& part, Target dst, const SDL_Rect& to, const SDL_Rect& clip,
                  const Mod& mod, StretchScratch& scratch, RowPool* pool) {
  if (part.w <= 0 || part.h <= 0 || to.w <= 0 || to.h <= 0) return;
  SDL_Rect r;
  if (!SDL_IntersectRect(&to, &clip, &r)) return;
  const Axis ax(part.w, to.w), ay(part.h, to.h);

  // The columns of the visible part and the source columns they read.
  const int n = r.w;
  scratch.columns.resize(static_cast<size_t>(n));
  scratch.weights.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int first, f;
    ax.Tap(r.x - to.x + i, first, f);
    scratch.columns[static_cast<size_t>(i)] = first;
    scratch.weights[static_cast<size_t>(i)] = static_cast<uint32_t>(f) << 16 | static_cast<uint32_t>(128 - f);
  }
  const int c0 = scratch.columns.front();
  const int c1 = std::min(part.w - 1, scratch.columns.back() + 1);
  const int cols = c1 - c0 + 1;
  for (int32_t& c : scratch.columns) c -= c0;
  const int32_t* col = scratch.columns.data();
  const uint32_t* wt = scratch.weights.data();
  const bool wide = Wide();
  // Each row's taps come from its own index, never from the row before, so a range of rows
  // drawn on another thread is drawn as the whole loop would draw it.
  auto rows = [&](int first, int last, int thread) {
    std::vector<uint64_t>& mixed = scratch.rows[static_cast<size_t>(thread)];
    // One spare entry: a one-texel-wide source reads its only column twice.
    if (mixed.size() < static_cast<size_t>(cols) + 1) mixed.resize(static_cast<size_t>(cols) + 1);
    uint64_t* v = mixed.data();
    for (int y = r.y + first; y < r.y + last; ++y) {
      int top, f;
      ay.Tap(y - to.y, top, f);
      const uint32_t* r0 = src.px + static_cast<ptrdiff_t>(part.y + top) * src.pitch + part.x + c0;
      const uint32_t* r1 = src.px + static_cast<ptrdiff_t>(part.y + std::min(top + 1, part.h - 1)) * src.pitch +
                           part.x + c0;
      uint32_t* d = dst.px + static_cast<ptrdiff_t>(y) * dst.pitch + r.x;
#if defined(ORBLINK_WIDE_VECTORS)
      if (wide) {
        FilterRowsWide(r0, r1, cols, f, v);
        v[cols] = v[cols - 1];
        MixRowWide(v, col, wt, n, d, mod);
        continue;
      }
#endif
      (void)wide;
      FilterRows(r0, r1, cols, f, v);
      v[cols] = v[cols - 1];
      MixRow(v, col, wt, n, d, mod);
    }
  };
  if (pool) pool->Rows(r.h, StretchRowNs(cols, n), rows);
  else rows(0, r.h, 0);
}

void StretchColumn(Pixels src, int x, int y, int srcH, int h, uint32_t* out) {
  if (srcH <= 0 || h <= 0) return;
  const Axis ay(srcH, h);
  for (int i = 0; i < h; ++i) {
    int first, f;
    ay.Tap(i, first, f);
    const uint32_t a = src.px[static_cast<ptrdiff_t>(y + first) * src.pitch + x];
    const uint32_t b = src.px[static_cast<ptrdiff_t>(y + std::min(first + 1, srcH - 1)) * src.pitch + x];
    const uint64_t v = Unpack(a) * uint64_t(128 - f) + Unpack(b) * uint64_t(f);
    out[i] = Mix(v, v, 128);  // one column: the second texel's weight is all of it
  }
}

}  // namespace engine::blend
