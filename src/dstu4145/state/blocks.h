// The internal forms of the external DSTU 4145 blocks (20-word elements) and the conversions
// between the external blocks of include/kelmbase/dstu4145.h and the state. Each element crosses
// the boundary as 19 words; inside it is 20 words with the 20th zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstu4145/curve/state_record.h"
#include "kelmbase/dstu4145.h"

// The curve block: the state's fields B..cofactor, in their order.
struct DSTU4145CurveBlock {
  uint32_t B[20];
  uint32_t A;
  uint32_t m;
  uint32_t k1, k2, k3;
  uint32_t cofactor;
};
static_assert(sizeof(DSTU4145CurveBlock) == 104);
static_assert(offsetof(DSTU4145State, cofactor) - offsetof(DSTU4145State, B) ==
              offsetof(DSTU4145CurveBlock, cofactor));

// The base-point record: the state's fields P, n and n_bits.
struct DSTU4145BasePointRecord {
  uint32_t P[20];
  uint32_t n[20];
  uint32_t n_bits;
};
static_assert(sizeof(DSTU4145BasePointRecord) == 164);
static_assert(offsetof(DSTU4145State, n_bits) - offsetof(DSTU4145State, P) ==
              offsetof(DSTU4145BasePointRecord, n_bits));

static_assert(sizeof(DSTU4145CurveParameters) == 100 && sizeof(DSTU4145BasePoint) == 156 &&
              sizeof(DSTU4145AffinePoint) == 228 && sizeof(DSTU4145AffineBasePoint) == 232 &&
              sizeof(DSTU4145DomainParameters) == 336 && sizeof(DSTU4145Signature) == 152 &&
              sizeof(DSTU4145Presignature) == 152);
static_assert(offsetof(DSTU4145DomainParameters, x_seed) == 100 &&
              offsetof(DSTU4145DomainParameters, base) == 176 &&
              offsetof(DSTU4145DomainParameters, bit_size) == 332);

namespace kelm::dstu4145 {

// The public flag macros are the state's flag bits.
static_assert(DSTU4145_FLAG_CURVE == kFlagCurve && DSTU4145_FLAG_BASE_POINT == kFlagBasePoint &&
              DSTU4145_FLAG_PRIVATE_KEY == kFlagPrivateKey &&
              DSTU4145_FLAG_PUBLIC_KEY == kFlagPublicKey &&
              DSTU4145_FLAG_GENERATOR == kFlagGenerator && DSTU4145_FLAG_R == kFlagR &&
              DSTU4145_FLAG_S == kFlagS && DSTU4145_FLAG_HASH == kFlagHash &&
              DSTU4145_FLAG_STORED_PAIR == kFlagStoredPair &&
              DSTU4145_FLAG_X_SEED == kFlagXSeed &&
              DSTU4145_FLAG_ONE_TIME_KEY == kFlagOneTimeKey &&
              DSTU4145_FLAG_SIGNATURE_BITS == kFlagSignatureLength &&
              DSTU4145_FLAG_HASH_WORDS == kFlagHashLength && DSTU4145_FLAG_ORDER == kFlagOrder &&
              DSTU4145_FLAG_CHECK_MODE_SET == kFlagCheckModeSet);

// Bytes of the domain block that Get writes: everything before bit_size.
inline constexpr size_t kDomainGetBytes = offsetof(DSTU4145DomainParameters, bit_size);

// out = the 19 words of in, 20th word zero.
void DSTU4145ImportElement(uint32_t* out, const uint32_t* in) noexcept;
// out = the first 19 words of in.
void DSTU4145ExportElement(uint32_t* out, const uint32_t* in) noexcept;

void DSTU4145ImportCurve(DSTU4145CurveBlock* out, const DSTU4145CurveParameters& in) noexcept;
void DSTU4145ExportCurve(DSTU4145CurveParameters* out, const DSTU4145CurveBlock& in) noexcept;
// P and n; n_bits copied as given (the setting computes its own).
void DSTU4145ImportBasePoint(DSTU4145BasePointRecord* out, const DSTU4145BasePoint& in) noexcept;
void DSTU4145ExportBasePoint(DSTU4145BasePoint* out, const DSTU4145BasePointRecord& in) noexcept;
// Three consecutive 20-word elements x, y, n.
void DSTU4145ImportAffineBasePoint(uint32_t* xyn, const DSTU4145AffinePoint& in) noexcept;
// X, Y and the order of a point record; Z untouched.
void DSTU4145ImportAffinePublicKey(DSTU4145Point* out, const DSTU4145AffinePoint& in) noexcept;
void DSTU4145ExportAffinePublicKey(DSTU4145AffinePoint* out, const DSTU4145Point& in) noexcept;
void DSTU4145ExportAffineBasePoint(DSTU4145AffineBasePoint* out, const DSTU4145Point& base,
                                   uint32_t n_bits) noexcept;
// e then x of a slot or the stored pair.
void DSTU4145ExportPresignaturePair(DSTU4145Presignature* out, const uint32_t* e,
                                    const uint32_t* x) noexcept;

// The state's curve block and base-point record, and their replacement.
DSTU4145CurveBlock DSTU4145StateCurve(const DSTU4145State& state) noexcept;
void DSTU4145PutStateCurve(DSTU4145State* state, const DSTU4145CurveBlock& curve) noexcept;
DSTU4145BasePointRecord DSTU4145StateBasePoint(const DSTU4145State& state) noexcept;
void DSTU4145PutStateBasePoint(DSTU4145State* state, const DSTU4145BasePointRecord& base) noexcept;

// Curve block, x-seed and base-point record of the state as the first 332 bytes of the block.
void DSTU4145ExportDomainParameters(DSTU4145DomainParameters* out,
                                    const DSTU4145State& state) noexcept;

}  // namespace kelm::dstu4145
