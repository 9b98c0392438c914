// DSTU 7564 permutations and compression as straight-line code: every round of P and Q is
// unrolled at compile time, the columns of both permutations stay in locals, and the round
// constants are immediates folded into the column just computed (the constant of round v + 1 is
// applied as soon as a column of round v is complete). Table lookups indexed by data bytes: not
// constant time.
#include "dstu7564/compress.h"

#include <cstddef>
#include <utility>

#include "core/bytes.h"

namespace kelm::dstu7564 {
namespace {

template <unsigned C>
struct Shape {
  static constexpr unsigned kRounds = C == 8 ? 10 : 14;
  static constexpr unsigned kShift7 = C == 8 ? 7 : 11;  // row 7 moves further in 16 columns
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
inline uint64_t column(const DSTURoundTables& t, const uint64_t* x) noexcept {
  constexpr unsigned s7 = Shape<C>::kShift7;
  return t.t[0][x[J] & 0xFF] ^ t.t[1][(x[(J + C - 1) % C] >> 8) & 0xFF] ^
         t.t[2][(x[(J + C - 2) % C] >> 16) & 0xFF] ^ t.t[3][(x[(J + C - 3) % C] >> 24) & 0xFF] ^
         t.t[4][(x[(J + C - 4) % C] >> 32) & 0xFF] ^ t.t[5][(x[(J + C - 5) % C] >> 40) & 0xFF] ^
         t.t[6][(x[(J + C - 6) % C] >> 48) & 0xFF] ^ t.t[7][x[(J + C - s7) % C] >> 56];
}

// One round of P on x into y, followed by the constant of round V + 1 (none after the last).
template <unsigned C, unsigned V, size_t... J>
inline void p_round(const DSTURoundTables& t, const uint64_t* x, uint64_t* y,
                    std::index_sequence<J...>) noexcept {
  constexpr bool last = V + 1 == Shape<C>::kRounds;
  ((y[J] = column<C, J>(t, x) ^ (last ? 0 : p_const<C>(J, V + 1))), ...);
}
template <unsigned C, unsigned V, size_t... J>
inline void q_round(const DSTURoundTables& t, const uint64_t* x, uint64_t* y,
                    std::index_sequence<J...>) noexcept {
  constexpr bool last = V + 1 == Shape<C>::kRounds;
  ((y[J] = column<C, J>(t, x) + (last ? 0 : q_const<C>(J, V + 1))), ...);
}

// All rounds of P (and of Q when Both), alternating between two pairs of local arrays; round 0's
// constants are applied by the caller. The result is left in a (and b).
template <unsigned C, bool Both, unsigned... V>
inline void permute(const DSTURoundTables& t, uint64_t* a, uint64_t* b,
                    std::integer_sequence<unsigned, V...>) noexcept {
  uint64_t a2[C], b2[C];
  constexpr auto cols = std::make_index_sequence<C>{};
  auto step = [&]<unsigned R>(std::integral_constant<unsigned, R>) {
    if constexpr (R % 2 == 0) {
      p_round<C, R>(t, a, a2, cols);
      if constexpr (Both) q_round<C, R>(t, b, b2, cols);
    } else {
      p_round<C, R>(t, a2, a, cols);
      if constexpr (Both) q_round<C, R>(t, b2, b, cols);
    }
  };
  (step(std::integral_constant<unsigned, V>{}), ...);
  static_assert(Shape<C>::kRounds % 2 == 0, "the result lands back in a and b");
}

template <unsigned C>
inline void compress(const DSTURoundTables& t, const uint8_t* block, uint64_t* h) noexcept {
  uint64_t a[C], b[C];
  for (unsigned j = 0; j < C; ++j) {
    const uint64_t m = load_le64(block + 8 * j);
    a[j] = (h[j] ^ m) ^ p_const<C>(j, 0);
    b[j] = m + q_const<C>(j, 0);
  }
  permute<C, true>(t, a, b, std::make_integer_sequence<unsigned, Shape<C>::kRounds>{});
  for (unsigned j = 0; j < C; ++j) h[j] ^= a[j] ^ b[j];
}

template <unsigned C>
inline void output_transform(const DSTURoundTables& t, uint64_t* h) noexcept {
  uint64_t a[C];
  for (unsigned j = 0; j < C; ++j) a[j] = h[j] ^ p_const<C>(j, 0);
  permute<C, false>(t, a, nullptr, std::make_integer_sequence<unsigned, Shape<C>::kRounds>{});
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
