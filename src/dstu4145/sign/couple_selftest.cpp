// DSTU4145CoupleSelfTest: the two-party protocol on each polynomial-basis standard curve, checked
// by verification in the signing state and in a third state. Everything it uses is its own: a
// generator and three states per curve, released (wiped) before the next.
#include <cstring>

#include "core/record.h"
#include "dstu4145/sign/test_generator.h"
#include "dstu4145/state/standard_curves.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/dstu4145_couple.h"
#include "kelmbase/dstu4145_prng.h"

using namespace kelm::dstu4145;

namespace {

struct Owned {
  DSTU4145PseudoRNGState* gen = nullptr;
  DSTU4145State* a = nullptr;
  DSTU4145State* b = nullptr;
  DSTU4145State* v = nullptr;
  ~Owned() {
    DSTU4145ReleaseState(a);
    DSTU4145ReleaseState(b);
    DSTU4145ReleaseState(v);
    DSTU4145PseudoRNGDeinitialize(gen);
  }
};

bool set(DSTU4145State* s, const void* data, uint32_t type) {
  return DSTU4145SetStateParameters(s, data, type) == 1;
}

bool get(DSTU4145State* s, void* out, uint32_t type) {
  return DSTU4145GetStateParameters(s, out, type) == 1;
}

// A party's state: curve, base point, generator, key pair and hash.
DSTU4145State* party(uint32_t i, DSTU4145PseudoRNGState* gen, const uint32_t* hash) {
  DSTU4145State* s = DSTU4145AcquireState(1, 0);
  if (s == nullptr) return nullptr;
  if (!set(s, gen, DSTU4145_PARAM_GENERATOR) ||
      !set(s, &DSTU4145PBStandardCurves[i], DSTU4145_PARAM_CURVE) ||
      !set(s, &DSTU4145PBStandardBasePoints[i], DSTU4145_PARAM_BASE_POINT) ||
      DSTU4145GenerateParameters(s, 3) != 1 || !set(s, hash, DSTU4145_PARAM_HASH)) {
    DSTU4145ReleaseState(s);
    return nullptr;
  }
  return s;
}

bool run_curve(uint32_t i) {
  Owned o;
  o.gen = DSTU4145PseudoRNGInitialize(kTestGeneratorSeed, kTestGeneratorDate, kTestGeneratorKey,
                                      kTestGeneratorSBox);
  if (o.gen == nullptr) return false;
  uint32_t hash[8];
  DSTU4145PseudoRNGGenerateSequenceInBits(reinterpret_cast<uint8_t*>(hash), 256, o.gen);
  o.a = party(i, o.gen, hash);
  o.b = party(i, o.gen, hash);
  if (o.a == nullptr || o.b == nullptr) return false;
  uint32_t qa[19], qb[19], ra[19], rb[19], ea[19], eb[19], r[19], sa[19], sb[19], s[19], q[19];
  kelm::WipeOnExit wipe_ea(ea, sizeof ea), wipe_eb(eb, sizeof eb);
  if (!get(o.a, qa, DSTU4145_PARAM_PUBLIC_KEY) || !get(o.b, qb, DSTU4145_PARAM_PUBLIC_KEY)) {
    return false;
  }
  // Each party carries its e outside the state between the exchanges.
  if (DSTU4145CoupleMakeSignR(o.a, ra) != 1 || !get(o.a, ea, DSTU4145_PARAM_ONE_TIME_KEY) ||
      DSTU4145CoupleMakeSignR(o.b, rb) != 1 || !get(o.b, eb, DSTU4145_PARAM_ONE_TIME_KEY) ||
      DSTU4145CoupleMakeCommonSignR(o.b, rb, ra, r) != 1 ||
      !set(o.a, ea, DSTU4145_PARAM_ONE_TIME_KEY) || DSTU4145CoupleMakeSignS(o.a, r, sa) != 1 ||
      !set(o.b, eb, DSTU4145_PARAM_ONE_TIME_KEY) || DSTU4145CoupleMakeSignS(o.b, r, sb) != 1 ||
      DSTU4145CoupleMakeCommonSignS(o.b, sb, sa, s) != 1 ||
      DSTU4145CoupleMakeCommonSign(o.b, r, s) != 1) {
    return false;
  }
  DSTU4145Signature D;
  if (DSTU4145CoupleMakeCommonKeyQ(o.b, qa) != 1 || !get(o.b, q, DSTU4145_PARAM_PUBLIC_KEY) ||
      !set(o.b, q, DSTU4145_PARAM_PUBLIC_KEY) || DSTU4145VerifySignature(o.b) != 1 ||
      DSTU4145GenerateParameters(o.b, 9) != 1 || !get(o.b, &D, DSTU4145_PARAM_SIGNATURE)) {
    return false;
  }
  // A third party that knows only both public keys.
  o.v = DSTU4145AcquireState(1, 0);
  return o.v != nullptr && set(o.v, &DSTU4145PBStandardCurves[i], DSTU4145_PARAM_CURVE) &&
         set(o.v, &DSTU4145PBStandardBasePoints[i], DSTU4145_PARAM_BASE_POINT) &&
         set(o.v, qb, DSTU4145_PARAM_PUBLIC_KEY) && DSTU4145CoupleMakeCommonKeyQ(o.v, qa) == 1 &&
         get(o.v, q, DSTU4145_PARAM_PUBLIC_KEY) && set(o.v, q, DSTU4145_PARAM_PUBLIC_KEY) &&
         set(o.v, hash, DSTU4145_PARAM_HASH) && set(o.v, &D, DSTU4145_PARAM_SIGNATURE) &&
         DSTU4145VerifySignature(o.v) == 1;
}

}  // namespace

// Declared in include/kelmbase/dstu4145_couple.h.
extern "C" int32_t DSTU4145CoupleSelfTest() noexcept {
  for (uint32_t i = 0; i < kPBStandardCount; ++i) {
    if (!run_curve(i)) return 0;
  }
  return 1;
}
