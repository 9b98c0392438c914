// Kalyna rounds for all five sizes from one template instantiated per (block, key) pair. Each
// round is written out at compile time and the rounds loop: the fully expanded bodies (18 to 25 KB)
// ran two to four times slower depending only on where the linker placed them. 8 x 256 tables
// indexed by data bytes: not constant time.
#include "dstu7624/cipher.h"

#include <bit>
#include <cstring>

#include "core/cpu.h"
#include "dstu7624/cipher_avx512.h"
#include "dstu7624/inverse_mix_avx2.h"
#include "dstu7624/walk_rounds.h"
#include "platform/platform.h"

namespace kelm::dstu7624 {
namespace {

// Loops with compile-time bounds, fully unrolled: every round and lookup is straight-line code.
#define KELM_UNROLL _Pragma("GCC unroll 32")

// The words of the blocks a routine is given, read and written as bytes: ECB hands the group
// routines the caller's buffer itself, which holds bytes, not uint64_t objects.
[[gnu::always_inline]] inline uint64_t block_word(const uint64_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void set_block_word(uint64_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

[[gnu::always_inline]] inline unsigned row(uint64_t column, unsigned r) {
  return static_cast<uint8_t>(column >> (8 * r));
}

// Blocks the table rounds encrypt side by side: eight columns in flight hide the lookup latency
// without running out of registers (measured best: 4 x 128, 2 x 256, 1 x 512 bits).
constexpr unsigned kLanesFor(unsigned nb) { return 8 / nb; }
// A group is four such lane sets: four 512-bit vectors for the vector rounds, which need that many
// in flight to hide their latency (measured: 2.5x one vector's throughput).
constexpr unsigned kGroupLaneSets = 4;
constexpr unsigned kGroupBlocksFor(unsigned nb) { return kGroupLaneSets * kLanesFor(nb); }

template <unsigned NB, unsigned NK>
struct Kalyna {
  static_assert((NB == 2 || NB == 4 || NB == 8) && (NK == NB || NK == 2 * NB) && NK <= kMaxKeyWords);
  static constexpr unsigned kRounds = rounds_for(NB, NK);
  // Row r moves right by shift(r) columns: floor(r * NB / 8).
  static constexpr unsigned shift(unsigned r) { return r * NB / 8; }
  static_assert(kRounds % 2 == 0);
  static constexpr unsigned kLanes = kLanesFor(NB);
  static_assert(kGroupBlocksFor(NB) * NB == kMaxGroupWords);

  // The XOR of the eight lookups of one output column, as a tree so the lookups overlap.
  [[gnu::always_inline]] static uint64_t mix(const DSTURoundTables& T, uint64_t w0, uint64_t w1,
                                             uint64_t w2, uint64_t w3, uint64_t w4, uint64_t w5,
                                             uint64_t w6, uint64_t w7) {
    const uint64_t a = T.t[0][row(w0, 0)] ^ T.t[1][row(w1, 1)];
    const uint64_t b = T.t[2][row(w2, 2)] ^ T.t[3][row(w3, 3)];
    const uint64_t c = T.t[4][row(w4, 4)] ^ T.t[5][row(w5, 5)];
    const uint64_t d = T.t[6][row(w6, 6)] ^ T.t[7][row(w7, 7)];
    return (a ^ b) ^ (c ^ d);
  }
  // out = MixColumns(ShiftRows(SubBytes(in))) for L blocks one after the other.
  template <unsigned L = 1>
  [[gnu::always_inline]] static void rho(const DSTURoundTables& T, const uint64_t* in, uint64_t* out) {
    KELM_UNROLL for (unsigned l = 0; l < L; ++l) {
      const uint64_t* x = in + l * NB;
      KELM_UNROLL for (unsigned c = 0; c < NB; ++c) {
        out[l * NB + c] = mix(T, x[(c + NB - shift(0)) % NB], x[(c + NB - shift(1)) % NB],
                              x[(c + NB - shift(2)) % NB], x[(c + NB - shift(3)) % NB],
                              x[(c + NB - shift(4)) % NB], x[(c + NB - shift(5)) % NB],
                              x[(c + NB - shift(6)) % NB], x[(c + NB - shift(7)) % NB]);
      }
    }
  }
  // out = InvMixColumns(InvSubBytes(InvShiftRows(in))).
  template <unsigned L = 1>
  [[gnu::always_inline]] static void inv_rho(const DSTURoundTables& T, const uint64_t* in, uint64_t* out) {
    KELM_UNROLL for (unsigned l = 0; l < L; ++l) {
      const uint64_t* x = in + l * NB;
      KELM_UNROLL for (unsigned c = 0; c < NB; ++c) {
        out[l * NB + c] = mix(T, x[(c + shift(0)) % NB], x[(c + shift(1)) % NB], x[(c + shift(2)) % NB],
                              x[(c + shift(3)) % NB], x[(c + shift(4)) % NB], x[(c + shift(5)) % NB],
                              x[(c + shift(6)) % NB], x[(c + shift(7)) % NB]);
      }
    }
  }
  // out = InvMixColumns(in), no shift and no substitution.
  [[gnu::always_inline]] static void mu(const uint64_t* in, uint64_t* out) {
    const DSTURoundTables& M = kelm::dstu::DSTU7624InverseMDSTables;
    KELM_UNROLL for (unsigned c = 0; c < NB; ++c) out[c] = mix(M, in[c], in[c], in[c], in[c], in[c], in[c], in[c], in[c]);
  }
  // out = InvSubBytes(InvShiftRows(in)). FromMemory: each index byte read by its own load, for a
  // block in memory (the fixed-register rounds leave it there), where a load replaces the shift
  // and extraction; the words must be little-endian.
  template <bool FromMemory = false>
  [[gnu::always_inline]] static void sigma(const DSTUSBoxSet& S, const uint64_t* in, uint64_t* out) {
    static_assert(!FromMemory || std::endian::native == std::endian::little);
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    KELM_UNROLL for (unsigned c = 0; c < NB; ++c) {
      uint64_t v = 0;
      KELM_UNROLL for (unsigned r = 0; r < 8; ++r) {
        const unsigned col = (c + shift(r)) % NB;
        const unsigned b = FromMemory ? bytes[8 * col + r] : row(in[col], r);
        v |= static_cast<uint64_t>(S.s[r % 4][b]) << (8 * r);
      }
      out[c] = v;
    }
  }
  [[gnu::always_inline]] static void add(uint64_t* x, const uint64_t* k) {
    KELM_UNROLL for (unsigned c = 0; c < NB; ++c) { x[c] += k[c]; }
  }
  [[gnu::always_inline]] static void xor_in(uint64_t* x, const uint64_t* k) {
    KELM_UNROLL for (unsigned c = 0; c < NB; ++c) { x[c] ^= k[c]; }
  }

  // L blocks of NB words one after the other, encrypted side by side: the rounds of independent
  // blocks overlap in the pipeline. Same output as L single-block calls.
  template <unsigned L>
  [[gnu::always_inline]] static void encrypt_lanes(const DSTURoundTables& T, uint64_t* blocks,
                                                   const uint64_t* rk) {
    uint64_t a[L * NB], b[L * NB];
    KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { a[j] = block_word(blocks + j) + key_word(rk[j % NB]); }
    // Two rounds per step so the working blocks alternate between a and b without copies.
    const uint64_t* k = rk + NB;
#pragma GCC unroll 1
    for (unsigned i = 1; i < kRounds - 1; i += 2, k += 2 * NB) {
      rho<L>(T, a, b);
      KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { b[j] ^= key_word(k[j % NB]); }
      rho<L>(T, b, a);
      KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { a[j] ^= key_word(k[NB + j % NB]); }
    }
    rho<L>(T, a, b);
    KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { b[j] ^= key_word(k[j % NB]); }
    rho<L>(T, b, a);
    KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { set_block_word(blocks + j, a[j] + key_word(rk[kRounds * NB + j % NB])); }
  }

  static void encrypt(const DSTUSBoxSet&, const DSTURoundTables& T, uint64_t* block, const uint64_t* rk) {
    encrypt_lanes<1>(T, block, rk);
  }
  // One lane set per call: inlined into the group loop, the round-key loads would be hoisted out
  // of it and spill (measured a third slower).
  [[gnu::noinline]] static void encrypt_lane_set(const DSTURoundTables& T, uint64_t* blocks, const uint64_t* rk) {
    encrypt_lanes<kLanes>(T, blocks, rk);
  }
#if KELM_HAVE_BYTE_WALK_ROUNDS
  // Lane sets per byte-walk call. A 512-bit block is one lane set whose every column feeds every
  // column of the next round; two of them walked round by round give the core independent work
  // across that boundary (measured 5% faster). The smaller blocks lose by it: their lane sets
  // already hold independent blocks, and the longer body spills.
  static constexpr unsigned kWalkSets = NB == 8 ? 2 : 1;
  static constexpr unsigned kWalkWords = kWalkSets * 8;
  static_assert(kWalkSets == 1 || kWalkSets == 2);
  // kWalkSets lane sets by byte-walk rounds (Bextr: the form for cores with a single-operation
  // BEXTR). The second set's round is written out, not looped over: GCC allocates the registers
  // of the unrolled loop worse (twice the spills, 15% slower).
  template <bool Bextr>
  [[gnu::noinline]] static void encrypt_lane_sets_walk(const DSTURoundTables& T, uint64_t* blocks,
                                                       const uint64_t* rk) {
    uint64_t x[kWalkWords];
    KELM_UNROLL for (unsigned j = 0; j < kWalkWords; ++j) { x[j] = block_word(blocks + j) + key_word(rk[j % NB]); }
    const uint64_t* k = rk + NB;
    if constexpr (NB == 4 && NK == 8 && Bextr) {
      // Two rounds per step (the first alone, as the count is odd): measured 4% faster for this
      // size and form alone, 1-3% slower for the others.
      static_assert((kRounds - 1) % 2 == 1 && kWalkSets == 1);
      walk::round<NB, false, Bextr>(T, x, k);
      k += NB;
#pragma GCC unroll 1
      for (unsigned i = 2; i < kRounds; i += 2, k += 2 * NB) {
        walk::round<NB, false, Bextr>(T, x, k);
        walk::round<NB, false, Bextr>(T, x, k + NB);
      }
    } else {
#pragma GCC unroll 1
      for (unsigned i = 1; i < kRounds; ++i, k += NB) {
        walk::round<NB, false, Bextr>(T, x, k);
        if constexpr (kWalkSets == 2) walk::round<NB, false, Bextr>(T, x + 8, k);
      }
    }
    walk::round<NB, false, Bextr>(T, x, nullptr);
    if constexpr (kWalkSets == 2) walk::round<NB, false, Bextr>(T, x + 8, nullptr);
    KELM_UNROLL for (unsigned j = 0; j < kWalkWords; ++j) { set_block_word(blocks + j, x[j] + key_word(k[j % NB])); }
  }
#endif
  static constexpr unsigned kOneSet = 1;
  // The group as kGroupLaneSets / Sets calls of LaneSets, each on Sets lane sets.
  template <auto LaneSets, unsigned Sets>
  static void encrypt_group(const DSTUSBoxSet&, const DSTURoundTables& T, uint64_t* blocks, const uint64_t* rk) {
    static_assert(kGroupLaneSets % Sets == 0);
    for (unsigned g = 0; g < kGroupLaneSets; g += Sets) LaneSets(T, blocks + g * kLanes * NB, rk);
  }
#if KELM_HAVE_AVX512_VBMI_GFNI
  static void encrypt_group_vector(const DSTUSBoxSet& S, const DSTURoundTables&, uint64_t* blocks,
                                   const uint64_t* rk) {
    encrypt_words_avx512<NB, kRounds, kGroupLaneSets>(S, blocks, rk);
  }
  static void decrypt_group_vector(const DSTUSBoxSet& IS, const DSTURoundTables&, uint64_t* blocks,
                                   const uint64_t* dk) {
    decrypt_words_avx512<NB, kRounds, kGroupLaneSets>(IS, blocks, dk);
  }
#endif

  // L blocks decrypted side by side, as encrypt_lanes.
  template <unsigned L>
  [[gnu::always_inline]] static void decrypt_lanes(const DSTUSBoxSet& IS, const DSTURoundTables& IT,
                                                   uint64_t* blocks, const uint64_t* dk) {
    uint64_t a[L * NB], b[L * NB];
    KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { a[j] = block_word(blocks + j) - key_word(dk[kRounds * NB + j % NB]); }
    KELM_UNROLL for (unsigned l = 0; l < L; ++l) { mu(a + l * NB, b + l * NB); }
    // Rounds N-1 .. 1 in pairs; N - 1 is odd, so D1 is applied after the loop.
    const uint64_t* k = dk + (kRounds - 2) * NB;
#pragma GCC unroll 1
    for (unsigned i = kRounds - 1; i > 1; i -= 2, k -= 2 * NB) {
      inv_rho<L>(IT, b, a);
      KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { a[j] ^= key_word(k[NB + j % NB]); }
      inv_rho<L>(IT, a, b);
      KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { b[j] ^= key_word(k[j % NB]); }
    }
    inv_rho<L>(IT, b, a);
    KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { a[j] ^= key_word(dk[NB + j % NB]); }
    KELM_UNROLL for (unsigned l = 0; l < L; ++l) { sigma(IS, a + l * NB, b + l * NB); }
    KELM_UNROLL for (unsigned j = 0; j < L * NB; ++j) { set_block_word(blocks + j, b[j] - key_word(dk[j % NB])); }
  }

  static void decrypt(const DSTUSBoxSet& IS, const DSTURoundTables& IT, uint64_t* block, const uint64_t* dk) {
    decrypt_lanes<1>(IS, IT, block, dk);
  }
  [[gnu::noinline]] static void decrypt_lane_set(const DSTUSBoxSet& IS, const DSTURoundTables& IT, uint64_t* blocks,
                                                 const uint64_t* dk) {
    decrypt_lanes<kLanes>(IS, IT, blocks, dk);
  }
#if KELM_HAVE_BYTE_WALK_ROUNDS
  // VectorMix: the first InvMixColumns on AVX2 vectors, for 512-bit blocks in the BEXTR form only:
  // measured 2-3% faster there, but 2-4% slower in the plain form and 5-7% slower for the smaller
  // blocks, whose first rounds cannot overlap it.
  template <bool Bextr, bool VectorMix = false>
  [[gnu::noinline]] static void decrypt_lane_sets_walk(const DSTUSBoxSet& IS, const DSTURoundTables& IT,
                                                       uint64_t* blocks, const uint64_t* dk) {
    constexpr unsigned kBlocks = kWalkWords / NB;
    uint64_t x[kWalkWords], y[kWalkWords];
    if constexpr (VectorMix) {
      static_assert(NB == 8 && kBlocks == 2);
      sub_key_inverse_mix_512_avx2<kBlocks>(blocks, dk + kRounds * NB, x);
    } else {
      KELM_UNROLL for (unsigned j = 0; j < kWalkWords; ++j) {
        y[j] = block_word(blocks + j) - key_word(dk[kRounds * NB + j % NB]);
      }
      KELM_UNROLL for (unsigned l = 0; l < kBlocks; ++l) { mu(y + l * NB, x + l * NB); }
    }
    const uint64_t* k = dk + (kRounds - 1) * NB;
    if constexpr (NB == 8) {
      // Each lane set's round in one statement with fixed registers: left to the compiler, the
      // inverse shift had columns moving between stack slots from round to round.
      static_assert(kWalkSets == 2);
#pragma GCC unroll 1
      for (unsigned i = kRounds - 1; i > 0; --i, k -= NB) {
        walk::fixed_inverse_round8<Bextr>(IT, x, k);
        walk::fixed_inverse_round8<Bextr>(IT, x + 8, k);
      }
    } else {
#pragma GCC unroll 1
      for (unsigned i = kRounds - 1; i > 0; --i, k -= NB) walk::round<NB, true, Bextr>(IT, x, k);
    }
    // k is back at D0.
    KELM_UNROLL for (unsigned l = 0; l < kBlocks; ++l) { sigma<NB == 8>(IS, x + l * NB, y + l * NB); }
    KELM_UNROLL for (unsigned j = 0; j < kWalkWords; ++j) { set_block_word(blocks + j, y[j] - key_word(k[j % NB])); }
  }
#endif
  template <auto LaneSets, unsigned Sets>
  static void decrypt_group(const DSTUSBoxSet& IS, const DSTURoundTables& IT, uint64_t* blocks, const uint64_t* dk) {
    static_assert(kGroupLaneSets % Sets == 0);
    for (unsigned g = 0; g < kGroupLaneSets; g += Sets) LaneSets(IS, IT, blocks + g * kLanes * NB, dk);
  }

  static void expand_key(const DSTURoundTables& T, const uint64_t* key, uint64_t* rk) {
    const uint64_t* ka = key;
    const uint64_t* kb = NK == NB ? key : key + NB;
    uint64_t x[NB] = {}, y[NB], kt[NB], ktp[NB], s[NB];
    x[0] = NB + NK + 1;
    add(x, ka);
    rho(T, x, y);
    xor_in(y, kb);
    rho(T, y, x);
    add(x, ka);
    rho(T, x, kt);
    for (unsigned i = 0; i <= kRounds; i += 2) {
      const unsigned j = i / 2;
      for (unsigned c = 0; c < NB; ++c) ktp[c] = kt[c] + (0x0001000100010001ull << j);
      if constexpr (NK == NB) {
        for (unsigned m = 0; m < NB; ++m) s[m] = key[(m + j) % NK];
      } else {
        const unsigned half = (j % 2) * NB;
        for (unsigned m = 0; m < NB; ++m) s[m] = key[(m + half + j / 2) % NK];
      }
      add(s, ktp);
      rho(T, s, y);
      xor_in(y, ktp);
      rho(T, y, x);
      add(x, ktp);
      for (unsigned c = 0; c < NB; ++c) rk[i * NB + c] = x[c];
      if (i == kRounds) break;
      // K(i+1) is Ki rotated left by 2 * NB + 3 bytes as a byte string.
      constexpr unsigned q = (2 * NB + 3) / 8, r = (2 * NB + 3) % 8;
      for (unsigned m = 0; m < NB; ++m)
        rk[(i + 1) * NB + m] = (x[(m + q) % NB] >> (8 * r)) | (x[(m + q + 1) % NB] << (64 - 8 * r));
    }
    kelm::platform::wipe(x, sizeof x);
    kelm::platform::wipe(y, sizeof y);
    kelm::platform::wipe(kt, sizeof kt);
    kelm::platform::wipe(ktp, sizeof ktp);
    kelm::platform::wipe(s, sizeof s);
  }

  static void make_decryption_keys(const uint64_t* rk, uint64_t* dk) {
    for (unsigned c = 0; c < NB; ++c) {
      dk[c] = rk[c];
      dk[kRounds * NB + c] = rk[kRounds * NB + c];
    }
    for (unsigned i = 1; i < kRounds; ++i) mu(rk + i * NB, dk + i * NB);
  }
};

}  // namespace

const ExpandKeyFn kExpandKeyRoutines[kRoutineCount] = {
    nullptr, &Kalyna<2, 2>::expand_key, &Kalyna<2, 4>::expand_key, &Kalyna<4, 4>::expand_key,
    &Kalyna<4, 8>::expand_key, &Kalyna<8, 8>::expand_key};
const MakeDecryptionKeysFn kMakeDecryptionKeysRoutines[kRoutineCount] = {
    nullptr, &Kalyna<2, 2>::make_decryption_keys, &Kalyna<2, 4>::make_decryption_keys,
    &Kalyna<4, 4>::make_decryption_keys, &Kalyna<4, 8>::make_decryption_keys,
    &Kalyna<8, 8>::make_decryption_keys};
const BlockFn kEncryptBlockRoutines[kRoutineCount] = {
    nullptr, &Kalyna<2, 2>::encrypt, &Kalyna<2, 4>::encrypt, &Kalyna<4, 4>::encrypt,
    &Kalyna<4, 8>::encrypt, &Kalyna<8, 8>::encrypt};
const BlockFn kDecryptBlockRoutines[kRoutineCount] = {
    nullptr, &Kalyna<2, 2>::decrypt, &Kalyna<2, 4>::decrypt, &Kalyna<4, 4>::decrypt,
    &Kalyna<4, 8>::decrypt, &Kalyna<8, 8>::decrypt};
const uint32_t kGroupBlocks[kRoutineCount] = {1, kGroupBlocksFor(2), kGroupBlocksFor(2), kGroupBlocksFor(4),
                                              kGroupBlocksFor(4), kGroupBlocksFor(8)};

namespace {
// The group routines of every size from lane-set routines E and D, each taking S lane sets.
#define KELM_GROUP(Dir, NB, NK, F, S) &Kalyna<NB, NK>::Dir##_group<&Kalyna<NB, NK>::F, Kalyna<NB, NK>::S>
#define KELM_GROUPS(E, D, S)                                                                             \
  {{nullptr, KELM_GROUP(encrypt, 2, 2, E, S), KELM_GROUP(encrypt, 2, 4, E, S), KELM_GROUP(encrypt, 4, 4, E, S), \
    KELM_GROUP(encrypt, 4, 8, E, S), KELM_GROUP(encrypt, 8, 8, E, S)},                                     \
   {nullptr, KELM_GROUP(decrypt, 2, 2, D, S), KELM_GROUP(decrypt, 2, 4, D, S), KELM_GROUP(decrypt, 4, 4, D, S), \
    KELM_GROUP(decrypt, 4, 8, D, S), KELM_GROUP(decrypt, 8, 8, D, S)}}
constexpr GroupRoutines kPortable = KELM_GROUPS(encrypt_lane_set, decrypt_lane_set, kOneSet);
#if KELM_HAVE_BYTE_WALK_ROUNDS
constexpr GroupRoutines kTables = KELM_GROUPS(encrypt_lane_sets_walk<false>, decrypt_lane_sets_walk<false>, kWalkSets);
constexpr GroupRoutines kBextrTables =
    KELM_GROUPS(encrypt_lane_sets_walk<true>, decrypt_lane_sets_walk<true>, kWalkSets);
#else
constexpr GroupRoutines kTables = kPortable;
constexpr GroupRoutines kBextrTables = kPortable;
#endif
#undef KELM_GROUPS

// `r` with its 512/512 decryption replaced by `decrypt512`.
constexpr GroupRoutines with_decrypt512(GroupRoutines r, BlockFn decrypt512) {
  r.decrypt[kRoutineCount - 1] = decrypt512;
  return r;
}
#if KELM_HAVE_BYTE_WALK_ROUNDS && KELM_HAVE_AVX2
using Kalyna512 = Kalyna<8, 8>;
constexpr GroupRoutines kBextrTablesVectorMix = with_decrypt512(
    kBextrTables, &Kalyna512::decrypt_group<&Kalyna512::decrypt_lane_sets_walk<true, true>, Kalyna512::kWalkSets>);
#else
constexpr GroupRoutines kBextrTablesVectorMix = kBextrTables;
#endif
#undef KELM_GROUP

#if KELM_HAVE_AVX512_VBMI_GFNI
constexpr GroupRoutines kVectorGroupRoutines = {
    {nullptr, &Kalyna<2, 2>::encrypt_group_vector, &Kalyna<2, 4>::encrypt_group_vector,
     &Kalyna<4, 4>::encrypt_group_vector, &Kalyna<4, 8>::encrypt_group_vector,
     &Kalyna<8, 8>::encrypt_group_vector},
    {nullptr, &Kalyna<2, 2>::decrypt_group_vector, &Kalyna<2, 4>::decrypt_group_vector,
     &Kalyna<4, 4>::decrypt_group_vector, &Kalyna<4, 8>::decrypt_group_vector,
     &Kalyna<8, 8>::decrypt_group_vector}};
#endif
}  // namespace

const GroupRoutines kPortableGroupRoutines = kPortable;
const GroupRoutines kTableGroupRoutines = kTables;
const GroupRoutines kBextrTableGroupRoutines = kBextrTables;
const GroupRoutines kBextrTableVectorMixGroupRoutines = kBextrTablesVectorMix;

const GroupRoutines& group_routines_for_this_cpu() noexcept {
  static const GroupRoutines* const chosen = [] {
#if KELM_HAVE_AVX512_VBMI_GFNI
    if (cpu::has_avx512_vbmi_gfni()) return &kVectorGroupRoutines;
#endif
    if (!cpu::has_single_op_bextr() || !KELM_HAVE_BYTE_WALK_ROUNDS) return &kTableGroupRoutines;
    return cpu::has_avx2() ? &kBextrTableVectorMixGroupRoutines : &kBextrTableGroupRoutines;
  }();
  return *chosen;
}

const char* group_routines_provider() noexcept {
  const GroupRoutines* chosen = &group_routines_for_this_cpu();
  if (chosen == &kTableGroupRoutines) return "tables";
  if (chosen == &kBextrTableGroupRoutines) return "tables-bextr";
  return chosen == &kBextrTableVectorMixGroupRoutines ? "tables-bextr-avx2" : "avx512";
}

namespace {
// The (nb, nk) pair of each routine index.
constexpr uint32_t kPairs[kRoutineCount][2] = {{0, 0}, {2, 2}, {2, 4}, {4, 4}, {4, 8}, {8, 8}};
}  // namespace

uint32_t size_index(uint32_t nb, uint32_t nk) noexcept {
  for (uint32_t i = 1; i < kRoutineCount; ++i)
    if (kPairs[i][0] == nb && kPairs[i][1] == nk) return i;
  return kNoRoutine;
}

uint32_t round_key_count(uint32_t index) noexcept {
  if (index == kNoRoutine || index >= kRoutineCount) return 0;
  return rounds_for(kPairs[index][0], kPairs[index][1]) + 1;
}

namespace {
uint32_t state_size_index(const DSTU7624State& s) noexcept {
  if (!has_flags(s, kFlagBlockSize | kFlagRoutines)) return kNoRoutine;
  return size_index(s.nb, s.nk);
}
}  // namespace

uint32_t DSTU7624SelectExpandKey(DSTU7624State* state) noexcept {
  const uint32_t i = state_size_index(*state);
  if (i != kNoRoutine) state->enc_key_count = round_key_count(i);
  return i;
}
uint32_t DSTU7624SelectMakeDecryptionKeys(DSTU7624State* state) noexcept {
  const uint32_t i = state_size_index(*state);
  if (i != kNoRoutine) state->dec_key_count = round_key_count(i);
  return i;
}
uint32_t DSTU7624SelectEncryptBlock(const DSTU7624State* state) noexcept { return state_size_index(*state); }
uint32_t DSTU7624SelectDecryptBlock(const DSTU7624State* state) noexcept { return state_size_index(*state); }

int choose_routines(DSTU7624State* state) noexcept {
  uint32_t i = DSTU7624SelectExpandKey(state);
  if (i != kNoRoutine) {
    state->routine[kExpandKey] = i;
    i = DSTU7624SelectMakeDecryptionKeys(state);
  }
  if (i != kNoRoutine) {
    state->routine[kMakeDecryptionKeys] = i;
    i = DSTU7624SelectEncryptBlock(state);
  }
  if (i != kNoRoutine) {
    state->routine[kEncryptBlock] = i;
    i = DSTU7624SelectDecryptBlock(state);
  }
  if (i == kNoRoutine) {
    state->flags &= ~kFlagRoutines;
    return 0;
  }
  state->routine[kDecryptBlock] = i;
  return 1;
}

}  // namespace kelm::dstu7624
