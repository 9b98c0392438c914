// The 16 DSTU 4145 standard curves (11 in polynomial basis, 5 in normal basis) read once from
// tests/data/dstu4145_curves.txt into one table that the curve tests of both bases share.
// Elements and numbers are in the library's 20-word form, least significant word first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test {

using Words = std::vector<uint32_t>;  // always 20 words

struct StandardCurve {
  std::string name;     // PB_m163, ..., NB_m431
  std::string where;    // file:line of the block, for failure messages
  bool normal = false;  // normal basis (the k are 0) or polynomial basis
  uint32_t m = 0;
  uint32_t k1 = 0, k2 = 0, k3 = 0;  // field polynomial x^m + x^k1 (+ x^k2 + x^k3) + 1
  uint32_t A = 0;                   // 0 or 1 (in normal basis 1 names the all-ones element)
  Words B, n, Px, Py, P_compressed;
  uint32_t n_bits = 0;
  uint32_t cofactor = 0;
};

// All 16, in file order.
const std::vector<StandardCurve>& StandardCurves();
// The curve of that name (PB_m163, ...); aborts when there is none.
const StandardCurve& CurveNamed(const std::string& name);
// Those of one basis, for INSTANTIATE_TEST_SUITE_P.
std::vector<StandardCurve> PolynomialCurves();
std::vector<StandardCurve> NormalCurves();

// Test-name generator: the curve's name.
struct CurveName {
  std::string operator()(const testing::TestParamInfo<StandardCurve>& info) const {
    return info.param.name;
  }
};

// a + d and a - d over the words of a (d small): n +- 1, n +- 2 and the like.
inline Words Plus(const Words& a, uint32_t d) {
  Words r = a;
  uint64_t carry = d;
  for (auto& x : r) {
    carry += x;
    x = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
  return r;
}
inline Words Minus(const Words& a, uint32_t d) {
  Words r = a;
  uint32_t borrow = d;
  for (auto& x : r) {
    const uint32_t v = x - borrow;
    borrow = x < borrow ? 1 : 0;
    x = v;
  }
  return r;
}

// gtest prints a parameter through this.
inline void PrintTo(const StandardCurve& c, std::ostream* os) { *os << c.name; }

}  // namespace test
