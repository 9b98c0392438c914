// DSTU4145GetStateParameters: one parameter by type code; nothing in the state changes.
#include <cstring>

#include "dstu4145/state/blocks.h"
#include "dstu4145/state/state.h"
#include "kelmbase/dstu4145.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

template <typename T>
uint32_t put(void* out, const T& value) {
  std::memcpy(out, &value, sizeof value);
  return 1;
}

uint32_t put_element(void* out, const uint32_t* e) {
  std::memcpy(out, e, 19 * sizeof(uint32_t));
  return 1;
}

uint32_t put_pair(void* out, const uint32_t* e, const uint32_t* x) {
  DSTU4145Presignature pair;
  DSTU4145ExportPresignaturePair(&pair, e, x);
  const uint32_t r = put(out, pair);
  platform::wipe(&pair, sizeof pair);
  return r;
}

// Bytes from..from + L/16 - 1 of D as an element, the rest zero.
uint32_t put_signature_half(void* out, const DSTU4145State& s, uint32_t from) {
  uint8_t v[76] = {};
  std::memcpy(v, reinterpret_cast<const uint8_t*>(s.D) + from, s.L / 16);
  std::memcpy(out, v, sizeof v);
  return 1;
}

uint32_t get(const DSTU4145State& s, void* out, uint32_t type) {
  const auto has = [&](uint32_t f) { return (s.flags & f) == f; };
  switch (type) {
    case DSTU4145_PARAM_DOMAIN: {
      if ((s.flags & (kFlagCurve | kFlagBasePoint)) == 0) return 0;
      DSTU4145DomainParameters dp;
      DSTU4145ExportDomainParameters(&dp, s);
      std::memcpy(out, &dp, kDomainGetBytes);
      return 1;
    }
    case DSTU4145_PARAM_CURVE: {
      if (!has(kFlagCurve)) return 0;
      DSTU4145CurveParameters cp;
      DSTU4145ExportCurve(&cp, DSTU4145StateCurve(s));
      return put(out, cp);
    }
    case DSTU4145_PARAM_BASE_POINT: {
      if (!has(kFlagBasePoint)) return 0;
      DSTU4145BasePoint bp;
      DSTU4145ExportBasePoint(&bp, DSTU4145StateBasePoint(s));
      return put(out, bp);
    }
    case DSTU4145_PARAM_AFFINE_BASE_POINT: {
      if (!has(kFlagBasePoint)) return 0;
      DSTU4145AffineBasePoint ap;
      DSTU4145ExportAffineBasePoint(&ap, s.base, s.n_bits);
      return put(out, ap);
    }
    case DSTU4145_PARAM_PRIVATE_KEY:
      return has(kFlagPrivateKey) ? put_element(out, s.d) : 0;
    case DSTU4145_PARAM_PUBLIC_KEY:
      return has(kFlagPublicKey) ? put_element(out, s.Q_compressed) : 0;
    case DSTU4145_PARAM_AFFINE_PUBLIC_KEY: {
      if (!has(kFlagPublicKey)) return 0;
      DSTU4145AffinePoint ap;
      DSTU4145ExportAffinePublicKey(&ap, s.Q);
      return put(out, ap);
    }
    case DSTU4145_PARAM_SIGNATURE:
      if ((s.flags & (kFlagR | kFlagS)) == 0) return 0;
      std::memcpy(out, s.D, sizeof(DSTU4145Signature));
      return 1;
    case DSTU4145_PARAM_R:
      return has(kFlagR) ? put_signature_half(out, s, 0) : 0;
    case DSTU4145_PARAM_S:
      return has(kFlagS) ? put_signature_half(out, s, s.L / 16) : 0;
    case DSTU4145_PARAM_HASH:
      return has(kFlagHash | kFlagCurve) ? put_element(out, s.hash) : 0;
    case DSTU4145_PARAM_X_SEED:
      return has(kFlagXSeed) ? put_element(out, s.x_seed) : 0;
    case DSTU4145_PARAM_SIGNATURE_BITS:
      return has(kFlagSignatureLength) ? put(out, s.L) : 0;
    case DSTU4145_PARAM_ONE_TIME_KEY:
      return has(kFlagOneTimeKey) ? put_element(out, s.e) : 0;
    case DSTU4145_PARAM_STORED_PAIR:
      return has(kFlagStoredPair) ? put_pair(out, s.pair_e, s.pair_x) : 0;
    case DSTU4145_PARAM_HASH_WORDS:
      return has(kFlagHashLength) ? put(out, s.hash_words) : 0;
    case DSTU4145_PARAM_ORDER:
      return has(kFlagOrder) ? put_element(out, s.n) : 0;
    case DSTU4145_PARAM_ORDER_BITS:
      return (s.flags & (kFlagCurve | kFlagBasePoint | kFlagGenerator)) != 0 ? put(out, s.n_bits)
                                                                              : 0;
    case DSTU4145_PARAM_SLOT0:
      return s.slot_capacity != 0 && s.slots != nullptr
                 ? put_pair(out, s.slots[0].e, s.slots[0].x)
                 : 0;
    case DSTU4145_PARAM_PUBLIC_X:
      return has(kFlagPublicKey) ? put_element(out, s.Q.X) : 0;
    case DSTU4145_PARAM_PUBLIC_Y:
      return has(kFlagPublicKey) ? put_element(out, s.Q.Y) : 0;
    case DSTU4145_PARAM_PUBLIC_X_BITS:
      return has(kFlagPublicKey) ? put(out, DSTU4145BitLength(s.Q.X, s.w == 0 ? 1 : s.w)) : 0;
    case DSTU4145_PARAM_PUBLIC_Y_BITS:
      return has(kFlagPublicKey) ? put(out, DSTU4145BitLength(s.Q.Y, s.w == 0 ? 1 : s.w)) : 0;
    default:
      return 0;
  }
}

}  // namespace
}  // namespace kelm::dstu4145

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145GetStateParameters(DSTU4145State* state, void* out,
                                              uint32_t type) noexcept {
  if (state == nullptr || out == nullptr) return 0;
  return static_cast<int32_t>(kelm::dstu4145::get(*state, out, type));
}
