// x-only Montgomery ladder on polynomial-basis curves (Lopez-Dahab coordinates), for key
// agreement: out = x(k Q) with Q affine. Runs in time independent of k: every bit costs one
// add step and one double step with a conditional swap, and the field operations it uses take
// value-independent time.
#pragma once

#include <cstdint>

#include "dstu4145/curve/state_record.h"

namespace kelm::dstu4145 {

// out = x(k Q) for k below n; 0 when k Q is at infinity (k = n, k = 0). Words of k from w upward
// are not read (the scan covers 32 w bits); only the x of Q is read. B comes from the state's
// curve context.
void DSTU4145PBLadderMul(const DSTU4145State* state, const DSTU4145Point& Q, const uint32_t* k,
                         uint32_t* out) noexcept;

}  // namespace kelm::dstu4145
