// The arithmetic modulo n behind s = (e + d r) mod n, run under Valgrind memcheck with d and e
// marked undefined (VALGRIND_MAKE_MEM_UNDEFINED): memcheck fails the run on any branch or memory
// index that depends on them. Results are marked defined again and compared with the same
// routines on unmarked inputs. For every standard order n.
//   modn_ct_check          the check (run under valgrind --error-exitcode=1)
//   modn_ct_check --leaky  a branch on d: memcheck must object, showing the marking reaches it
#include <valgrind/memcheck.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "dstu4145/field/field_element.h"
#include "dstu4145/sign/scalar.h"
#include "dstu4145/state/standard_curves.h"

namespace {

using namespace kelm::dstu4145;

// r (public) and d, e (secret) below 2^(bitlen(n) - 1).
void fill(std::mt19937_64& rng, uint32_t bits, uint32_t* v) {
  std::memset(v, 0, 20 * sizeof(uint32_t));
  for (uint32_t i = 0; 32 * i < bits - 1; ++i) v[i] = static_cast<uint32_t>(rng());
  const uint32_t top = (bits - 1) / 32, used = (bits - 1) % 32;
  if (used != 0) v[top] &= (1u << used) - 1;
  for (uint32_t i = top + (used != 0 ? 1 : 0); i < 20; ++i) v[i] = 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool leaky = argc > 1 && std::strcmp(argv[1], "--leaky") == 0;
  std::mt19937_64 rng(4145);
  int failures = 0;
  const DSTU4145BasePoint* sets[2] = {DSTU4145PBStandardBasePoints, DSTU4145NBStandardBasePoints};
  const uint32_t counts[2] = {kPBStandardCount, kNBStandardCount};
  for (int basis = 0; basis < 2; ++basis) {
    for (uint32_t i = 0; i < counts[basis]; ++i) {
      uint32_t n[20] = {};
      std::memcpy(n, sets[basis][i].n, sizeof sets[basis][i].n);
      const uint32_t bits = DSTU4145BitLength(n, 20);
      DSTU4145ModN mod;
      DSTU4145ModNInit(&mod, n, bits);
      for (int k = 0; k < 4; ++k) {
        uint32_t d[20], e[20], r[20], t[20], s[20], want_t[20], want_s[20];
        fill(rng, bits, d);
        fill(rng, bits, e);
        fill(rng, bits, r);
        DSTU4145ModNMul(mod, d, r, want_t);
        DSTU4145ModNAdd(mod, e, want_t, want_s);
        VALGRIND_MAKE_MEM_UNDEFINED(d, sizeof d);
        VALGRIND_MAKE_MEM_UNDEFINED(e, sizeof e);
        if (leaky) std::puts((d[0] & 1) != 0 ? "odd d" : "even d");  // a branch memcheck must report
        DSTU4145ModNMul(mod, d, r, t);
        DSTU4145ModNAdd(mod, e, t, s);
        VALGRIND_MAKE_MEM_DEFINED(t, sizeof t);
        VALGRIND_MAKE_MEM_DEFINED(s, sizeof s);
        if (std::memcmp(t, want_t, sizeof t) != 0 || std::memcmp(s, want_s, sizeof s) != 0) {
          std::fprintf(stderr, "wrong result, basis %d curve %u\n", basis, i);
          ++failures;
        }
      }
    }
  }
  return failures == 0 || leaky ? 0 : 1;
}
