// ECDHSelfTest and ECDHUASelfTest: the agreements against stored known answers in both directions,
// and the GOST 28147-89 key wrap both ways.
#include <cstring>

#include "core/ct.h"
#include "dstu4145/agreement/selftest_data.h"
#include "gost28147/named_sboxes.h"
#include "kelmbase/ecdh.h"
#include "kelmbase/gost28147_keywrap.h"

namespace kelm::dstu4145 {
namespace {

struct WrapVector {
  uint8_t kek[32], key[32], ukm[8], wrapped[44];
};

// wrap_1 and wrap_2 of tests/data/gost28147_keywrap.txt (S-box CryptoPro A).
const WrapVector kWrapVectors[2] = {
    {{0x8A, 0x3F, 0x0C, 0x6E, 0x91, 0xD2, 0x45, 0x7B, 0xB4, 0xE1, 0x0F, 0x9C, 0x23, 0xA6, 0xD5, 0x87,
      0x0E, 0x1F, 0x2A, 0x3B, 0x4C, 0x5D, 0x6E, 0x7F, 0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7},
     {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF,
      0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x00},
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
     {0x5D, 0xB7, 0x50, 0x01, 0x6A, 0x2F, 0x72, 0x12, 0x37, 0xAE, 0x3A, 0x84, 0x99, 0x5E, 0x8D,
      0xEC, 0xE1, 0xDD, 0x07, 0xE5, 0xA8, 0x2B, 0x04, 0x64, 0x9B, 0xBC, 0x3B, 0x42, 0x4B, 0x07,
      0x81, 0x6E, 0x9C, 0xDB, 0x72, 0xC4, 0xDE, 0x56, 0xA1, 0x02, 0x5C, 0xDA, 0x35, 0x30}},
    {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
      0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F},
     {0x5A, 0x5A, 0x5A, 0x5A, 0xA5, 0xA5, 0xA5, 0xA5, 0xC3, 0xC3, 0xC3, 0xC3, 0x3C, 0x3C, 0x3C, 0x3C,
      0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0, 0x99, 0x99, 0x99, 0x99, 0x66, 0x66, 0x66, 0x66},
     {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87},
     {0x61, 0xD5, 0x70, 0xBD, 0x01, 0x06, 0x8E, 0x26, 0x3F, 0xCA, 0x71, 0x3A, 0x09, 0x66, 0x34,
      0x0C, 0xB8, 0x17, 0x19, 0xD7, 0x7E, 0xC1, 0x9F, 0x32, 0x65, 0x4E, 0xE4, 0x79, 0x2A, 0x6E,
      0x61, 0x24, 0x35, 0x4E, 0x01, 0xDA, 0xDA, 0x17, 0x1F, 0xC3, 0xA3, 0xAF, 0x3C, 0x6B}},
};

bool same(const uint8_t* a, const uint8_t* b, size_t n) { return ct::equal(a, b, n) == 1; }

}  // namespace
}  // namespace kelm::dstu4145

using namespace kelm::dstu4145;

// Declared in include/kelmbase/ecdh.h.
extern "C" int32_t ECDHSelfTest(int32_t selector) noexcept {
  const int count = selector == 0 ? 1 : 4;
  for (int i = 0; i < count; ++i) {
    const AgreementCase& c = kEcdhCases[i];
    uint8_t a[32], b[32];
    if (ECDHCalculateSharedKey(&c.curve, &c.base, c.dA, c.QB, kEcdhUkm, kAgreementSBox,
                               kEcdhStartVector, a) != 1 ||
        !same(a, c.key, 32) ||
        ECDHCalculateSharedKey(&c.curve, &c.base, c.dB, c.QA, kEcdhUkm, kAgreementSBox,
                               kEcdhStartVector, b) != 1 ||
        !same(a, b, 32))
      return 0;
  }
  return 1;
}

// Declared in include/kelmbase/ecdh.h.
extern "C" int32_t ECDHUASelfTest(int32_t selector) noexcept {
  const int count = selector == 0 ? 1 : 3;
  const uint8_t zero_start[32] = {};
  DSTU4145State* conv = DSTU4145AcquireState(0, 0);
  if (conv == nullptr) return 0;
  bool ok = true;
  for (int i = 0; ok && i < count; ++i) {
    const AgreementCase& c = kEcdhUaCases[i];
    // The public keys are given affine; the conversion state compresses them.
    uint32_t qa[19], qb[19];
    uint8_t a[32], b[32];
    ok = DSTU4145SetStateParameters(conv, &c.curve, DSTU4145_PARAM_CURVE) == 1 &&
         DSTU4145SetStateParameters(conv, &c.base, DSTU4145_PARAM_BASE_POINT) == 1 &&
         DSTU4145SetStateParameters(conv, &c.QB_affine, DSTU4145_PARAM_AFFINE_PUBLIC_KEY) == 1 &&
         DSTU4145GetStateParameters(conv, qb, DSTU4145_PARAM_PUBLIC_KEY) == 1 &&
         ECDHUACalculateSharedKey(&c.curve, &c.base, c.dA, qb, 1, c.ukm, c.ukm_len, kAgreementSBox,
                                  zero_start, a) == 1 &&
         same(a, c.key, 32) &&
         DSTU4145SetStateParameters(conv, &c.QA_affine, DSTU4145_PARAM_AFFINE_PUBLIC_KEY) == 1 &&
         DSTU4145GetStateParameters(conv, qa, DSTU4145_PARAM_PUBLIC_KEY) == 1 &&
         ECDHUACalculateSharedKey(&c.curve, &c.base, c.dB, qa, 1, c.ukm, c.ukm_len, kAgreementSBox,
                                  zero_start, b) == 1 &&
         same(b, c.key, 32);
  }
  DSTU4145ReleaseState(conv);
  for (int i = 0; ok && i < (selector == 0 ? 1 : 2); ++i) {
    const WrapVector& v = kWrapVectors[i];
    uint8_t wrapped[44], key[32];
    ok = GOST28147WrapSharedKey(v.kek, kelm::gost28147::kSBoxCryptoProA, v.key, v.ukm, nullptr,
                                wrapped) == 1 &&
         same(wrapped, v.wrapped, 44) &&
         GOST28147UnwrapSharedKey(v.kek, kelm::gost28147::kSBoxCryptoProA, v.wrapped, key) == 1 &&
         same(key, v.key, 32);
  }
  return ok ? 1 : 0;
}
