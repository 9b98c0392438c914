// A block of tests/data/dstu4145_agreement.txt as the arguments of ECDHCalculateSharedKey and
// ECDHUACalculateSharedKey, and calls of both with every argument named.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/hex.h"
#include "common/kat.h"
#include "kelmbase/ecdh.h"

namespace test {

using Key = std::array<uint8_t, 32>;
using Element = std::array<uint32_t, 19>;

struct AgreementCase {
  std::string name;
  bool ecdhua = false;
  bool normal = false;
  uint32_t m = 0;
  DSTU4145CurveParameters curve{};
  DSTU4145BasePoint base{};
  Element dA{}, dB{}, QA{}, QB{};
  DSTU4145AffinePoint QA_affine{}, QB_affine{};
  int32_t cofactor_flag = 0;
  Element shared_x{};
  Bytes sbox, start_vector, ukm;
  Key key{};
};

// The block's fields, every one read.
AgreementCase CaseOf(const KatBlock& b);
// The block of that name.
AgreementCase CaseNamed(const std::string& name);
// All blocks.
std::vector<KatBlock> AgreementBlocks();

// One party's call of the case's operation with its own S-box, start vector (null when empty)
// and UKM; the result code and the key (0xA5 bytes when the call wrote nothing).
struct Outcome {
  int32_t rc;
  Key key;
};
Outcome Agree(const AgreementCase& c, const Element& d, const Element& Q);
Outcome AgreeEcdh(const AgreementCase& c, const Element& d, const Element& Q);
Outcome AgreeEcdhua(const AgreementCase& c, const Element& d, const Element& Q, int32_t flag);

// An element from a big-endian hex number.
Element ElementFromHex(const std::string& hex);

}  // namespace test
