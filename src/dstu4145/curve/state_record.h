// The DSTU4145State record: curve, field, base point with its tables, keys, one-time keys, hash,
// signature, presignature slots and lengths, with a flag word saying which are present. It lives
// with the curve layer because the table and ladder routines take it; the state layer adds its
// lifetime, the external blocks and the parameter setting, the signing and agreement layers
// compute with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dstu4145/curve/point.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/pb_field.h"

struct DSTU4145PseudoRNGState;

// One presignature: a one-time key e and x(eP). Empty when the first w words of e are zero.
struct DSTU4145PresignSlot {
  uint32_t e[20];
  uint32_t x[20];
};
static_assert(sizeof(DSTU4145PresignSlot) == 160);

namespace kelm::dstu4145 {

// Flag bits of DSTU4145State::flags: one per parameter or result present.
inline constexpr uint32_t kFlagCurve = 0x1;          // curve
inline constexpr uint32_t kFlagBasePoint = 0x2;      // P, its record, comb table, joint 1..7
inline constexpr uint32_t kFlagPrivateKey = 0x4;     // d with its comb columns
inline constexpr uint32_t kFlagPublicKey = 0x8;      // Q with joint entries 8..63
inline constexpr uint32_t kFlagGenerator = 0x10;     // generator attached
inline constexpr uint32_t kFlagR = 0x20;             // r in D
inline constexpr uint32_t kFlagS = 0x40;             // s in D
inline constexpr uint32_t kFlagHash = 0x80;          // hash
inline constexpr uint32_t kFlagStoredPair = 0x100;   // stored presignature pair
inline constexpr uint32_t kFlagXSeed = 0x200;        // x-seed
inline constexpr uint32_t kFlagOneTimeKey = 0x400;   // preset one-time key e with its columns
inline constexpr uint32_t kFlagSignatureLength = 0x800;  // L
inline constexpr uint32_t kFlagHashLength = 0x1000;  // hash length in words
inline constexpr uint32_t kFlagOrder = 0x2000;       // order n
inline constexpr uint32_t kFlagCheckModeSet = 0x10000;  // check mode set by type 21

inline constexpr uint32_t kBasisPolynomial = 0;
inline constexpr uint32_t kBasisNormal = 1;

inline constexpr uint32_t kCombColumns = 80;  // column arrays; the comb width is at most 76

}  // namespace kelm::dstu4145

// Affine copy of a comb table (entry c = the sum over the bits r set in c of 2^(r t) times a
// point), for mixed additions. An entry marked in at_infinity is the point at infinity and has
// x = y = 0. source says what the copy was made from: words 0..59 the point's X, Y, Z (comb
// entry 1, or the public key with Z = one), word 60 the comb width t, word 61 one once built.
// A copy whose source differs from the state's tables is not used.
struct DSTU4145AffineComb {
  uint32_t x[256][20];
  uint32_t y[256][20];
  uint32_t at_infinity[8];   // bit c % 32 of word c / 32
  uint32_t source[64];
};
static_assert(sizeof(DSTU4145AffineComb) == 41248);

// Every element and number is 20 little-endian 32-bit words, the 20th zero; w = (m + 31) / 32
// words carry a field element. The fields from B to w are the internal domain record (curve
// block B..cofactor, then x-seed, then the base-point record P, n, n_bits, then w), read and
// written in one piece by the domain-parameter conversions.
struct DSTU4145State {
  DSTU4145MulTable mul_b;        // polynomial basis: the 16 multiples of B
  DSTU4145MulTable mul_c;        // polynomial basis: the 16 multiples of B^(2^(m-2))
  // Internal domain record.
  uint32_t B[20];                // curve coefficient B
  uint32_t A;                    // curve coefficient A (0 or 1)
  uint32_t m;                    // field degree
  uint32_t k1, k2, k3;           // field polynomial exponents; all 0 mark a normal basis
  uint32_t cofactor;             // as the caller gave it
  uint32_t x_seed[20];           // element from which a base point can be generated
  uint32_t P[20];                // base point, compressed
  uint32_t n[20];                // order of the base point
  uint32_t n_bits;               // bit length of n
  uint32_t w;                    // element word count (m + 31) / 32
  // Keys, hash and signature.
  uint32_t d[20];                // private key
  uint32_t e[20];                // preset one-time key
  uint32_t Q_compressed[20];     // public key, compressed
  DSTU4145Point Q;               // public key as a point record (affine)
  uint32_t D[40];                // signature: r in the first L/16 bytes, s in the next L/16
  uint32_t hash[20];             // hash value to sign or verify
  // Tables.
  DSTU4145CombTable comb;        // fixed-base table of the base point
  uint32_t comb_e[80];           // e recoded into comb columns
  uint32_t comb_d[80];           // d recoded into comb columns
  uint32_t comb_width;           // t = (n_bits + 7) / 8
  uint32_t pair_e[20];           // stored presignature pair: one-time key
  uint32_t pair_x[20];           // stored presignature pair: x(eP)
  DSTU4145CurveContext curve;    // B, its fourth root, the field and A
  DSTU4145Point base;            // the base point as a point record (X, Y, Z, n)
  DSTU4145JointTable joint;      // entry i + 8j = iP + jQ
  // Bookkeeping.
  uint32_t slot_capacity;        // presignature slots, fixed at acquire
  uint32_t filled_slots;         // slots that hold a pair
  uint32_t flags;                // kFlag* bits
  uint32_t basis;                // kBasisPolynomial or kBasisNormal
  DSTU4145PseudoRNGState* generator;  // attached generator, not owned
  uint32_t L;                    // signature length in bits
  uint32_t hash_words;           // 32-bit words of the hash value
  int32_t check_mode;            // non-zero: validate parameters as they are set
  DSTU4145PresignSlot* slots;    // owned slot table (slot_capacity entries) or null
  DSTU4145NBField* nb_field;     // normal basis: owned, or inside the standard tables
  uint32_t from_standard;        // 1 when the curve came from the standard tables
  int32_t standard_index;        // index among the standard curves of its basis, -1 for none
  // Beyond the fields above, owned by this state.
  DSTU4145NBWork* nb_work;       // normal basis: working memory of products and inversions
  // Internal forms of the tables: same results, fewer field operations.
  DSTU4145AffineComb comb_affine;    // comb table of the base point, affine
  DSTU4145AffineComb comb_upper_affine;  // the same for 2^h P, h = (t + 1) / 2: entry c is 2^h
                                         // times entry c of comb_affine
  DSTU4145AffineComb comb_q_affine;  // comb table of the public key, affine
};
static_assert(offsetof(DSTU4145State, A) == offsetof(DSTU4145State, B) + 80);
static_assert(offsetof(DSTU4145State, w) - offsetof(DSTU4145State, B) == 348);
static_assert(std::is_standard_layout_v<DSTU4145State> &&
              std::is_trivially_copyable_v<DSTU4145State>);
