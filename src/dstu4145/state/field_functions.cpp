// The exported field functions in the field of a state's curve: trace, half-trace and the
// quadratic solver, on inputs first reduced into the field.
#include <cstring>

#include "dstu4145/curve/state_record.h"
#include "dstu4145/field/nb_field.h"
#include "dstu4145/field/pb_field.h"
#include "dstu4145/state/blocks.h"
#include "dstu4145/state/element_ops.h"
#include "kelmbase/dstu4145.h"

namespace kelm::dstu4145 {
namespace {

bool has_curve(const DSTU4145State* s) { return s != nullptr && (s->flags & kFlagCurve) != 0; }

// out = the caller's 19 words as a field element: modulo the field polynomial in polynomial
// basis (word by word from the top, acc = acc x^32 + word), bits from m upward cleared in
// normal basis.
void reduce_input(const DSTU4145State& s, const uint32_t* in, uint32_t* out) {
  uint32_t words[19];
  std::memcpy(words, in, sizeof words);
  if (s.basis == kBasisNormal) {
    DSTU4145ImportElement(out, words);
    keep_field_bits(out, s.m);
    return;
  }
  const DSTU4145PBField& f = s.curve.field;
  uint32_t acc[kElementWords] = {};
  for (uint32_t j = 19; j > 0; --j) {
    uint32_t t[kDoubleWords] = {};
    t[0] = words[j - 1];
    std::memcpy(t + 1, acc, f.w * sizeof(uint32_t));
    pb_reduce(t, f, acc);
  }
  std::memcpy(out, acc, sizeof acc);
}

}  // namespace
}  // namespace kelm::dstu4145

using namespace kelm::dstu4145;

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145Trace(DSTU4145State* state, const uint32_t* x) noexcept {
  if (!has_curve(state) || x == nullptr) return -1;
  uint32_t e[kElementWords];
  reduce_input(*state, x, e);
  const uint32_t t = state->basis == kBasisNormal ? DSTU4145NBTrace(e, state->m)
                                                  : DSTU4145PBTrace(e, state->curve.field);
  return static_cast<int32_t>(t & 1);
}

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145HalfTrace(DSTU4145State* state, const uint32_t* x,
                                     uint32_t* out) noexcept {
  if (!has_curve(state) || x == nullptr || out == nullptr) return 0;
  uint32_t e[kElementWords], h[kElementWords];
  reduce_input(*state, x, e);
  if (state->basis == kBasisNormal) {
    DSTU4145NBHalfTrace(e, h, state->m);
  } else {
    DSTU4145PBHalfTrace(e, state->curve.field, h);
  }
  std::memcpy(out, h, 19 * sizeof(uint32_t));
  return 1;
}

// Declared in include/kelmbase/dstu4145.h.
extern "C" uint8_t DSTU4145SolveQuadEqual(DSTU4145State* state, const uint32_t* u,
                                          const uint32_t* v, uint32_t* z) noexcept {
  if (!has_curve(state) || u == nullptr || v == nullptr || z == nullptr) return 255;
  uint32_t eu[kElementWords], ev[kElementWords], ez[kElementWords] = {};
  reduce_input(*state, u, eu);
  reduce_input(*state, v, ev);
  uint32_t count;
  if (state->basis == kBasisNormal) {
    count = DSTU4145NBSolveQuad(*state->nb_field, state->nb_work, ev, eu, ez, state->m);
  } else {
    count = DSTU4145PBSolveQuad(ev, eu, state->curve.field, ez);
  }
  std::memcpy(z, ez, 19 * sizeof(uint32_t));
  return static_cast<uint8_t>(count);
}
