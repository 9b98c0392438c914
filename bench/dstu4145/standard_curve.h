// What the DSTU 4145 benchmarks share: the standard curve of a basis and degree, and the label of
// the field product in use.
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "dstu4145/state/standard_curves.h"

namespace kelm::bench {

struct StandardCurve {
  const DSTU4145CurveParameters* curve;
  const DSTU4145BasePoint* base;
};

// The standard curve of degree m in the normal (or polynomial) basis with its base point, or
// nulls when there is none.
inline StandardCurve standard_curve(bool normal, uint32_t m) {
  using namespace kelm::dstu4145;
  const DSTU4145CurveParameters* curves = normal ? DSTU4145NBStandardCurves : DSTU4145PBStandardCurves;
  const DSTU4145BasePoint* bases = normal ? DSTU4145NBStandardBasePoints : DSTU4145PBStandardBasePoints;
  const uint32_t count = normal ? kNBStandardCount : kPBStandardCount;
  for (uint32_t i = 0; i < count; ++i)
    if (curves[i].m == m) return {&curves[i], &bases[i]};
  return {nullptr, nullptr};
}

// The field product in use, for a benchmark's label.
inline const char* field_path(bool normal) {
  if (normal) return kelm::cpu::has_clmul() ? "ring product, carry-less" : "ring product, portable";
  return kelm::cpu::has_clmul() ? "carry-less product" : "portable product";
}

}  // namespace kelm::bench
