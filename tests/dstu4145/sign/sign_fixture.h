// Helpers of the DSTU 4145 signing tests: generators and states on the standard curves (through
// the exported Set and Get), elements from big-endian hex, and the test-data signatures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/kat.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/dstu4145_prng.h"
#include "standard_curves.h"

namespace test {

using Element = std::array<uint32_t, 19>;  // an element across the exports

struct StateDeleter {
  void operator()(DSTU4145State* s) const { DSTU4145ReleaseState(s); }
};
using State = std::unique_ptr<DSTU4145State, StateDeleter>;

struct GeneratorDeleter {
  void operator()(DSTU4145PseudoRNGState* g) const { DSTU4145PseudoRNGDeinitialize(g); }
};
using Generator = std::unique_ptr<DSTU4145PseudoRNGState, GeneratorDeleter>;

// A generator on fixed key, date and S-box; the seed picks the stream.
Generator MakeGenerator(uint64_t seed);

// The big-endian hex number as an element (fails the test when it has more than 19 words).
Element ElementFromHex(const std::string& hex);
std::string HexOf(const Element& e);  // big-endian, leading zeros dropped ("0" for zero)

// The external curve and base-point blocks of a standard curve.
DSTU4145CurveParameters CurveBlock(const StandardCurve& c);
DSTU4145BasePoint BasePointBlock(const StandardCurve& c);

// A state on the curve with its standard base point (Set types 2 and 3), with `slots` slots, the
// check mode given and, when gen is not null, the generator attached. Fails the test on refusal.
State StateOn(const StandardCurve& c, DSTU4145PseudoRNGState* gen, uint32_t slots = 0,
              int32_t check_mode = 1);

// Set type 12 with the words of the hash number (8 words unless Set type 18 said otherwise).
void SetHash(DSTU4145State* s, const Element& hash);
// Get of an element-valued type (76 bytes); fails the test when the Get refuses.
Element GetElement(DSTU4145State* s, uint32_t type);
// Set of an element-valued type; returns its result.
int32_t SetElement(DSTU4145State* s, uint32_t type, const Element& e);

// r and s of the state's signature (Get types 10 and 11).
struct Signature {
  Element r{}, s{};
};
Signature GetSignature(DSTU4145State* s);
// Sets (r, s) as the state's signature through DSTU4145SRToD and Set type 9.
void SetSignature(DSTU4145State* s, const Signature& sig);

// A random element of `bits` bits from the test's own generator.
Element RandomElement(std::mt19937_64& rng, uint32_t bits);

// The curve a signature block names, or the one it carries (polynomial-basis vector blocks).
StandardCurve CurveOfBlock(const KatBlock& b);

}  // namespace test
