// The known-answer tables of DSTU4145SelfTest (selftest_data.cpp) and the inputs of
// DSTU4145TestOnStandartParameters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstu4145/state/standard_curves.h"
#include "kelmbase/dstu4145.h"

namespace kelm::dstu4145 {

// A signing case: curve, affine base point, d, e, the signature length L in bits and the first
// L/8 bytes of the signature block D for the hash of six zero words.
struct SignKnownAnswer {
  const DSTU4145CurveParameters* curve;
  DSTU4145AffinePoint base;
  uint32_t d[19];
  uint32_t e[19];
  uint32_t L;
  uint8_t D[108];
};
inline constexpr size_t kSignKnownAnswerCount = 2;
extern const SignKnownAnswer kSignKnownAnswers[kSignKnownAnswerCount];

// A verification case: curve (with the cofactor word given), affine base point and public key,
// and a signature block valid for kVerifyHashPass and not for kVerifyHashFail.
struct VerifyKnownAnswer {
  const DSTU4145CurveParameters* curve;
  uint32_t cofactor;
  DSTU4145AffinePoint base;
  DSTU4145AffinePoint Q;
  DSTU4145Signature D;
};
inline constexpr size_t kVerifyKnownAnswerCount = 3;
extern const VerifyKnownAnswer kVerifyKnownAnswers[kVerifyKnownAnswerCount];
extern const uint32_t kVerifyHashFail[6];
extern const uint32_t kVerifyHashPass[6];

// A data set of the configurable run: curve (with the cofactor word given), affine base point and
// the affine public key Q = -dP of kRunPrivateKey.
struct RunDataSet {
  const DSTU4145CurveParameters* curve;
  uint32_t cofactor;
  DSTU4145AffinePoint base;
  DSTU4145AffinePoint Q;
};
extern const RunDataSet kRunDataSets[2];
extern const uint32_t kRunPrivateKey[19];
extern const uint32_t kRunOneTimeKey[19];
extern const uint32_t kRunHash[6];

}  // namespace kelm::dstu4145
