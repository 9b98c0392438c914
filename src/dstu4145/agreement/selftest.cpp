// ECDHSelfTest and ECDHUASelfTest: the built-in known answers, both parties each, into local
// buffers; the key-wrap vectors wrap and unwrap.
#include <cstring>

#include "core/ct.h"
#include "dstu4145/agreement/selftest.h"
#include "dstu4145/state/state.h"
#include "gost28147/named_sboxes.h"
#include "kelmbase/ecdh.h"
#include "kelmbase/gost28147_keywrap.h"

namespace kelm::dstu4145 {
namespace {

// Replays fixed vectors through the public agreement and key-wrap calls and turns the outcome into
// 1 or 0. Each check is one && chain, so the first refused call or differing byte ends it. The
// ECDHUA cases share one state, on which the curve and base point are set before a party's affine
// public key is compressed. The curve is copied before its cofactor word is replaced, since the
// tables share const curve records.
DSTU4145CurveParameters with_cofactor(const DSTU4145CurveParameters& c, uint32_t cofactor) {
  DSTU4145CurveParameters r = c;
  r.cofactor = cofactor;
  return r;
}

// Party A combines dA with QB and party B combines dB with QA. Both results are compared with the
// stored key, not merely with each other, so an error common to both sides still shows.
bool ecdh_vector_passes(const EcdhSelfTestVector& v) {
  const DSTU4145CurveParameters curve = with_cofactor(*v.curve, v.cofactor);
  uint8_t key_a[32], key_b[32];
  return ECDHCalculateSharedKey(&curve, v.base, v.dA, v.QB, kEcdhSelfTestUkm,
                                gost28147::kSBoxTest3411, kEcdhSelfTestStartVector, key_a) == 1 &&
         ct::equal(key_a, v.key, 32) == 1 &&
         ECDHCalculateSharedKey(&curve, v.base, v.dB, v.QA, kEcdhSelfTestUkm,
                                gost28147::kSBoxTest3411, kEcdhSelfTestStartVector, key_b) == 1 &&
         ct::equal(key_b, v.key, 32) == 1;
}

// The compressed form of an affine public key on the conversion state.
bool compress(DSTU4145State* s, const DSTU4145AffinePoint& Q, uint32_t* out) {
  return DSTU4145SetStateParameters(s, &Q, DSTU4145_PARAM_AFFINE_PUBLIC_KEY) == 1 &&
         DSTU4145GetStateParameters(s, out, DSTU4145_PARAM_PUBLIC_KEY) == 1;
}

bool ecdhua_party_passes(DSTU4145State* s, const DSTU4145CurveParameters& curve,
                         const EcdhuaSelfTestCase& c, const uint32_t* d,
                         const DSTU4145AffinePoint& Q) {
  uint32_t q[19];
  uint8_t key[32];
  // The first UKM byte is the length and the data starts at the second: a leading 64 passes the 64
  // bytes from ukm + 1. With flag 1, cofactor 2 gives one doubling and cofactor 4 gives two.
  return compress(s, Q, q) &&
         ECDHUACalculateSharedKey(&curve, c.base, d, q, 1, c.ukm + 1, c.ukm[0],
                                  gost28147::kSBoxCryptoProA, nullptr, key) == 1 &&
         ct::equal(key, c.key, 32) == 1;
}

bool ecdhua_case_passes(DSTU4145State* s, const EcdhuaSelfTestCase& c) {
  const DSTU4145CurveParameters curve = with_cofactor(*c.curve, c.cofactor);
  // Curve and base point must be on the state before either party runs, because compress works on
  // whatever curve the state holds.
  return DSTU4145SetStateParameters(s, &curve, DSTU4145_PARAM_CURVE) == 1 &&
         DSTU4145SetStateParameters(s, c.base, DSTU4145_PARAM_BASE_POINT) == 1 &&
         ecdhua_party_passes(s, curve, c, c.dA, c.QB) &&
         ecdhua_party_passes(s, curve, c, c.dB, c.QA);
}

bool wrap_vector_passes(const KeyWrapSelfTestVector& v) {
  uint8_t wrapped[44], key[32];
  return GOST28147WrapSharedKey(v.kek, gost28147::kSBoxCryptoProA, v.key, v.ukm, nullptr,
                                wrapped) == 1 &&
         std::memcmp(wrapped, v.wrapped, sizeof wrapped) == 0 &&
         GOST28147UnwrapSharedKey(v.kek, gost28147::kSBoxCryptoProA, v.wrapped, key) == 1 &&
         ct::equal(key, v.key, 32) == 1;
}

}  // namespace
}  // namespace kelm::dstu4145

// Declared in include/kelmbase/ecdh.h.
extern "C" int32_t ECDHSelfTest(int32_t selector) noexcept {
  using namespace kelm::dstu4145;
  // Selector 0 runs the first vector alone; any other value runs all four.
  const size_t count = selector == 0 ? 1 : kEcdhSelfTestCount;
  for (size_t i = 0; i < count; ++i) {
    if (!ecdh_vector_passes(kEcdhSelfTestVectors[i])) return 0;
  }
  return 1;
}

// Declared in include/kelmbase/ecdh.h.
extern "C" int32_t ECDHUASelfTest(int32_t selector) noexcept {
  using namespace kelm::dstu4145;
  const size_t cases = selector == 0 ? 1 : kEcdhuaSelfTestCount;
  const size_t wraps = selector == 0 ? 1 : kKeyWrapSelfTestCount;
  DSTU4145State* s = DSTU4145NewState(0, 0);
  if (s == nullptr) return 0;
  bool ok = true;
  // Once ok is false both loops stop, yet the state is still released in between, as the wrap
  // vectors do not need it.
  for (size_t i = 0; i < cases && ok; ++i) ok = ecdhua_case_passes(s, kEcdhuaSelfTestCases[i]);
  DSTU4145FreeState(s);
  for (size_t i = 0; i < wraps && ok; ++i) ok = wrap_vector_passes(kKeyWrapSelfTestVectors[i]);
  return ok ? 1 : 0;
}
