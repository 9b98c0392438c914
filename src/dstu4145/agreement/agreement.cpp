// ECDHCalculateSharedKey and ECDHUACalculateSharedKey: the shared x coordinate on a temporary
// DSTU 4145 state, then a GOST 34.311-95 digest of it. Every secret (the state with d, the shared
// point, x and its bytes, the digest) lives in storage wiped before the call returns.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/record.h"
#include "dstu4145/curve/ladder.h"
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/state/state.h"
#include "kelmbase/ecdh.h"
#include "kelmbase/gost34311.h"

namespace kelm::dstu4145 {
namespace {

// Releases (and so wipes) a state on every way out.
struct StateGuard {
  DSTU4145State* s;
  ~StateGuard() { DSTU4145FreeState(s); }
};

struct HashGuard {
  GOST34311State* s;
  ~HashGuard() { GOST34311ReleaseState(s); }
};

bool all_zero(const uint32_t* v, size_t n) {
  uint32_t acc = 0;
  for (size_t i = 0; i < n; ++i) acc |= v[i];
  return acc == 0;
}

// Sets curve, base point, d and the peer's key Q on a new state. A curve with base point that is
// not a standard one is set again on a state in check mode, so that it is validated before d is
// used; Q is always set in check mode (on the curve, n Q at infinity). Null on any refusal.
DSTU4145State* agreement_state(const DSTU4145CurveParameters* curve, const DSTU4145BasePoint* base,
                               const uint32_t* d, const uint32_t* Q) noexcept {
  if (all_zero(Q, 19)) return nullptr;  // the point at infinity
  DSTU4145State* s = DSTU4145NewState(0, 0);
  if (s == nullptr) return nullptr;
  const auto set_domain = [&](DSTU4145State* st) {
    return DSTU4145SetStateParameters(st, curve, DSTU4145_PARAM_CURVE) == 1 &&
           DSTU4145SetStateParameters(st, base, DSTU4145_PARAM_BASE_POINT) == 1;
  };
  if (!set_domain(s)) {
    DSTU4145FreeState(s);
    return nullptr;
  }
  if (DSTU4145StandardBasePointIndex(*s) < 0) {
    DSTU4145FreeState(s);
    s = DSTU4145NewState(1, 0);
    if (s == nullptr) return nullptr;
    if (!set_domain(s)) {
      DSTU4145FreeState(s);
      return nullptr;
    }
  }
  s->check_mode = 1;
  if (DSTU4145SetStateParameters(s, d, DSTU4145_PARAM_PRIVATE_KEY) != 1 ||
      DSTU4145SetStateParameters(s, Q, DSTU4145_PARAM_PUBLIC_KEY) != 1) {
    DSTU4145FreeState(s);
    return nullptr;
  }
  return s;
}

// x = x(d 2^doublings Q) of the state's d and Q; false when the point is at infinity or x is 0.
bool shared_x(DSTU4145State* s, uint32_t doublings, uint32_t* x) noexcept {
  DSTU4145Point q = s->Q, r;
  WipeOnExit wipe_q(&q, sizeof q), wipe_r(&r, sizeof r);
  std::memset(x, 0, 20 * sizeof(uint32_t));
  if (s->basis == kBasisPolynomial) {
    for (uint32_t i = 0; i < doublings; ++i) DSTU4145PBDoubleTabled(s, q, &q);
    if (doublings != 0) DSTU4145PBToAffine(q, s->curve, &q);
    DSTU4145PBLadderMul(s, q, s->d, x);
  } else {
    DSTU4145NBMakePoint(&q, s->Q.X, s->Q.Y, s->n, s->m);
    for (uint32_t i = 0; i < doublings; ++i) DSTU4145NBDoubleInPlace(*s->nb_field, s->nb_work, &q, s->curve);
    DSTU4145NBScalarMul(*s->nb_field, s->nb_work, &q, s->d, s->curve, &r);
    if (DSTU4145NBIsFinitePoint(r, s->m) == 0) return false;
    DSTU4145Point a;
    WipeOnExit wipe_a(&a, sizeof a);
    DSTU4145NBToAffine(*s->nb_field, s->nb_work, r, s->curve, &a);
    std::memcpy(x, a.X, 20 * sizeof(uint32_t));
  }
  return !all_zero(x, 20);
}

// x as k = (bitlen(x) + 7) / 8 little-endian bytes; returns k.
size_t x_bytes(const uint32_t* x, uint8_t* out) noexcept {
  size_t k = 0;
  for (size_t i = 0; i < 80; ++i) {
    out[i] = static_cast<uint8_t>(x[i / 4] >> (8 * (i % 4)));
    if (out[i] != 0) k = i + 1;
  }
  return k;
}

// The digest of the given pieces under the S-box and start vector into out; false on a failure.
bool digest(const uint8_t* sbox, const uint8_t* start_vector,
            std::initializer_list<std::pair<const uint8_t*, size_t>> pieces, uint8_t* out) noexcept {
  HashGuard h{GOST34311AcquireState()};
  if (h.s == nullptr || GOST34311SetStateParameters(h.s, sbox, GOST34311_PARAM_SBOX) != 1 ||
      GOST34311SetStateParameters(h.s, start_vector, GOST34311_PARAM_START_VECTOR) != 1)
    return false;
  for (const auto& [p, n] : pieces)
    if (n != 0 && GOST34311HashData(p, static_cast<uint32_t>(n), h.s) != 1) return false;
  return GOST34311FinalizeHash(0, h.s) == 1 && GOST34311GetStateParameters(h.s, out, GOST34311_PARAM_HASH) == 1;
}

KELM_NOINLINE int32_t agree(const DSTU4145CurveParameters* curve, const DSTU4145BasePoint* base,
                            const uint32_t* d, const uint32_t* Q, bool ua, int32_t use_cofactor,
                            const uint8_t* ukm, uint32_t ukm_len, const uint8_t* sbox,
                            const uint8_t* start_vector, uint8_t* out) noexcept {
  if (curve == nullptr || base == nullptr || d == nullptr || Q == nullptr || ukm == nullptr ||
      sbox == nullptr || out == nullptr)
    return 0;
  uint32_t doublings = 0;
  if (!ua) {
    if (curve->k1 == 0 && curve->k2 == 0 && curve->k3 == 0) return 0;  // normal basis
    doublings = curve->cofactor != 0 ? 1 : 0;
  } else if (use_cofactor != 0 && curve->cofactor != 0) {
    if (curve->cofactor != 2 && curve->cofactor != 4) return 0;
    doublings = curve->cofactor / 2;
  }
  StateGuard st{agreement_state(curve, base, d, Q)};
  if (st.s == nullptr) return 0;
  uint32_t x[20];
  uint8_t bytes[80], key[32];
  WipeOnExit wipe_x(x, sizeof x), wipe_bytes(bytes, sizeof bytes), wipe_key(key, sizeof key);
  if (!shared_x(st.s, doublings, x)) return 0;
  const size_t k = x_bytes(x, bytes);
  bool ok;
  if (ua) {
    for (size_t i = 0; i < k / 2; ++i) std::swap(bytes[i], bytes[k - 1 - i]);
    static const uint8_t kCounter[4] = {0, 0, 0, 1};
    ok = digest(sbox, start_vector, {{bytes, k}, {kCounter, 4}, {ukm, ukm_len}}, key);
  } else {
    ok = digest(sbox, start_vector, {{bytes, k}, {ukm, 8}}, key);
  }
  if (!ok) return 0;
  std::memcpy(out, key, sizeof key);
  return 1;
}

}  // namespace
}  // namespace kelm::dstu4145

// Declared in include/kelmbase/ecdh.h.
extern "C" int32_t ECDHCalculateSharedKey(const DSTU4145CurveParameters* curve,
                                          const DSTU4145BasePoint* base_point,
                                          const uint32_t* private_key, const uint32_t* public_key,
                                          const uint8_t* ukm, const uint8_t* sbox,
                                          const uint8_t* start_vector, uint8_t* out) noexcept {
  const int32_t r = kelm::dstu4145::agree(curve, base_point, private_key, public_key, false, 0, ukm,
                                          8, sbox, start_vector, out);
  kelm::wipe_stack();  // the ladder and the hash spill words of d and x
  return r;
}

// Declared in include/kelmbase/ecdh.h.
extern "C" int32_t ECDHUACalculateSharedKey(const DSTU4145CurveParameters* curve,
                                            const DSTU4145BasePoint* base_point,
                                            const uint32_t* private_key,
                                            const uint32_t* public_key, int32_t use_cofactor,
                                            const uint8_t* ukm, uint32_t ukm_len,
                                            const uint8_t* sbox, const uint8_t* start_vector,
                                            uint8_t* out) noexcept {
  const int32_t r = kelm::dstu4145::agree(curve, base_point, private_key, public_key, true,
                                          use_cofactor, ukm, ukm_len, sbox, start_vector, out);
  kelm::wipe_stack();
  return r;
}
