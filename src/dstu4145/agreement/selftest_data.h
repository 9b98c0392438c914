// Known answers of the key-agreement self-tests (selftest_data.cpp, written by
// scripts/gen_ecdh_vectors.py).
#pragma once

#include <cstdint>

#include "kelmbase/dstu4145.h"

namespace kelm::dstu4145 {

// One agreement: curve, base point, both parties' keys (public ones compressed and affine), the
// UKM and the expected key (ECDH's or ECDHUA's with the cofactor applied).
struct AgreementCase {
  DSTU4145CurveParameters curve;
  DSTU4145BasePoint base;
  uint32_t dA[19], dB[19];
  uint32_t QA[19], QB[19];
  DSTU4145AffinePoint QA_affine, QB_affine;
  uint32_t ukm_len;
  uint8_t ukm[96];
  uint8_t key[32];
};

extern const uint8_t kAgreementSBox[64];
extern const uint8_t kEcdhStartVector[32];
extern const uint8_t kEcdhUkm[8];
extern const AgreementCase kEcdhCases[4];
extern const AgreementCase kEcdhUaCases[3];

}  // namespace kelm::dstu4145
