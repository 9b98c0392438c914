// DSTU4145TestOnStandartParameters: a key pair, a signature and its verification on each of the
// 16 standard curves, one state with five (unused) slots and a generator seeded from the time.
#include "dstu4145/selftest/selftest.h"
#include "dstu4145/state/standard_curves.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

constexpr uint8_t kSeed[8] = {0x27, 0x18, 0x28, 0x18, 0x28, 0x45, 0x90, 0x45};
constexpr uint8_t kKey[32] = {
    0x53, 0x74, 0x61, 0x6E, 0x64, 0x61, 0x72, 0x64, 0x20, 0x63, 0x75, 0x72, 0x76, 0x65, 0x73, 0x3A,
    0x20, 0x6B, 0x65, 0x79, 0x73, 0x2C, 0x20, 0x73, 0x69, 0x67, 0x6E, 0x61, 0x74, 0x75, 0x72, 0x65};
constexpr uint8_t kSBox[64] = {
    0x93, 0x67, 0x3E, 0x29, 0x88, 0xBA, 0x1F, 0x70, 0xA5, 0x42, 0xE6, 0xFC, 0xCB, 0x04, 0xDD, 0x51,
    0xE7, 0x4E, 0x6A, 0x2C, 0xBD, 0x31, 0xD3, 0x89, 0xC0, 0xF2, 0x5B, 0xA4, 0x0F, 0x78, 0x15, 0x96,
    0xB3, 0x5A, 0x1D, 0x9C, 0x81, 0xD2, 0xF0, 0x0B, 0xE7, 0x45, 0x29, 0x34, 0xC8, 0x7F, 0xAE, 0x66,
    0x1B, 0xDA, 0x2F, 0x95, 0x70, 0xAC, 0x6E, 0x08, 0x86, 0xC2, 0x43, 0x59, 0xF1, 0x37, 0xBD, 0xE4};
constexpr uint32_t kHash[6] = {0x3A8F2C91, 0x7D04E6B5, 0xC1925F38, 0x0E6BA7D4,
                               0x58F1C30A, 0xB4279E6D};
constexpr uint32_t kHashWords = 6;
constexpr uint32_t kSlots = 5;

bool set(DSTU4145State* s, const void* data, uint32_t type) {
  return DSTU4145SetStateParameters(s, data, type) == 1;
}

// One state serves curve after curve, so the flags are zeroed first and everything the curve needs
// is set again. The order matters: the generator comes before the draws, the curve before its base
// point, and the key pair (types 1 and 2) before signing. Type 0 draws a one-time key explicitly,
// on polynomial-basis curves only; for the others SignHash is called without that step. The &&
// chain ends at the first step that does not return 1.
bool curve_passes(DSTU4145State* s, DSTU4145PseudoRNGState* gen,
                  const DSTU4145CurveParameters& curve, const DSTU4145BasePoint& base,
                  bool polynomial) {
  const uint32_t no_flags = 0;
  return set(s, &no_flags, DSTU4145_PARAM_FLAGS) && set(s, gen, DSTU4145_PARAM_GENERATOR) &&
         set(s, &curve, DSTU4145_PARAM_CURVE) && set(s, &base, DSTU4145_PARAM_BASE_POINT) &&
         DSTU4145GenerateParameters(s, 1) == 1 && DSTU4145GenerateParameters(s, 2) == 1 &&
         set(s, &kHashWords, DSTU4145_PARAM_HASH_WORDS) && set(s, kHash, DSTU4145_PARAM_HASH) &&
         (!polynomial || DSTU4145GenerateParameters(s, 0) == 1) && DSTU4145SignHash(s) == 1 &&
         DSTU4145VerifySignature(s) == 1;
}

}  // namespace
}  // namespace kelm::dstu4145

// Declared in include/kelmbase/dstu4145.h.
extern "C" int32_t DSTU4145TestOnStandartParameters(void) noexcept {
  using namespace kelm::dstu4145;
  const uint64_t now = kelm::platform::system_time_as_file_time();
  uint8_t date[8];
  // Lowest byte first: a time of 0x0102030405060708 gives date[0] = 0x08 and date[7] = 0x01. The
  // shift reaches 56 at most, within the 64-bit width.
  for (int i = 0; i < 8; ++i) date[i] = static_cast<uint8_t>(now >> (8 * i));
  // Built by hand rather than through DSTU4145NewSelfTestObjects because seed, key and S-box
  // differ and the date varies from run to run. Every return below releases the objects through
  // the destructor.
  SelfTestObjects o;
  o.generator = DSTU4145PseudoRNGInitialize(kSeed, date, kKey, kSBox);
  if (o.generator == nullptr) return 0;
  // Check mode is on (the 1). The generator is not attached here; curve_passes does that for each
  // curve.
  o.state = DSTU4145NewState(1, kSlots);
  if (o.state == nullptr) return 0;
  // The generator runs on from one curve to the next without a restart, so the keys of a later
  // curve depend on the draws made before it.
  for (uint32_t i = 0; i < kPBStandardCount; ++i) {
    if (!curve_passes(o.state, o.generator, DSTU4145PBStandardCurves[i],
                      DSTU4145PBStandardBasePoints[i], true)) {
      return 0;
    }
  }
  // The normal-basis curves reuse the same state, so they also exercise the change of basis after
  // the last polynomial curve.
  for (uint32_t i = 0; i < kNBStandardCount; ++i) {
    if (!curve_passes(o.state, o.generator, DSTU4145NBStandardCurves[i],
                      DSTU4145NBStandardBasePoints[i], false)) {
      return 0;
    }
  }
  return 1;
}
