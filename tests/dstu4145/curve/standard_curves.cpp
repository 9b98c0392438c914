/*
 * Turns the curve blocks of the data file into records and hands them out. The first call of
 * StandardCurves parses the file into a static table; later calls return that same table, which
 * CurveNamed searches and OfBasis filters. A reference from CurveNamed points into the table and
 * stays valid while it lives, whereas the lists for one basis are copies.
 */
#include "standard_curves.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "../field/model.h"
#include "common/kat.h"

namespace test {

namespace {

StandardCurve FromBlock(const KatBlock& b) {
  StandardCurve c;
  c.name = b.text("name");
  c.where = b.where();
  c.normal = b.text("basis") != "polynomial";
  c.m = b.u32("m");
  if (!c.normal) {
    std::vector<uint32_t> k;
    std::stringstream ss(b.text("poly_exponents"));
    for (std::string item; std::getline(ss, item, ',');) k.push_back(std::stoul(item));
    // Missing exponents become 0: "7,6,3" gives k1 = 7, k2 = 6, k3 = 3, while a single exponent
    // leaves k2 = k3 = 0, which marks a trinomial.
    k.resize(3, 0);
    c.k1 = k[0];
    c.k2 = k[1];
    c.k3 = k[2];
  }
  c.A = b.u32("A");
  c.B = model::WordsFromHex(b.text("B"));
  c.n = model::WordsFromHex(b.text("n"));
  c.Px = model::WordsFromHex(b.text("Px"));
  c.Py = model::WordsFromHex(b.text("Py"));
  c.P_compressed = model::WordsFromHex(b.text("P_compressed"));
  c.n_bits = b.u32("n_bits");
  c.cofactor = b.u32("cofactor");
  return c;
}

std::vector<StandardCurve> OfBasis(bool normal) {
  std::vector<StandardCurve> r;
  for (const auto& c : StandardCurves())
    if (c.normal == normal) r.push_back(c);
  return r;
}

}  // namespace

const std::vector<StandardCurve>& StandardCurves() {
  static const std::vector<StandardCurve> curves = [] {
    std::vector<StandardCurve> r;
    for (const auto& b : LoadKat("dstu4145_curves.txt", "name")) r.push_back(FromBlock(b));
    return r;
  }();
  return curves;
}

const StandardCurve& CurveNamed(const std::string& name) {
  for (const auto& c : StandardCurves())
    if (c.name == name) return c;
  std::fprintf(stderr, "no standard curve %s\n", name.c_str());
  std::abort();
}

std::vector<StandardCurve> PolynomialCurves() { return OfBasis(false); }
std::vector<StandardCurve> NormalCurves() { return OfBasis(true); }

}  // namespace test
