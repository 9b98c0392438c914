// Curve setting and the rule that drops data made for another curve (state.h).
#include <cstring>

#include "core/record.h"
#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/integer/gf2_poly.h"
#include "dstu4145/state/element_ops.h"
#include "dstu4145/state/standard_tables.h"
#include "dstu4145/state/state.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

// Installs a curve in the state and clears what was computed for the previous one. Setting runs in
// two phases: limits, standard-curve lookup, context, optional checks and allocations come first
// and may refuse; then the old data is dropped and the new fields are written without a further
// refusal. Giving the curve already in place skips both and keeps keys and base point. Dropping is
// layered too: the curve-level reset calls the base-point-level one, which also serves when only
// the base point changes.
constexpr uint32_t kNBAllowedDegrees[] = {173, 179, 191, 233, 239, 251, 281,
                                          293, 359, 419, 431, 443, 491, 509};

bool is_normal(const DSTU4145CurveBlock& c) { return c.k1 == 0 && c.k2 == 0 && c.k3 == 0; }

// The exponents, highest first.
void sorted_exponents(const DSTU4145CurveBlock& c, uint32_t* k) {
  k[0] = c.k1;
  k[1] = c.k2;
  k[2] = c.k3;
  // Two bubble passes are enough for three values: (3, 6, 7) becomes (6, 7, 3) after the first and
  // (7, 6, 3) after the second.
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2 - i; ++j) {
      if (k[j] < k[j + 1]) {
        const uint32_t t = k[j];
        k[j] = k[j + 1];
        k[j + 1] = t;
      }
    }
  }
}

// The mathematical tests check mode adds for a curve that is not standard.
bool passes_curve_checks(const DSTU4145CurveBlock& c, const DSTU4145CurveContext& ctx) {
  const uint32_t w = element_words(c.m);
  // A is a single bit, B = 0 would make the curve singular, and B may have no bits at or above
  // position m.
  if (c.A > 1 || DSTU4145IsZero(c.B, w) != 0 || DSTU4145BitLength(c.B, w) > c.m) return false;
  if (is_normal(c)) return true;
  return compare_numbers(c.B, ctx.field.f, w) < 0 &&
         DSTU4145CheckFieldPolynomial(c.m, c.k1, c.k2, c.k3) == 1;
}

}  // namespace

bool DSTU4145SameExponents(const DSTU4145CurveBlock& a, const DSTU4145CurveBlock& b) noexcept {
  uint32_t ka[3], kb[3];
  sorted_exponents(a, ka);
  sorted_exponents(b, kb);
  return ka[0] == kb[0] && ka[1] == kb[1] && ka[2] == kb[2];
}

bool DSTU4145CurveWithinLimits(const DSTU4145CurveBlock& c) noexcept {
  if (is_normal(c)) {
    for (uint32_t d : kNBAllowedDegrees) {
      if (c.m == d) return true;
    }
    return false;
  }
  // This bound applies whatever the check mode. The cap of 571 gives 18 words, below the 20 of an
  // element, so word counts derived from m stay within the arrays.
  if (c.m % 2 == 0 || c.m < 163 || c.m > 571) return false;
  const bool trinomial = c.k2 == 0 && c.k3 == 0;
  // Exactly one zero among k2 and k3 fits neither form and is refused. A trinomial must carry its
  // exponent in k1.
  const bool pentanomial = c.k2 != 0 && c.k3 != 0 && c.k2 != c.k3;
  return c.k1 != 0 && c.k1 < c.m && c.k2 < c.m && c.k3 < c.m && c.k1 != c.k2 && c.k1 != c.k3 &&
         (trinomial || pentanomial);
}

bool DSTU4145SameCurve(const DSTU4145State& state, const DSTU4145CurveBlock& c) noexcept {
  const uint32_t basis = is_normal(c) ? kBasisNormal : kBasisPolynomial;
  return (state.flags & kFlagCurve) != 0 && state.basis == basis && state.A == c.A &&
         state.m == c.m && DSTU4145SameExponents(DSTU4145StateCurve(state), c) &&
         same_element(state.B, c.B);
}

// kFlagCurve and the curve fields stay as they are; the caller overwrites them next.
void DSTU4145ForgetCurveData(DSTU4145State* state) noexcept {
  DSTU4145ForgetBasePointData(state);
  state->flags &= ~(kFlagBasePoint | kFlagPrivateKey | kFlagR | kFlagS | kFlagHash | kFlagXSeed |
                    kFlagSignatureLength | kFlagOrder);
  platform::wipe(state->d, sizeof state->d);
  platform::wipe(state->comb_d, sizeof state->comb_d);
  std::memset(state->x_seed, 0, sizeof state->x_seed);
  std::memset(state->P, 0, sizeof state->P);
  std::memset(state->n, 0, sizeof state->n);
  std::memset(&state->base, 0, sizeof state->base);
  state->n_bits = 0;
  state->comb_width = 0;
  state->L = 0;
  std::memset(state->D, 0, sizeof state->D);
  std::memset(state->hash, 0, sizeof state->hash);
}

// The private key is kept, and finish_base_point recodes it for the new comb width. The public key
// and the presignature data depend on the old base point, so they go.
void DSTU4145ForgetBasePointData(DSTU4145State* state) noexcept {
  state->flags &= ~(kFlagStoredPair | kFlagOneTimeKey | kFlagPublicKey);
  platform::wipe(state->pair_e, sizeof state->pair_e);
  platform::wipe(state->pair_x, sizeof state->pair_x);
  platform::wipe(state->e, sizeof state->e);
  platform::wipe(state->comb_e, sizeof state->comb_e);
  // The whole capacity is wiped, not just the filled slots, and the buffer stays allocated for
  // reuse.
  if (state->slots != nullptr) {
    platform::wipe(state->slots,
                   static_cast<size_t>(state->slot_capacity) * sizeof(DSTU4145PresignSlot));
  }
  state->filled_slots = 0;
  std::memset(state->Q_compressed, 0, sizeof state->Q_compressed);
  std::memset(&state->Q, 0, sizeof state->Q);
}

uint32_t DSTU4145SetCurve(DSTU4145State* state, const DSTU4145CurveBlock& given,
                          bool use_standard) noexcept {
  if (!DSTU4145CurveWithinLimits(given)) return 0;
  DSTU4145CurveBlock c = given;
  const uint32_t w = element_words(c.m);
  const bool normal = is_normal(c);
  // For m = 163, w is 6 and words 6..19 are cleared. DSTU4145SameCurve compares all 20 words, so
  // leftovers there would make an equal curve look different.
  for (uint32_t i = w; i < kElementWords; ++i) c.B[i] = 0;
  // Returning here keeps the keys, base point and presignatures; only the cofactor, which the
  // comparison ignores, may change.
  if (DSTU4145SameCurve(*state, c)) {
    state->cofactor = c.cofactor;
    return 1;
  }

  int32_t index = -1;
  if (use_standard && DSTU4145LoadStandardCurves() == 1) {
    index = DSTU4145FindStandardCurve(c, normal ? 0 : 1);
  }
  const DSTU4145CacheRecord* record = DSTU4145StandardRecord(normal, index);

  // Everything the commit needs is made first, so a refusal leaves the state as it was.
  DSTU4145CurveContext ctx{};
  DSTU4145NBField* field = nullptr;  // the curve's normal-basis field: owned unless from a record
  if (record != nullptr) {
    const uint32_t cofactor = c.cofactor;
    std::memcpy(c.B, record->B, sizeof c.B);
    c.A = record->A;
    c.m = record->m;
    c.k1 = record->k1;
    c.k2 = record->k2;
    c.k3 = record->k3;
    c.cofactor = cofactor;
    ctx = record->curve;
    // This points into the shared standard record. Setting from_standard to 1 below is what keeps
    // a later curve change from releasing it.
    if (normal) field = const_cast<DSTU4145NBField*>(&record->nb_field);
  } else if (normal) {
    DSTU4145NBCurveInit(&ctx, c.A, c.B, c.m);
  } else if (DSTU4145PBCurveInit(&ctx, c.A, c.B, c.m, c.k1, c.k2, c.k3) == 0) {
    return 0;
  }
  // Placed after the context setup because the polynomial-basis test reads ctx.field.f. Curves
  // taken from a standard record skip it.
  if (record == nullptr && state->check_mode != 0 && !passes_curve_checks(c, ctx)) return 0;
  if (normal && state->nb_work == nullptr) {
    state->nb_work = acquire_record<DSTU4145NBWork>();  // working memory, never observable
    if (state->nb_work == nullptr) return 0;
  }
  if (normal && record == nullptr) {
    field = acquire_record<DSTU4145NBField>();
    if (field == nullptr) return 0;
    if (DSTU4145NBFieldInit(c.m, field) == 0) {
      release_record(field);
      return 0;
    }
  }

  DSTU4145ForgetCurveData(state);
  // from_standard still describes the outgoing curve here, so this must run before it is rewritten
  // below. A field borrowed from a standard record is left alone.
  if (state->nb_field != nullptr && state->from_standard == 0) release_record(state->nb_field);
  DSTU4145PutStateCurve(state, c);
  state->curve = ctx;
  if (record != nullptr && !normal) {
    state->mul_b = record->mul_b;
    state->mul_c = record->mul_c;
  } else if (!normal) {
    DSTU4145PBBuildMulTable(ctx.B, &state->mul_b, w);
    DSTU4145PBBuildMulTable(ctx.c, &state->mul_c, w);
  } else {
    // Normal basis gets no tables; zeroing removes those of an earlier polynomial-basis curve.
    std::memset(&state->mul_b, 0, sizeof state->mul_b);
    std::memset(&state->mul_c, 0, sizeof state->mul_c);
  }
  state->nb_field = field;
  state->from_standard = record != nullptr ? 1 : 0;
  state->standard_index = record != nullptr ? index : -1;
  state->basis = normal ? kBasisNormal : kBasisPolynomial;
  state->w = w;
  state->flags |= kFlagCurve;
  return 1;
}

}  // namespace kelm::dstu4145
