// Table rounds over eight column words (four 128-bit, two 256-bit or one 512-bit block) that walk
// each input column once: its eight bytes, taken two at a time from the low and high byte
// registers, each index the table of their row and are added into the output column that row
// moves to. Per lookup that is one table load, one index extraction and one exclusive-or: 19
// operations per column (and a register copy the renamer absorbs), where gathering each output
// column's bytes with a copy, a shift and a mask takes about 26; the BEXTR form takes 17. The
// loads are the same, so a core whose load ports are the limit runs all forms equally fast; one
// that runs out of issue slots first gains. x86-64 with GCC or Clang, optimising, only: the byte
// registers need inline assembly, and its statements need more registers than an unoptimised
// build leaves them. Elsewhere the portable rounds run. Lookups are indexed by data bytes: not
// constant time.
#pragma once

#include <cstdint>
#include <utility>

#include "dstu_tables/round_tables.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && defined(__OPTIMIZE__)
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

// The column macros name each register by a spelling macro: R(q) is its 64-bit name, R(k) its
// 32-bit, R(b) its low-byte and R(h) its high-byte name. The W and V spellings below are the asm
// operands w and v; the fixed-register round further down passes rax and rbx. X and Y spell the
// index registers: each index is used before the next one is written, so they may be one.
#define KELM_SI(part) KELM_SI_##part
#define KELM_SI_q "%%rsi"
#define KELM_SI_k "%%esi"
#define KELM_DI(part) KELM_DI_##part
#define KELM_DI_q "%%rdi"
#define KELM_DI_k "%%edi"
#define KELM_OP_W(part) KELM_OP_W_##part
#define KELM_OP_W_q "%[w]"
#define KELM_OP_W_k "%k[w]"
#define KELM_OP_W_b "%b[w]"
#define KELM_OP_W_h "%h[w]"
#define KELM_OP_V(part) KELM_OP_V_##part
#define KELM_OP_V_q "%[v]"
#define KELM_OP_V_k "%k[v]"
#define KELM_OP_V_b "%b[v]"
#define KELM_OP_V_h "%h[v]"

// Bytes 0 and 1 of register R (its low and high byte registers) through tables `lo` and `hi`
// (byte offsets of tables 2k and 2k + 1) into the accumulators dlo and dhi.
#define KELM_WALK_PAIR(R, X, Y, lo, hi, dlo, dhi) \
  "movzbl " R(b) ", " X(k) "\n\t"                \
  "xorq " lo "(%[t]," X(q) ",8), " dlo "\n\t"    \
  "movzbl " R(h) ", " Y(k) "\n\t"                \
  "xorq " hi "(%[t]," Y(q) ",8), " dhi "\n\t"
// All eight rows of W: row r into accumulator d<r> (accumulators may repeat). The high half is
// copied to V first, so the two halves are walked side by side: two short chains of shifts
// instead of one of three (measured 4% faster).
#define KELM_WALK_COLUMN(W, V, X, Y, d0, d1, d2, d3, d4, d5, d6, d7)                          \
  "movq " W(q) ", " V(q) "\n\t"                                                         \
  "shrq $32, " V(q) "\n\t" KELM_WALK_PAIR(W, X, Y, "0", "2048", d0, d1)                  \
      KELM_WALK_PAIR(V, X, Y, "8192", "10240", d4, d5) "shrl $16, " W(k) "\n\t"            \
      "shrl $16, " V(k) "\n\t" KELM_WALK_PAIR(W, X, Y, "4096", "6144", d2, d3)            \
          KELM_WALK_PAIR(V, X, Y, "12288", "14336", d6, d7)

// The four bytes of the low half of register R through tables o0..o3 into d0..d3, without
// shifting R: byte 2 by BEXTR (its field in register c), byte 3 by a shifted copy. Four
// operations for four indices where the form above takes five.
#define KELM_WALK_QUAD_BEXTR(R, X, Y, o0, o1, o2, o3, d0, d1, d2, d3) \
  "movzbl " R(b) ", " X(k) "\n\t"                                    \
  "xorq " o0 "(%[t]," X(q) ",8), " d0 "\n\t"                         \
  "movzbl " R(h) ", " Y(k) "\n\t"                                    \
  "xorq " o1 "(%[t]," Y(q) ",8), " d1 "\n\t"                         \
  "bextr %k[c], " R(k) ", " X(k) "\n\t"                              \
  "xorq " o2 "(%[t]," X(q) ",8), " d2 "\n\t"                         \
  "movl " R(k) ", " Y(k) "\n\t"                                      \
  "shrl $24, " Y(k) "\n\t"                                           \
  "xorq " o3 "(%[t]," Y(q) ",8), " d3 "\n\t"
#define KELM_WALK_COLUMN_BEXTR(W, V, X, Y, d0, d1, d2, d3, d4, d5, d6, d7)                       \
  "movq " W(q) ", " V(q) "\n\t"                                                               \
  "shrq $32, " V(q) "\n\t" KELM_WALK_QUAD_BEXTR(W, X, Y, "0", "2048", "4096", "6144", d0, d1, d2, d3) \
      KELM_WALK_QUAD_BEXTR(V, X, Y, "8192", "10240", "12288", "14336", d4, d5, d6, d7)

// The BEXTR field of byte 2: start bit 16, length 8.
inline constexpr uint32_t kByte2Field = 16 | 8 << 8;

// M applied to the arguments once they are expanded, so an argument may stand for several.
#define KELM_APPLY(M, ...) M(__VA_ARGS__)
#define KELM_OP_ACCUMULATORS(d0, d1, d2, d3, d4, d5, d6, d7) \
  "%[" d0 "]", "%[" d1 "]", "%[" d2 "]", "%[" d3 "]", "%[" d4 "]", "%[" d5 "]", "%[" d6 "]", "%[" d7 "]"

// The walk of one column into the named accumulator operands (the asm outputs after them), by
// either form. Bextr: only where cpu::has_single_op_bextr() holds.
#define KELM_WALK_ASM(Bextr, d0, d1, d2, d3, d4, d5, d6, d7, ...)                                    \
  do {                                                                                             \
    uint64_t v;                                                                                    \
    if constexpr (Bextr) {                                                                         \
      asm(KELM_APPLY(KELM_WALK_COLUMN_BEXTR, KELM_OP_W, KELM_OP_V, KELM_SI, KELM_DI,               \
                     KELM_OP_ACCUMULATORS(d0, d1, d2, d3, d4, d5, d6, d7))                         \
          : [w] "+Q"(w), [v] "=&Q"(v), __VA_ARGS__                                                 \
          : [t] "r"(&t), [c] "r"(kByte2Field), "m"(t)                                              \
          : "rsi", "rdi", "cc");                                                                   \
    } else {                                                                                       \
      asm(KELM_APPLY(KELM_WALK_COLUMN, KELM_OP_W, KELM_OP_V, KELM_SI, KELM_DI,                     \
                     KELM_OP_ACCUMULATORS(d0, d1, d2, d3, d4, d5, d6, d7))                         \
          : [w] "+Q"(w), [v] "=&Q"(v), __VA_ARGS__                                                 \
          : [t] "r"(&t), "m"(t)                                                                    \
          : "rsi", "rdi", "cc");                                                                   \
    }                                                                                              \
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
#undef KELM_OP_ACCUMULATORS
#undef KELM_APPLY

// The registers of the fixed-register round: the column in rax, its high half in rbx, the
// accumulators in r8..r15, every index in rsi (the renamer gives each write its own register).
#define KELM_RAX(part) KELM_RAX_##part
#define KELM_RAX_q "%%rax"
#define KELM_RAX_k "%%eax"
#define KELM_RAX_b "%%al"
#define KELM_RAX_h "%%ah"
#define KELM_RBX(part) KELM_RBX_##part
#define KELM_RBX_q "%%rbx"
#define KELM_RBX_k "%%ebx"
#define KELM_RBX_b "%%bl"
#define KELM_RBX_h "%%bh"
#define KELM_A0 "%%r8"
#define KELM_A1 "%%r9"
#define KELM_A2 "%%r10"
#define KELM_A3 "%%r11"
#define KELM_A4 "%%r12"
#define KELM_A5 "%%r13"
#define KELM_A6 "%%r14"
#define KELM_A7 "%%r15"
// Input column I (the operand x<I>) walked into the accumulators listed.
#define KELM_FIXED_COLUMN(COLUMN, I, ...) \
  "movq %[x" #I "], %%rax\n\t" COLUMN(KELM_RAX, KELM_RBX, KELM_SI, KELM_SI, __VA_ARGS__)
// A round: input column i<n> walked into the accumulator list a rotated left by n. The inverse
// shift sends row r of column I to column I - r: both lists in order, reversed after their first
// entry.
#define KELM_FIXED_ROUND(COLUMN, i0, i1, i2, i3, i4, i5, i6, i7, a0, a1, a2, a3, a4, a5, a6, a7) \
  KELM_FIXED_COLUMN(COLUMN, i0, a0, a1, a2, a3, a4, a5, a6, a7)                                \
  KELM_FIXED_COLUMN(COLUMN, i1, a1, a2, a3, a4, a5, a6, a7, a0)                                \
  KELM_FIXED_COLUMN(COLUMN, i2, a2, a3, a4, a5, a6, a7, a0, a1)                                \
  KELM_FIXED_COLUMN(COLUMN, i3, a3, a4, a5, a6, a7, a0, a1, a2)                                \
  KELM_FIXED_COLUMN(COLUMN, i4, a4, a5, a6, a7, a0, a1, a2, a3)                                \
  KELM_FIXED_COLUMN(COLUMN, i5, a5, a6, a7, a0, a1, a2, a3, a4)                                \
  KELM_FIXED_COLUMN(COLUMN, i6, a6, a7, a0, a1, a2, a3, a4, a5)                                \
  KELM_FIXED_COLUMN(COLUMN, i7, a7, a0, a1, a2, a3, a4, a5, a6)
#define KELM_FIXED_INVERSE(COLUMN)                                                                 \
  KELM_FIXED_ROUND(COLUMN, 0, 7, 6, 5, 4, 3, 2, 1, KELM_A0, KELM_A7, KELM_A6, KELM_A5, KELM_A4, KELM_A3, \
                   KELM_A2, KELM_A1)
// The round key into the accumulators, from the register c, which then takes the BEXTR field.
#define KELM_FIXED_KEY                                                                                \
  "movq 0(%[c]), %%r8\n\tmovq 8(%[c]), %%r9\n\tmovq 16(%[c]), %%r10\n\tmovq 24(%[c]), %%r11\n\t"    \
  "movq 32(%[c]), %%r12\n\tmovq 40(%[c]), %%r13\n\tmovq 48(%[c]), %%r14\n\tmovq 56(%[c]), %%r15\n\t"
#define KELM_FIXED_STORE                                                                      \
  "movq %%r8, %[x0]\n\tmovq %%r9, %[x1]\n\tmovq %%r10, %[x2]\n\tmovq %%r11, %[x3]\n\t"     \
  "movq %%r12, %[x4]\n\tmovq %%r13, %[x5]\n\tmovq %%r14, %[x6]\n\tmovq %%r15, %[x7]\n\t"
#define KELM_FIXED_ASM(SET_FIELD, WALK)                                                                        \
  asm(KELM_FIXED_KEY SET_FIELD WALK KELM_FIXED_STORE                                                           \
      : [x0] "+m"(x[0]), [x1] "+m"(x[1]), [x2] "+m"(x[2]), [x3] "+m"(x[3]), [x4] "+m"(x[4]), [x5] "+m"(x[5]), \
        [x6] "+m"(x[6]), [x7] "+m"(x[7]), [c] "+r"(c)                                                          \
      : [t] "r"(&t), [field] "i"(kByte2Field)                                                                  \
      : "rax", "rbx", "rsi", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "cc", "memory")

// One 512-bit block x (in memory) by one inverse round: x = inv_rho(x) ^ k, the whole round in one
// statement with every register named. Left to the compiler, the inverse rounds of two blocks
// side by side moved columns between stack slots from round to round (measured 5-9% slower than
// this). The statement leaves the compiler three registers: the tables' pointer, the
// round key's (which takes the BEXTR field once the key is loaded) and one to address x with, as
// a sanitizer's stack frame needs; the frame pointer stays untouched.
template <bool Bextr>
[[gnu::always_inline]] inline void fixed_inverse_round8(const DSTURoundTables& t, uint64_t* x,
                                                        const uint64_t* k) {
  uintptr_t c = reinterpret_cast<uintptr_t>(k);
  if constexpr (Bextr) {
    KELM_FIXED_ASM("movl %[field], %k[c]\n\t", KELM_FIXED_INVERSE(KELM_WALK_COLUMN_BEXTR));
  } else {
    KELM_FIXED_ASM("", KELM_FIXED_INVERSE(KELM_WALK_COLUMN));
  }
}

#undef KELM_FIXED_ASM
#undef KELM_FIXED_STORE
#undef KELM_FIXED_KEY
#undef KELM_FIXED_INVERSE
#undef KELM_FIXED_ROUND
#undef KELM_FIXED_COLUMN
#undef KELM_A7
#undef KELM_A6
#undef KELM_A5
#undef KELM_A4
#undef KELM_A3
#undef KELM_A2
#undef KELM_A1
#undef KELM_A0
#undef KELM_RBX_h
#undef KELM_RBX_b
#undef KELM_RBX_k
#undef KELM_RBX_q
#undef KELM_RBX
#undef KELM_RAX_h
#undef KELM_RAX_b
#undef KELM_RAX_k
#undef KELM_RAX_q
#undef KELM_RAX
#undef KELM_WALK_COLUMN_BEXTR
#undef KELM_WALK_QUAD_BEXTR
#undef KELM_WALK_COLUMN
#undef KELM_WALK_PAIR
#undef KELM_OP_V_h
#undef KELM_OP_V_b
#undef KELM_OP_V_k
#undef KELM_OP_V_q
#undef KELM_OP_V
#undef KELM_OP_W_h
#undef KELM_OP_W_b
#undef KELM_OP_W_k
#undef KELM_OP_W_q
#undef KELM_OP_W
#undef KELM_DI_k
#undef KELM_DI_q
#undef KELM_DI
#undef KELM_SI_k
#undef KELM_SI_q
#undef KELM_SI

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
