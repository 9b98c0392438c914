// The known-answer tables of ECDHSelfTest and ECDHUASelfTest (selftest_data.cpp); a test finds
// each case in tests/data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstu4145/state/standard_curves.h"
#include "kelmbase/dstu4145.h"

namespace kelm::dstu4145 {

// The polynomial-basis curve m = 283, x^283 + x^12 + x^7 + x^5 + 1, A = 1, with cofactor word 0
// (BouncyCastle's DSTU 4145 test curve), which the DSTU 4145 self-tests share.
extern const DSTU4145CurveParameters kSelfTestCurve283;

// An ECDH vector: its curve (with the cofactor word below in place of the curve's), base point,
// both key pairs and the key both parties derive under kEcdhSelfTestUkm, the test3411 S-box and
// kEcdhSelfTestStartVector.
struct EcdhSelfTestVector {
  const DSTU4145CurveParameters* curve;
  const DSTU4145BasePoint* base;
  uint32_t cofactor;
  uint32_t dA[19];
  uint32_t dB[19];
  uint32_t QA[19];  // compressed
  uint32_t QB[19];
  uint8_t key[32];
};
inline constexpr size_t kEcdhSelfTestCount = 4;
extern const uint8_t kEcdhSelfTestUkm[8];
extern const uint8_t kEcdhSelfTestStartVector[32];
extern const EcdhSelfTestVector kEcdhSelfTestVectors[kEcdhSelfTestCount];

// An ECDHUA case: curve (cofactor word as below), base point, both private keys, both public keys
// in affine form, the UKM as a length byte and its bytes, and the key under the cryptoproA S-box,
// the zero start vector and cofactor flag 1.
struct EcdhuaSelfTestCase {
  const DSTU4145CurveParameters* curve;
  const DSTU4145BasePoint* base;
  uint32_t cofactor;
  uint32_t dA[19];
  uint32_t dB[19];
  DSTU4145AffinePoint QA;
  DSTU4145AffinePoint QB;
  uint8_t ukm[96];
  uint8_t key[32];
};
inline constexpr size_t kEcdhuaSelfTestCount = 3;
extern const EcdhuaSelfTestCase kEcdhuaSelfTestCases[kEcdhuaSelfTestCount];

// A key-wrap vector under the cryptoproA S-box.
struct KeyWrapSelfTestVector {
  uint8_t kek[32];
  uint8_t key[32];
  uint8_t ukm[8];
  uint8_t wrapped[44];
};
inline constexpr size_t kKeyWrapSelfTestCount = 2;
extern const KeyWrapSelfTestVector kKeyWrapSelfTestVectors[kKeyWrapSelfTestCount];

}  // namespace kelm::dstu4145
