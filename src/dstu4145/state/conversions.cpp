// Conversions between the external DSTU 4145 blocks and the state's 20-word elements.
#include <cstring>

#include "dstu4145/state/blocks.h"

namespace kelm::dstu4145 {

// Copies elements and parameter blocks between the 19-word external layout and the 20-word layout
// of the state. The import and export of a single element absorb the difference in word count, and
// the block conversions are built on them. The state getters and setters move whole 20-word
// elements instead, since both sides are internal. Exporting the domain parameters chains the two
// kinds: state to internal block, then block to external form. No values are validated and no
// flags are touched; that is left to the callers.
void DSTU4145ImportElement(uint32_t* out, const uint32_t* in) noexcept {
  std::memcpy(out, in, 19 * sizeof(uint32_t));
  out[19] = 0;
}

// The 20th word is dropped without a look, so it must be zero for a later import to give the same
// element back.
void DSTU4145ExportElement(uint32_t* out, const uint32_t* in) noexcept {
  std::memcpy(out, in, 19 * sizeof(uint32_t));
}

void DSTU4145ImportCurve(DSTU4145CurveBlock* out, const DSTU4145CurveParameters& in) noexcept {
  DSTU4145ImportElement(out->B, in.B);
  out->A = in.A;
  out->m = in.m;
  out->k1 = in.k1;
  out->k2 = in.k2;
  out->k3 = in.k3;
  out->cofactor = in.cofactor;
}

void DSTU4145ExportCurve(DSTU4145CurveParameters* out, const DSTU4145CurveBlock& in) noexcept {
  out->A = in.A;
  DSTU4145ExportElement(out->B, in.B);
  out->m = in.m;
  out->k1 = in.k1;
  out->k2 = in.k2;
  out->k3 = in.k3;
  out->cofactor = in.cofactor;
}

void DSTU4145ImportBasePoint(DSTU4145BasePointRecord* out, const DSTU4145BasePoint& in) noexcept {
  DSTU4145ImportElement(out->P, in.P);
  DSTU4145ImportElement(out->n, in.n);
  out->n_bits = in.n_bits;
}

void DSTU4145ExportBasePoint(DSTU4145BasePoint* out, const DSTU4145BasePointRecord& in) noexcept {
  DSTU4145ExportElement(out->P, in.P);
  DSTU4145ExportElement(out->n, in.n);
  out->n_bits = in.n_bits;
}

// xyn must hold 60 words: x starts at 0, y at 20 and n at 40.
void DSTU4145ImportAffineBasePoint(uint32_t* xyn, const DSTU4145AffinePoint& in) noexcept {
  DSTU4145ImportElement(xyn, in.x);
  DSTU4145ImportElement(xyn + 20, in.y);
  DSTU4145ImportElement(xyn + 40, in.n);
}

void DSTU4145ImportAffinePublicKey(DSTU4145Point* out, const DSTU4145AffinePoint& in) noexcept {
  DSTU4145ImportElement(out->X, in.x);
  DSTU4145ImportElement(out->Y, in.y);
  DSTU4145ImportElement(out->n, in.n);
}

// X and Y go out as stored, with no division by Z, so they are affine coordinates only if the
// point was already normalised.
void DSTU4145ExportAffinePublicKey(DSTU4145AffinePoint* out, const DSTU4145Point& in) noexcept {
  DSTU4145ExportElement(out->x, in.X);
  DSTU4145ExportElement(out->y, in.Y);
  DSTU4145ExportElement(out->n, in.n);
}

void DSTU4145ExportAffineBasePoint(DSTU4145AffineBasePoint* out, const DSTU4145Point& base,
                                   uint32_t n_bits) noexcept {
  DSTU4145ExportAffinePublicKey(&out->point, base);
  out->n_bits = n_bits;
}

void DSTU4145ExportPresignaturePair(DSTU4145Presignature* out, const uint32_t* e,
                                    const uint32_t* x) noexcept {
  DSTU4145ExportElement(out->e, e);
  DSTU4145ExportElement(out->x, x);
}

DSTU4145CurveBlock DSTU4145StateCurve(const DSTU4145State& state) noexcept {
  DSTU4145CurveBlock c;
  std::memcpy(c.B, state.B, sizeof c.B);
  c.A = state.A;
  c.m = state.m;
  c.k1 = state.k1;
  c.k2 = state.k2;
  c.k3 = state.k3;
  c.cofactor = state.cofactor;
  return c;
}

// Replaces the raw parameters only. The word count w, the basis, the curve context and the
// multiplication tables stay as they were, so the caller must renew them too, as DSTU4145SetCurve
// does.
void DSTU4145PutStateCurve(DSTU4145State* state, const DSTU4145CurveBlock& curve) noexcept {
  std::memcpy(state->B, curve.B, sizeof state->B);
  state->A = curve.A;
  state->m = curve.m;
  state->k1 = curve.k1;
  state->k2 = curve.k2;
  state->k3 = curve.k3;
  state->cofactor = curve.cofactor;
}

DSTU4145BasePointRecord DSTU4145StateBasePoint(const DSTU4145State& state) noexcept {
  DSTU4145BasePointRecord b;
  std::memcpy(b.P, state.P, sizeof b.P);
  std::memcpy(b.n, state.n, sizeof b.n);
  b.n_bits = state.n_bits;
  return b;
}

// The point record base, its tables and L still belong to the earlier base point until they are
// set separately.
void DSTU4145PutStateBasePoint(DSTU4145State* state, const DSTU4145BasePointRecord& base) noexcept {
  std::memcpy(state->P, base.P, sizeof state->P);
  std::memcpy(state->n, base.n, sizeof state->n);
  state->n_bits = base.n_bits;
}

// bit_size is not written, so out keeps the caller's value there.
void DSTU4145ExportDomainParameters(DSTU4145DomainParameters* out,
                                    const DSTU4145State& state) noexcept {
  DSTU4145ExportCurve(&out->curve, DSTU4145StateCurve(state));
  DSTU4145ExportElement(out->x_seed, state.x_seed);
  DSTU4145ExportBasePoint(&out->base, DSTU4145StateBasePoint(state));
}

}  // namespace kelm::dstu4145
