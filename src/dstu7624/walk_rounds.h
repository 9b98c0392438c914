// Table rounds over eight column words (four 128-bit, two 256-bit or one 512-bit block) that walk
// each input column once: its eight bytes, taken two at a time from the low and high byte
// registers, each index the table of their row and are added into the output column that row
// moves to. Per lookup that is one table load, one index extraction and one exclusive-or: 19
// operations per column (and a register copy the renamer absorbs), where gathering each output
// column's bytes with a copy, a shift and a mask takes about 26; the BEXTR form takes 17. The
// loads are the same, so a core whose load ports are the limit runs all forms equally fast; one
// that runs out of issue slots first gains. x86-64 with GCC or Clang only (the byte registers
// need inline assembly); elsewhere the portable rounds run. Lookups are indexed by data bytes:
// not constant time.
#pragma once

#include <cstdint>
#include <utility>

#include "dstu_tables/round_tables.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KELM_HAVE_BYTE_WALK_ROUNDS 1
#else
#define KELM_HAVE_BYTE_WALK_ROUNDS 0
#endif

namespace kelm::dstu7624 {
// A round-key word loaded afresh at every use. The rounds of blocks side by side use each word
// once per block; kept in a register between those uses, a word is spilled to the stack under the
// rounds' register pressure, where it outlives the call.
inline uint64_t key_word(const uint64_t& k) noexcept { return *static_cast<const volatile uint64_t*>(&k); }
}  // namespace kelm::dstu7624

#if KELM_HAVE_BYTE_WALK_ROUNDS
namespace kelm::dstu7624::walk {

// Bytes 0 and 1 of register R (its low and high byte registers) through tables `lo` and `hi`
// (byte offsets of tables 2k and 2k + 1) into the accumulators named dlo and dhi.
#define KELM_WALK_PAIR(R, lo, hi, dlo, dhi)     \
  "movzbl %b[" R "], %%esi\n\t"              \
  "movzbl %h[" R "], %%edi\n\t"              \
  "xorq " lo "(%[t],%%rsi,8), %[" dlo "]\n\t" \
  "xorq " hi "(%[t],%%rdi,8), %[" dhi "]\n\t"
// All eight rows of w: row r into the accumulator named d<r> (names may repeat). The high half
// is copied to v first, so the two halves are walked side by side: two short chains of shifts
// instead of one of three (measured 4% faster).
#define KELM_WALK_COLUMN(d0, d1, d2, d3, d4, d5, d6, d7)                                  \
  "movq %[w], %[v]\n\t"                                                                 \
  "shrq $32, %[v]\n\t" KELM_WALK_PAIR("w", "0", "2048", d0, d1)                         \
      KELM_WALK_PAIR("v", "8192", "10240", d4, d5) "shrl $16, %k[w]\n\t"                 \
      "shrl $16, %k[v]\n\t" KELM_WALK_PAIR("w", "4096", "6144", d2, d3)                  \
          KELM_WALK_PAIR("v", "12288", "14336", d6, d7)

// The four bytes of the low half of register R through tables o0..o3 into d0..d3, without
// shifting R: byte 2 by BEXTR (its field in register c), byte 3 by a shifted copy. Four
// operations for four indices where the form above takes five.
#define KELM_WALK_QUAD_BEXTR(R, o0, o1, o2, o3, d0, d1, d2, d3) \
  "movzbl %b[" R "], %%esi\n\t"                                 \
  "xorq " o0 "(%[t],%%rsi,8), %[" d0 "]\n\t"                    \
  "movzbl %h[" R "], %%edi\n\t"                                 \
  "xorq " o1 "(%[t],%%rdi,8), %[" d1 "]\n\t"                    \
  "bextr %k[c], %k[" R "], %%esi\n\t"                           \
  "xorq " o2 "(%[t],%%rsi,8), %[" d2 "]\n\t"                    \
  "movl %k[" R "], %%edi\n\t"                                   \
  "shrl $24, %%edi\n\t"                                         \
  "xorq " o3 "(%[t],%%rdi,8), %[" d3 "]\n\t"
#define KELM_WALK_COLUMN_BEXTR(d0, d1, d2, d3, d4, d5, d6, d7)                       \
  "movq %[w], %[v]\n\t"                                                            \
  "shrq $32, %[v]\n\t" KELM_WALK_QUAD_BEXTR("w", "0", "2048", "4096", "6144", d0, d1, d2, d3) \
      KELM_WALK_QUAD_BEXTR("v", "8192", "10240", "12288", "14336", d4, d5, d6, d7)

// The BEXTR field of byte 2: start bit 16, length 8.
inline constexpr uint32_t kByte2Field = 16 | 8 << 8;

// The walk of one column into the named accumulators (the asm outputs after them), by either
// form. Bextr: only where cpu::has_single_op_bextr() holds.
#define KELM_WALK_ASM(Bextr, d0, d1, d2, d3, d4, d5, d6, d7, ...)                           \
  do {                                                                                    \
    uint64_t v;                                                                           \
    if constexpr (Bextr) {                                                                \
      asm(KELM_WALK_COLUMN_BEXTR(d0, d1, d2, d3, d4, d5, d6, d7)                          \
          : [w] "+Q"(w), [v] "=&Q"(v), __VA_ARGS__                                        \
          : [t] "r"(&t), [c] "r"(kByte2Field), "m"(t)                                     \
          : "rsi", "rdi", "cc");                                                          \
    } else {                                                                              \
      asm(KELM_WALK_COLUMN(d0, d1, d2, d3, d4, d5, d6, d7)                                \
          : [w] "+Q"(w), [v] "=&Q"(v), __VA_ARGS__                                        \
          : [t] "r"(&t), "m"(t)                                                           \
          : "rsi", "rdi", "cc");                                                          \
    }                                                                                     \
  } while (false)

// Row r into a[r] (512-bit blocks: every row of a column moves to another column).
template <bool Bextr>
[[gnu::always_inline]] inline void column8(const DSTURoundTables& t, uint64_t w, uint64_t& a0, uint64_t& a1,
                                           uint64_t& a2, uint64_t& a3, uint64_t& a4, uint64_t& a5, uint64_t& a6,
                                           uint64_t& a7) {
  KELM_WALK_ASM(Bextr, "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", [a0] "+r"(a0), [a1] "+r"(a1), [a2] "+r"(a2),
                [a3] "+r"(a3), [a4] "+r"(a4), [a5] "+r"(a5), [a6] "+r"(a6), [a7] "+r"(a7));
}
// Rows 2k and 2k + 1 into a[k] (256-bit blocks).
template <bool Bextr>
[[gnu::always_inline]] inline void column4(const DSTURoundTables& t, uint64_t w, uint64_t& a0, uint64_t& a1,
                                           uint64_t& a2, uint64_t& a3) {
  KELM_WALK_ASM(Bextr, "a0", "a0", "a1", "a1", "a2", "a2", "a3", "a3", [a0] "+r"(a0), [a1] "+r"(a1), [a2] "+r"(a2),
                [a3] "+r"(a3));
}
// Rows 0..3 into a0, rows 4..7 into a1 (128-bit blocks).
template <bool Bextr>
[[gnu::always_inline]] inline void column2(const DSTURoundTables& t, uint64_t w, uint64_t& a0, uint64_t& a1) {
  KELM_WALK_ASM(Bextr, "a0", "a0", "a0", "a0", "a1", "a1", "a1", "a1", [a0] "+r"(a0), [a1] "+r"(a1));
}

#undef KELM_WALK_ASM
#undef KELM_WALK_COLUMN_BEXTR
#undef KELM_WALK_QUAD_BEXTR
#undef KELM_WALK_COLUMN
#undef KELM_WALK_PAIR

// Column I of a block into the block's accumulators a.
template <unsigned NB, bool Inverse, bool Bextr, unsigned I>
[[gnu::always_inline]] inline void column(const DSTURoundTables& t, uint64_t w, uint64_t* a) {
  constexpr auto to = [](unsigned shift) { return (Inverse ? I + NB - shift : I + shift) % NB; };
  if constexpr (NB == 8) {
    column8<Bextr>(t, w, a[to(0)], a[to(1)], a[to(2)], a[to(3)], a[to(4)], a[to(5)], a[to(6)], a[to(7)]);
  } else if constexpr (NB == 4) {
    column4<Bextr>(t, w, a[to(0)], a[to(1)], a[to(2)], a[to(3)]);
  } else {
    column2<Bextr>(t, w, a[to(0)], a[to(1)]);
  }
}

// One block of NB columns at x: x = rho(x) ^ k.
template <unsigned NB, bool Inverse, bool Bextr>
[[gnu::always_inline]] inline void block_round(const DSTURoundTables& t, uint64_t* x, const uint64_t* k) {
  uint64_t a[NB];
  for (unsigned j = 0; j < NB; ++j) a[j] = k != nullptr ? key_word(k[j]) : 0;
  [&]<unsigned... I>(std::integer_sequence<unsigned, I...>) __attribute__((always_inline)) {
    (column<NB, Inverse, Bextr, I>(t, x[I], a), ...);
  }(std::make_integer_sequence<unsigned, NB>{});
  for (unsigned j = 0; j < NB; ++j) x[j] = a[j];
}

// x = rho(x) ^ k over 8 / NB blocks of NB columns (Inverse: inv_rho with the inverse tables), k
// the NB words of one round key, or nullptr for none. Row r of input column i goes to output
// column i + r * NB / 8 (inverse: i - r * NB / 8) of the same block. Block by block: a block's new
// columns depend only on its own, so the other blocks' columns can stay in registers meanwhile.
template <unsigned NB, bool Inverse, bool Bextr>
[[gnu::always_inline]] inline void round(const DSTURoundTables& t, uint64_t* x, const uint64_t* k) {
  for (unsigned l = 0; l < 8 / NB; ++l) block_round<NB, Inverse, Bextr>(t, x + l * NB, k);
}

}  // namespace kelm::dstu7624::walk
#endif
