// The polynomial-basis product and square used by this process: carry-less when it is built in
// and the CPU has PCLMULQDQ, else the comb and the table square. Chosen once.
#include "core/cpu.h"
#include "dstu4145/field/pb_field.h"

namespace kelm::dstu4145 {

PbMul pb_mul_for_this_cpu() noexcept {
  static const PbMul chosen =
#if KELM_HAVE_CLMUL
      kelm::cpu::has_clmul() ? &pb_mul_clmul :
#endif
      &pb_mul_portable;
  return chosen;
}

PbSqr pb_sqr_for_this_cpu() noexcept {
  static const PbSqr chosen =
#if KELM_HAVE_CLMUL
      kelm::cpu::has_clmul() ? &pb_sqr_clmul :
#endif
      &pb_sqr_portable;
  return chosen;
}

}  // namespace kelm::dstu4145
