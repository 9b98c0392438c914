// DSTU 7564 permutations and compression as straight-line double rounds: each round of P and Q
// is expanded at compile time into 8c lookups on 64-bit column words (16-column rounds read part
// of their bytes straight from memory, see round16), and the constant of round v + 1 is folded
// into each column of round v as soon as it is complete. P and Q run interleaved, round by round.
// Built without auto-vectorisation, which measured slightly slower. Table lookups indexed by
// data bytes: not constant time.
#include "dstu7564/compress.h"

#include <cstddef>
#include <utility>

#include "core/bytes.h"

// Every helper is inlined into the four routines, so each is one straight-line body.
#if defined(__GNUC__) || defined(__clang__)
#define KELM_FORCE_INLINE inline __attribute__((always_inline))
#define KELM_FORCE_LAMBDA __attribute__((always_inline))
#else
#define KELM_FORCE_LAMBDA
#define KELM_FORCE_INLINE inline
#endif

namespace kelm::dstu7564 {
namespace {

template <unsigned C>
struct Shape {
  static constexpr unsigned kRounds = C == 8 ? 10 : 14;
  static constexpr unsigned kShift7 = C == 8 ? 7 : 11;  // row 7 moves further in 16 columns
  // Both sizes loop over straight-line double rounds. Fully expanded, the ten 8-column rounds
  // (about 24 KB of code) sit at the edge of what the processor keeps decoded: depending only on
  // where the linker places them they ran at 12 or at 23 cycles per byte; the fourteen 16-column
  // rounds (about 60 KB) overflow the instruction cache.
};

// Row 0 of column j of P before round v: exclusive-or with (j * 16) ^ v.
template <unsigned C>
constexpr uint64_t p_const(unsigned j, unsigned v) {
  return static_cast<uint64_t>(((j << 4) ^ v) & 0xFF);
}
// Column j of Q before round v: addition of F3 F0 F0 F0 F0 F0 F0 ((c - 1 - j) * 16 ^ v).
template <unsigned C>
constexpr uint64_t q_const(unsigned j, unsigned v) {
  return 0x00F0F0F0F0F0F0F3ULL ^ (static_cast<uint64_t>((((C - 1 - j) << 4) ^ v) & 0xFF) << 56);
}

// The round function for new column J: row k read from column (J - k) mod c (row 7 from
// (J - s7) mod c), each through table k.
template <unsigned C, unsigned J>
KELM_FORCE_INLINE uint64_t column(const DSTURoundTables& t, const uint64_t* x) noexcept {
  constexpr unsigned s7 = Shape<C>::kShift7;
  return t.t[0][x[J] & 0xFF] ^ t.t[1][(x[(J + C - 1) % C] >> 8) & 0xFF] ^
         t.t[2][(x[(J + C - 2) % C] >> 16) & 0xFF] ^ t.t[3][(x[(J + C - 3) % C] >> 24) & 0xFF] ^
         t.t[4][(x[(J + C - 4) % C] >> 32) & 0xFF] ^ t.t[5][(x[(J + C - 5) % C] >> 40) & 0xFF] ^
         t.t[6][(x[(J + C - 6) % C] >> 48) & 0xFF] ^ t.t[7][x[(J + C - s7) % C] >> 56];
}

// Keeps the compiler from replacing the byte loads of a finished round's columns by shifts of
// the values it just stored.
KELM_FORCE_INLINE void in_memory(uint64_t* y) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  asm("" : "+m"(*reinterpret_cast<uint64_t(*)[16]>(y)));
#endif
  (void)y;
}

// One 16-column round on x into y, y[J] = finish(J, new column J). Sixteen columns of P and Q do
// not fit in registers: loading a column word for each of its bytes (or loading every byte on its
// own) makes two loads per lookup. Here the new columns are computed in order, column J's rows 0..3
// come from the four words J .. J - 3 held in registers as a sliding window (each loaded once),
// rows 4..7 are byte loads from x: about one and a half loads and two operations per lookup.
template <typename Finish>
KELM_FORCE_INLINE void round16(const DSTURoundTables& t, const uint64_t* x, uint64_t* y, Finish finish) noexcept {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(x);
  uint64_t w1 = x[15], w2 = x[14], w3 = x[13];
  [&]<unsigned... J>(std::integer_sequence<unsigned, J...>) KELM_FORCE_LAMBDA {
    (
        [&] KELM_FORCE_LAMBDA {
          const uint64_t w0 = x[J];
          const uint64_t v = t.t[0][w0 & 0xFF] ^ t.t[1][(w1 >> 8) & 0xFF] ^ t.t[2][(w2 >> 16) & 0xFF] ^
                             t.t[3][(w3 >> 24) & 0xFF] ^ t.t[4][b[8 * ((J + 12) % 16) + 4]] ^
                             t.t[5][b[8 * ((J + 11) % 16) + 5]] ^ t.t[6][b[8 * ((J + 10) % 16) + 6]] ^
                             t.t[7][b[8 * ((J + 5) % 16) + 7]];
          y[J] = finish(J, v);
          w3 = w2;
          w2 = w1;
          w1 = w0;
        }(),
        ...);
  }(std::make_integer_sequence<unsigned, 16>{});
  in_memory(y);
}

// One round of P on x into y, followed by the constant of round v_next.
template <unsigned C, size_t... J>
KELM_FORCE_INLINE void p_round(const DSTURoundTables& t, const uint64_t* x, uint64_t* y,
                               unsigned v_next, std::index_sequence<J...>) noexcept {
  if constexpr (C == 16) {
    round16(t, x, y, [v_next](unsigned j, uint64_t v) KELM_FORCE_LAMBDA { return v ^ p_const<C>(j, v_next); });
  } else {
    ((y[J] = column<C, J>(t, x) ^ p_const<C>(J, v_next)), ...);
  }
}
template <unsigned C, size_t... J>
KELM_FORCE_INLINE void q_round(const DSTURoundTables& t, const uint64_t* x, uint64_t* y,
                               unsigned v_next, std::index_sequence<J...>) noexcept {
  if constexpr (C == 16) {
    round16(t, x, y, [v_next](unsigned j, uint64_t v) KELM_FORCE_LAMBDA { return v + q_const<C>(j, v_next); });
  } else {
    ((y[J] = column<C, J>(t, x) + q_const<C>(J, v_next)), ...);
  }
}

// All rounds of P (and of Q when Both) on a (and b), round 0's constants already applied. Two
// rounds per step alternate between the arrays and a local pair; the constant of round t that the
// last round adds is taken off at the end.
template <unsigned C, bool Both>
KELM_FORCE_INLINE void two_rounds(const DSTURoundTables& t, uint64_t* a, uint64_t* b, uint64_t* a2,
                                  uint64_t* b2, unsigned v) noexcept {
  constexpr auto cols = std::make_index_sequence<C>{};
  p_round<C>(t, a, a2, v + 1, cols);
  if constexpr (Both) q_round<C>(t, b, b2, v + 1, cols);
  p_round<C>(t, a2, a, v + 2, cols);
  if constexpr (Both) q_round<C>(t, b2, b, v + 2, cols);
}

template <unsigned C, bool Both>
KELM_FORCE_INLINE void permute(const DSTURoundTables& t, uint64_t* a, uint64_t* b) noexcept {
  constexpr unsigned rounds = Shape<C>::kRounds;
  static_assert(rounds % 2 == 0, "the result lands back in a and b");
  uint64_t a2[C], b2[C];
  for (unsigned v = 0; v < rounds; v += 2) two_rounds<C, Both>(t, a, b, a2, b2, v);
  for (unsigned j = 0; j < C; ++j) {
    a[j] ^= p_const<C>(j, rounds);
    if constexpr (Both) b[j] -= q_const<C>(j, rounds);
  }
}

template <unsigned C>
KELM_FORCE_INLINE void compress(const DSTURoundTables& t, const uint8_t* block, uint64_t* h) noexcept {
  uint64_t a[C], b[C];
  for (unsigned j = 0; j < C; ++j) {
    const uint64_t m = load_le64(block + 8 * j);
    a[j] = (h[j] ^ m) ^ p_const<C>(j, 0);
    b[j] = m + q_const<C>(j, 0);
  }
  permute<C, true>(t, a, b);
  for (unsigned j = 0; j < C; ++j) h[j] ^= a[j] ^ b[j];
}

template <unsigned C>
KELM_FORCE_INLINE void output_transform(const DSTURoundTables& t, uint64_t* h) noexcept {
  uint64_t a[C];
  for (unsigned j = 0; j < C; ++j) a[j] = h[j] ^ p_const<C>(j, 0);
  permute<C, false>(t, a, nullptr);
  for (unsigned j = 0; j < C; ++j) h[j] ^= a[j];
}

}  // namespace

void DSTU7564Compress512(const DSTURoundTables& tables, const uint8_t* block, uint64_t* h) noexcept {
  compress<8>(tables, block, h);
}
void DSTU7564Compress1024(const DSTURoundTables& tables, const uint8_t* block, uint64_t* h) noexcept {
  compress<16>(tables, block, h);
}
void DSTU7564OutputTransform512(const DSTURoundTables& tables, uint64_t* h) noexcept {
  output_transform<8>(tables, h);
}
void DSTU7564OutputTransform1024(const DSTURoundTables& tables, uint64_t* h) noexcept {
  output_transform<16>(tables, h);
}

}  // namespace kelm::dstu7564
