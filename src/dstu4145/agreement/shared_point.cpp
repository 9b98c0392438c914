// The shared point of a key agreement, on a temporary DSTU 4145 state: the curve, base point,
// private key and peer's key are set on it in check mode, so a non-standard curve or base point
// is validated before the private key is used and the peer's key must lie in the subgroup of
// order n. Polynomial basis: the x-only ladder (constant time in d). Normal basis: the signed-digit
// multiplication of the point routines, which is not constant time in d.
#include <cstring>

#include "core/record.h"
#include "dstu4145/agreement/agreement.h"
#include "dstu4145/curve/ladder.h"
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/tables.h"  // the tabled doubling
#include "dstu4145/state/element_ops.h"
#include "dstu4145/state/state.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

bool is_normal(const DSTU4145CurveParameters& c) { return c.k1 == 0 && c.k2 == 0 && c.k3 == 0; }

// Owns the temporary state: released, and so wiped, on every way out.
struct TemporaryState {
  DSTU4145State* state = DSTU4145NewState(1, 0);
  ~TemporaryState() { DSTU4145FreeState(state); }
};

// The peer's key into state->Q: decompressed with the base point's n and accepted only as a
// finite point on the curve with n Q at infinity (the check-mode test of the public-key setting,
// without the joint tables that setting builds for verification). Compressed 0 stands for the
// point at infinity; bits from m upward are not part of the key.
bool set_peer_key(DSTU4145State* s, const uint32_t* Q) {
  uint32_t q[kElementWords] = {};
  std::memcpy(q, Q, (kElementWords - 1) * sizeof(uint32_t));
  keep_field_bits(q, s->m);
  if (DSTU4145IsZero(q, kElementWords) != 0) return false;
  DSTU4145Point p;
  uint32_t code;
  if (s->basis == kBasisNormal) {
    DSTU4145NBDecompressPoint(*s->nb_field, s->nb_work, &p, q, s->base.n, s->curve);
    code = DSTU4145NBCheckPoint(*s->nb_field, s->nb_work, p, s->curve);
  } else {
    DSTU4145PBDecompressPoint(&p, q, s->base.n, s->curve);
    DSTU4145Point copy = p;
    code = DSTU4145PBCheckPoint(&copy, s->curve);
  }
  if (code != 0) return false;
  s->Q = p;
  return true;
}

// The curve, base point and d on the state (check mode), then the peer's key; false when a
// setting is refused.
bool set_inputs(DSTU4145State* s, const DSTU4145CurveParameters& curve,
                const DSTU4145BasePoint& base, const uint32_t* d, const uint32_t* Q) {
  return DSTU4145SetStateParameters(s, &curve, DSTU4145_PARAM_CURVE) == 1 &&
         DSTU4145SetStateParameters(s, &base, DSTU4145_PARAM_BASE_POINT) == 1 &&
         DSTU4145SetStateParameters(s, d, DSTU4145_PARAM_PRIVATE_KEY) == 1 && set_peer_key(s, Q);
}

void pb_shared_x(const DSTU4145State* s, uint32_t doublings, uint32_t* x) {
  DSTU4145Point p = s->Q;  // affine, as decompressed
  WipeOnExit wipe_p(&p, sizeof p);
  if (doublings != 0) {
    for (uint32_t i = 0; i < doublings; ++i) DSTU4145PBDoubleTabled(s, p, &p);
    DSTU4145PBToAffine(p, s->curve, &p);
  }
  DSTU4145PBLadderMul(s, p, s->d, x);
}

void nb_shared_x(DSTU4145State* s, uint32_t doublings, uint32_t* x) {
  DSTU4145Point p, r;
  WipeOnExit wipe_p(&p, sizeof p), wipe_r(&r, sizeof r);
  DSTU4145NBMakePoint(&p, s->Q.X, s->Q.Y, s->n, s->m);
  for (uint32_t i = 0; i < doublings; ++i) {
    DSTU4145NBDoubleInPlace(*s->nb_field, s->nb_work, &p, s->curve);
  }
  DSTU4145NBScalarMul(*s->nb_field, s->nb_work, &p, s->d, s->curve, &r);
  if (DSTU4145NBIsFinitePoint(r, s->m) == 0) return;  // x stays zero
  DSTU4145NBToAffine(*s->nb_field, s->nb_work, r, s->curve, &r);
  std::memcpy(x, r.X, kElementWords * sizeof(uint32_t));
}

}  // namespace

uint32_t DSTU4145AgreementSharedX(const DSTU4145CurveParameters& curve,
                                  const DSTU4145BasePoint& base, const uint32_t* d,
                                  const uint32_t* Q, const AgreementRule& rule,
                                  uint32_t* x) noexcept {
  std::memset(x, 0, kElementWords * sizeof(uint32_t));
  if (rule.polynomial_only && is_normal(curve)) return 0;
  TemporaryState t;
  DSTU4145State* s = t.state;
  if (s == nullptr || !set_inputs(s, curve, base, d, Q)) return 0;
  if (s->basis == kBasisNormal) {
    nb_shared_x(s, rule.doublings, x);
  } else {
    pb_shared_x(s, rule.doublings, x);
  }
  return DSTU4145IsZero(x, kElementWords) != 0 ? 0 : 1;
}

}  // namespace kelm::dstu4145
