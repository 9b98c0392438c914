// Base-point setting, its check, and the standard base point lookup (state.h).
#include <cstring>

#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/state/element_ops.h"
#include "dstu4145/state/standard_tables.h"
#include "dstu4145/state/state.h"
#include "kelmbase/dstu4145_checks.h"

namespace kelm::dstu4145 {
namespace {

bool normal_basis(const DSTU4145State& s) { return s.basis == kBasisNormal; }

// The order's bit length when it is acceptable for the state's curve: at least kMinOrderBits
// and within the curve's w words; 0 otherwise.
uint32_t order_bits(const DSTU4145State& s, const uint32_t* n) {
  const uint32_t bits = DSTU4145BitLength(n, kElementWords);
  return bits >= kMinOrderBits && bits <= 32 * s.w ? bits : 0;
}

// Check-mode test of a candidate base point: its order passes CheckN, X is non-zero, and the
// point is on the curve with n times it at infinity.
bool base_point_passes(DSTU4145State* s, const DSTU4145Point& p) {
  if (DSTU4145CheckN(p.n, s->w, s->m) != 1 || DSTU4145IsZero(p.X, s->w) != 0) return false;
  if (normal_basis(*s)) return DSTU4145NBCheckPoint(*s->nb_field, s->nb_work, p, s->curve) == 0;
  DSTU4145Point copy = p;
  return DSTU4145PBCheckPoint(&copy, s->curve) == 0;
}

// The commit shared by every way of setting a base point.
void finish_base_point(DSTU4145State* s, uint32_t n_bits) {
  s->n_bits = n_bits;
  s->flags |= kFlagBasePoint | kFlagSignatureLength | kFlagOrder;
  s->L = (2 * n_bits + 14) & ~15u;
  if ((s->flags & kFlagPrivateKey) != 0) DSTU4145CombRecode(s, 1);  // comb width may differ
}

// Installs a computed base point (record, P, n) and builds its tables.
void install_computed(DSTU4145State* s, const DSTU4145Point& base, const uint32_t* P,
                      uint32_t n_bits) {
  DSTU4145ForgetBasePointData(s);
  s->base = base;
  std::memcpy(s->P, P, sizeof s->P);
  std::memcpy(s->n, base.n, sizeof s->n);
  s->n_bits = n_bits;
  if (normal_basis(*s)) {
    DSTU4145NBBuildBaseTables(s);
  } else {
    DSTU4145PBBuildBaseTables(s);
  }
  finish_base_point(s, n_bits);
}

// Copies the standard base point of the state's standard curve when `matches` says the
// candidate is it; returns true when it did.
template <typename Matches>
bool take_standard(DSTU4145State* s, bool use_standard, Matches matches) {
  if (!use_standard || s->from_standard == 0) return false;
  const DSTU4145CacheRecord* r = DSTU4145StandardRecord(s->basis, s->standard_index);
  if (r == nullptr || !matches(*r)) return false;
  DSTU4145ForgetBasePointData(s);
  s->base = r->base;
  std::memcpy(s->P, r->P, sizeof s->P);
  std::memcpy(s->n, r->n, sizeof s->n);
  s->comb = r->comb;
  s->joint = r->joint;
  s->comb_width = r->comb_width;
  // The affine comb tables: copied when an earlier state made them for this base point, else
  // made here and offered to the next.
  if (const DSTU4145SharedAffineComb* shared =
          DSTU4145FindSharedAffineComb(s->basis, s->standard_index)) {
    s->comb_affine = shared->comb;
    s->comb_upper_affine = shared->upper;
  } else {
    if (normal_basis(*s)) {
      DSTU4145NBBuildBaseAffine(s);
    } else {
      DSTU4145PBBuildBaseAffine(s);
    }
    DSTU4145OfferSharedAffineComb(s->basis, s->standard_index, *s);
  }
  finish_base_point(s, r->n_bits);
  return true;
}

}  // namespace

uint32_t DSTU4145CheckBasePoint(DSTU4145State* state) noexcept {
  return base_point_passes(state, state->base) ? 1 : 0;
}

uint32_t DSTU4145SetBasePoint(DSTU4145State* s, const DSTU4145BasePointRecord& given,
                              bool use_standard) noexcept {
  if ((s->flags & kFlagCurve) == 0) return 0;
  if (use_standard) DSTU4145LoadStandardCurves();
  uint32_t P[kElementWords];
  uint32_t n[kElementWords];
  std::memcpy(P, given.P, sizeof P);
  keep_field_bits(P, s->m);
  std::memcpy(n, given.n, sizeof n);
  n[kElementWords - 1] = 0;
  if (take_standard(s, use_standard, [&](const DSTU4145CacheRecord& r) {
        return same_element(P, r.P) && same_element(n, r.n);
      })) {
    return 1;
  }
  const uint32_t bits = order_bits(*s, n);
  if (bits == 0) return 0;
  DSTU4145Point base;
  if (normal_basis(*s)) {
    DSTU4145NBDecompressPoint(*s->nb_field, s->nb_work, &base, P, n, s->curve);
  } else {
    DSTU4145PBDecompressPoint(&base, P, n, s->curve);
  }
  if (s->check_mode != 0 && !base_point_passes(s, base)) return 0;
  install_computed(s, base, P, bits);
  return 1;
}

uint32_t DSTU4145SetAffineBasePoint(DSTU4145State* s, const uint32_t* x, const uint32_t* y,
                                    const uint32_t* n_given, bool use_standard) noexcept {
  if ((s->flags & kFlagCurve) == 0) return 0;
  if (use_standard) DSTU4145LoadStandardCurves();
  uint32_t X[kElementWords] = {}, Y[kElementWords] = {}, n[kElementWords] = {};
  std::memcpy(X, x, s->w * sizeof(uint32_t));
  std::memcpy(Y, y, s->w * sizeof(uint32_t));
  std::memcpy(n, n_given, (kElementWords - 1) * sizeof(uint32_t));
  if (take_standard(s, use_standard, [&](const DSTU4145CacheRecord& r) {
        return same_element(X, r.base.X) && same_element(Y, r.base.Y) &&
               same_element(n, r.base.n);
      })) {
    return 1;
  }
  const uint32_t bits = order_bits(*s, n);
  if (bits == 0) return 0;
  DSTU4145Point base;
  uint32_t P[kElementWords];
  if (normal_basis(*s)) {
    DSTU4145NBMakePoint(&base, X, Y, n, s->m);
    DSTU4145NBCompressPoint(*s->nb_field, s->nb_work, base, s->curve, P);
  } else {
    std::memcpy(base.X, X, sizeof X);
    std::memcpy(base.Y, Y, sizeof Y);
    set_unit(base.Z, false, s->m);
    std::memcpy(base.n, n, sizeof n);
    DSTU4145PBCompressPoint(base, s->curve, P);
  }
  if (s->check_mode != 0 && !base_point_passes(s, base)) return 0;
  install_computed(s, base, P, bits);
  return 1;
}

int32_t DSTU4145StandardBasePointIndex(const DSTU4145State& s) noexcept {
  if ((s.flags & (kFlagCurve | kFlagBasePoint)) != (kFlagCurve | kFlagBasePoint) ||
      s.from_standard == 0) {
    return -1;
  }
  const DSTU4145CacheRecord* r = DSTU4145StandardRecord(s.basis, s.standard_index);
  if (r == nullptr || !same_element(s.P, r->P) || !same_element(s.n, r->n)) return -1;
  return s.standard_index;
}

}  // namespace kelm::dstu4145
