// The polynomial-basis product and square used by this process: the carry-less product and the
// spread square when they are built in and the CPU runs them, else the comb and the table square.
// Both follow one test, so that forcing the portable paths (KELM_CPU) runs both portable forms.
// Chosen once.
#include "core/cpu.h"
#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145 {

bool pb_fast_available() noexcept {
#if KELM_HAVE_CLMUL
  static const bool available = kelm::cpu::has_clmul() && __builtin_cpu_supports("ssse3");
  return available;
#else
  return false;
#endif
}

PbMul pb_mul_for_this_cpu() noexcept {
  static const PbMul chosen =
#if KELM_HAVE_CLMUL
      pb_fast_available() ? &pb_mul_clmul :
#endif
      &pb_mul_portable;
  return chosen;
}

PbSqr pb_sqr_for_this_cpu() noexcept {
  static const PbSqr chosen =
#if KELM_HAVE_CLMUL
      pb_fast_available() ? &pb_sqr_spread :
#endif
      &pb_sqr_portable;
  return chosen;
}

}  // namespace kelm::dstu4145
