// DSTU4145SetStateParameters: one parameter by type code. Every test that can refuse runs
// before the first write, so a refusal leaves the state as it was (type 1 keeps the steps that
// succeeded before it).
#include <cstring>

#include "core/record.h"
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/state/element_ops.h"
#include "dstu4145/state/state.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/dstu4145_checks.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

bool has_any(const DSTU4145State& s, uint32_t flags) { return (s.flags & flags) != 0; }
bool has_all(const DSTU4145State& s, uint32_t flags) { return (s.flags & flags) == flags; }

uint32_t read_u32(const void* data) {
  uint32_t v;
  std::memcpy(&v, data, sizeof v);
  return v;
}

// A caller's element: 19 words, 20th zero.
void read_element(uint32_t* out, const void* data) {
  uint32_t in[19];
  std::memcpy(in, data, sizeof in);
  DSTU4145ImportElement(out, in);
  platform::wipe(in, sizeof in);
}

bool is_normal(const DSTU4145State& s) { return s.basis == kBasisNormal; }

uint32_t set_domain(DSTU4145State* s, const void* data) {
  DSTU4145DomainParameters dp;
  std::memcpy(&dp, data, sizeof dp);
  DSTU4145CurveBlock curve;
  DSTU4145ImportCurve(&curve, dp.curve);
  if (DSTU4145SetCurve(s, curve) == 0) return 0;
  DSTU4145BasePointRecord base;
  DSTU4145ImportBasePoint(&base, dp.base);
  if (DSTU4145SetBasePoint(s, base) == 0) return 0;
  return (static_cast<uint64_t>(dp.bit_size) + 31) / 32 == s->w ? 1 : 0;
}

uint32_t set_public_key(DSTU4145State* s, const DSTU4145Point& Q, const uint32_t* compressed) {
  // The key is checked against the base point's order, whatever order came with it.
  if (s->check_mode != 0) {
    DSTU4145Point copy = Q;
    const uint32_t code = is_normal(*s)
                              ? DSTU4145NBCheckPoint(*s->nb_field, s->nb_work, copy, s->curve)
                              : DSTU4145PBCheckPoint(&copy, s->curve);
    if (code != 0) return 0;
  }
  s->Q = Q;
  std::memcpy(s->Q_compressed, compressed, sizeof s->Q_compressed);
  if (is_normal(*s)) {
    DSTU4145NBBuildJointTable(s);
  } else {
    DSTU4145PBBuildJointTable(s);
  }
  s->flags |= kFlagPublicKey;
  return 1;
}

uint32_t set_compressed_public_key(DSTU4145State* s, const void* data) {
  if (!has_all(*s, kFlagBasePoint)) return 0;
  uint32_t q[kElementWords];
  read_element(q, data);
  keep_field_bits(q, s->m);
  DSTU4145Point Q;
  if (is_normal(*s)) {
    DSTU4145NBDecompressPoint(*s->nb_field, s->nb_work, &Q, q, s->base.n, s->curve);
  } else {
    DSTU4145PBDecompressPoint(&Q, q, s->base.n, s->curve);
  }
  return set_public_key(s, Q, q);
}

uint32_t set_affine_public_key(DSTU4145State* s, const void* data) {
  if (!has_all(*s, kFlagBasePoint)) return 0;
  DSTU4145AffinePoint ap;
  std::memcpy(&ap, data, sizeof ap);
  DSTU4145Point Q{};
  std::memcpy(Q.X, ap.x, s->w * sizeof(uint32_t));
  std::memcpy(Q.Y, ap.y, s->w * sizeof(uint32_t));
  std::memcpy(Q.n, s->base.n, sizeof Q.n);
  set_unit(Q.Z, is_normal(*s), s->m);
  uint32_t q[kElementWords];
  if (is_normal(*s)) {
    DSTU4145NBCompressPoint(*s->nb_field, s->nb_work, Q, s->curve, q);
  } else {
    DSTU4145PBCompressPoint(Q, s->curve, q);
  }
  return set_public_key(s, Q, q);
}

// A one-time key: non-zero and below n, all 19 words compared.
bool acceptable_scalar(const DSTU4145State& s, const uint32_t* k) {
  return DSTU4145IsZero(k, kElementWords) == 0 && compare_numbers(k, s.n, kElementWords) < 0;
}

uint32_t set_private_key(DSTU4145State* s, const void* data) {
  if (!has_any(*s, kFlagCurve | kFlagBasePoint)) return 0;
  uint32_t d[kElementWords];
  WipeOnExit wipe_d(d, sizeof d);
  read_element(d, data);
  if (DSTU4145IsZero(d, kElementWords) != 0 || DSTU4145BitLength(d, kElementWords) >= s->n_bits) {
    return 0;
  }
  std::memcpy(s->d, d, sizeof d);
  DSTU4145CombRecode(s, 1);
  s->flags |= kFlagPrivateKey;
  return 1;
}

uint32_t set_one_time_key(DSTU4145State* s, const void* data) {
  if (!has_any(*s, kFlagCurve | kFlagBasePoint) || s->w == 0) return 0;
  uint32_t e[kElementWords];
  WipeOnExit wipe_e(e, sizeof e);
  read_element(e, data);
  if (!acceptable_scalar(*s, e)) return 0;
  if (s->check_mode != 0 && DSTU4145BitLength(e, kElementWords) >= s->n_bits) return 0;
  std::memcpy(s->e, e, sizeof e);
  DSTU4145CombRecode(s, 0);
  s->flags |= kFlagOneTimeKey;
  return 1;
}

uint32_t set_presignature(DSTU4145State* s, const void* data) {
  if (!has_all(*s, kFlagCurve | kFlagBasePoint | kFlagGenerator) ||
      s->filled_slots >= s->slot_capacity || s->slots == nullptr) {
    return 0;
  }
  uint32_t e[kElementWords];
  WipeOnExit wipe_e(e, sizeof e);
  read_element(e, data);
  if (!acceptable_scalar(*s, e)) return 0;
  if (s->check_mode != 0 && DSTU4145BitLength(e, kElementWords) >= s->n_bits) return 0;
  uint32_t slot = 0;
  while (slot < s->slot_capacity && DSTU4145IsZero(s->slots[slot].e, s->w) == 0) ++slot;
  if (slot == s->slot_capacity) return 0;

  // The comb multiplication reads e and its columns from the state: keep the preset key's
  // to restore them should the product be refused.
  uint32_t saved_e[kElementWords], saved_columns[kCombColumns], xy[2 * kElementWords];
  WipeOnExit wipe_saved_e(saved_e, sizeof saved_e);
  WipeOnExit wipe_saved_columns(saved_columns, sizeof saved_columns);
  WipeOnExit wipe_xy(xy, sizeof xy);
  std::memcpy(saved_e, s->e, sizeof saved_e);
  std::memcpy(saved_columns, s->comb_e, sizeof saved_columns);
  std::memcpy(s->e, e, sizeof e);
  DSTU4145CombRecode(s, 0);
  if (is_normal(*s)) {
    DSTU4145NBCombMul(s, xy, 0, 1);
  } else {
    DSTU4145PBCombMul(s, xy, 0, 1);
  }
  if (DSTU4145IsZero(xy, s->w) != 0) {
    std::memcpy(s->e, saved_e, sizeof saved_e);
    std::memcpy(s->comb_e, saved_columns, sizeof saved_columns);
    return 0;
  }
  std::memcpy(s->slots[slot].e, e, sizeof e);
  std::memcpy(s->slots[slot].x, xy, sizeof s->slots[slot].x);
  ++s->filled_slots;
  // No preset one-time key is left behind.
  platform::wipe(s->e, sizeof s->e);
  platform::wipe(s->comb_e, sizeof s->comb_e);
  s->flags &= ~kFlagOneTimeKey;
  return 1;
}

uint32_t set_signature_half(DSTU4145State* s, const void* data, bool is_s) {
  if (!has_all(*s, kFlagOrder)) return 0;
  uint32_t v[kElementWords];
  read_element(v, data);
  if (DSTU4145IsZero(v, s->w) != 0 || compare_numbers(v, s->n, s->w) >= 0) return 0;
  const uint32_t half = s->L / 16;  // bytes; L is at most kMaxSignatureBits
  auto* D = reinterpret_cast<uint8_t*>(s->D);
  if (!has_all(*s, is_s ? kFlagR : kFlagS)) std::memset(s->D, 0, sizeof s->D);
  std::memcpy(D + (is_s ? half : 0), v, half);
  s->flags |= is_s ? kFlagS : kFlagR;
  return 1;
}

uint32_t set_hash(DSTU4145State* s, const void* data) {
  if (!has_all(*s, kFlagCurve)) return 0;
  if (!has_all(*s, kFlagHashLength)) {
    s->hash_words = 8;
    s->flags |= kFlagHashLength;
  }
  std::memset(s->hash, 0, sizeof s->hash);
  std::memcpy(s->hash, data, s->hash_words * sizeof(uint32_t));  // at most 20 words
  keep_field_bits(s->hash, s->m);
  if (DSTU4145IsZero(s->hash, kElementWords) != 0) set_unit(s->hash, is_normal(*s), s->m);
  s->flags |= kFlagHash;
  return 1;
}

uint32_t set_order(DSTU4145State* s, const void* data) {
  if (!has_all(*s, kFlagCurve)) return 0;
  uint32_t n[kElementWords];
  read_element(n, data);
  const uint32_t bits = DSTU4145BitLength(n, kElementWords);
  if (bits < kMinOrderBits || bits > 32 * s->w) return 0;
  if (s->check_mode != 0 && DSTU4145CheckN(n, s->w, s->m) != 1) return 0;
  if (!has_all(*s, kFlagOrder) || !same_element(n, s->n)) {
    DSTU4145ForgetBasePointData(s);
    s->flags &= ~kFlagBasePoint;
  }
  std::memcpy(s->n, n, sizeof n);
  std::memcpy(s->base.n, n, sizeof n);
  s->n_bits = bits;
  s->L = (2 * bits + 14) & ~15u;
  s->flags |= kFlagSignatureLength | kFlagOrder;
  return 1;
}

uint32_t set_signature_bits(DSTU4145State* s, uint32_t L) {
  if (!has_all(*s, kFlagOrder) || L < 2 * s->n_bits || L % 16 != 0 || L > kMaxSignatureBits) {
    return 0;
  }
  s->L = L;
  s->flags |= kFlagSignatureLength;
  return 1;
}

uint32_t set_x_seed(DSTU4145State* s, const void* data) {
  if (!has_all(*s, kFlagCurve)) return 0;
  uint32_t x[kElementWords];
  read_element(x, data);
  if (DSTU4145BitLength(x, kElementWords) >= s->m) return 0;
  std::memcpy(s->x_seed, x, sizeof x);
  s->flags |= kFlagXSeed;
  return 1;
}

uint32_t set(DSTU4145State* s, const void* data, uint32_t type) {
  switch (type) {
    case DSTU4145_PARAM_DOMAIN:
      return set_domain(s, data);
    case DSTU4145_PARAM_CURVE: {
      DSTU4145CurveParameters cp;
      std::memcpy(&cp, data, sizeof cp);
      DSTU4145CurveBlock curve;
      DSTU4145ImportCurve(&curve, cp);
      return DSTU4145SetCurve(s, curve);
    }
    case DSTU4145_PARAM_BASE_POINT: {
      DSTU4145BasePoint bp;
      std::memcpy(&bp, data, sizeof bp);
      DSTU4145BasePointRecord base;
      DSTU4145ImportBasePoint(&base, bp);
      return DSTU4145SetBasePoint(s, base);
    }
    case DSTU4145_PARAM_AFFINE_BASE_POINT: {
      DSTU4145AffinePoint ap;
      std::memcpy(&ap, data, sizeof ap);
      uint32_t xyn[3 * kElementWords];
      DSTU4145ImportAffineBasePoint(xyn, ap);
      return DSTU4145SetAffineBasePoint(s, xyn, xyn + 20, xyn + 40);
    }
    case DSTU4145_PARAM_PRIVATE_KEY:
      return set_private_key(s, data);
    case DSTU4145_PARAM_PUBLIC_KEY:
      return set_compressed_public_key(s, data);
    case DSTU4145_PARAM_AFFINE_PUBLIC_KEY:
      return set_affine_public_key(s, data);
    case DSTU4145_PARAM_GENERATOR:
      s->generator = static_cast<DSTU4145PseudoRNGState*>(const_cast<void*>(data));
      s->flags |= kFlagGenerator;
      return 1;
    case DSTU4145_PARAM_SIGNATURE:
      if (!has_all(*s, kFlagSignatureLength)) return 0;
      std::memset(s->D, 0, sizeof s->D);
      std::memcpy(s->D, data, sizeof(DSTU4145Signature));
      s->flags |= kFlagR | kFlagS;
      return 1;
    case DSTU4145_PARAM_R:
      return set_signature_half(s, data, false);
    case DSTU4145_PARAM_S:
      return set_signature_half(s, data, true);
    case DSTU4145_PARAM_HASH:
      return set_hash(s, data);
    case DSTU4145_PARAM_PRESIGNATURE_KEY:
      return set_presignature(s, data);
    case DSTU4145_PARAM_X_SEED:
      return set_x_seed(s, data);
    case DSTU4145_PARAM_SIGNATURE_BITS:
      return set_signature_bits(s, read_u32(data));
    case DSTU4145_PARAM_ONE_TIME_KEY:
      return set_one_time_key(s, data);
    case DSTU4145_PARAM_HASH_WORDS: {
      const uint32_t words = read_u32(data);
      if (words > kMaxHashWords) return 0;
      s->hash_words = words;
      s->flags |= kFlagHashLength;
      return 1;
    }
    case DSTU4145_PARAM_ORDER:
      return set_order(s, data);
    case DSTU4145_PARAM_CHECK_MODE:
      s->check_mode = read_u32(data) != 0 ? 1 : 0;
      s->flags |= kFlagCheckModeSet;
      return 1;
    case DSTU4145_PARAM_FLAGS:
      s->flags &= read_u32(data);
      return 1;
    default:
      return 0;
  }
}

}  // namespace
}  // namespace kelm::dstu4145

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145SetStateParameters(DSTU4145State* state, const void* data,
                                              uint32_t type) noexcept {
  if (state == nullptr || data == nullptr) return 0;
  return static_cast<int32_t>(kelm::dstu4145::set(state, data, type));
}
