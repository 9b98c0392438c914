/*
 * Turns a known-answer block into the arguments of the two key agreement calls and runs them.
 * CaseOf fills an AgreementCase, and Agree chooses the call by the case's ecdhua flag. The scalar
 * d and the point Q are passed apart from the case, so a test can run either side's pair with the
 * same curve, base point and key derivation inputs.
 */
#include "agreement_fixture.h"

#include <cstring>
#include <sstream>

#include "../field/model.h"
#include "common/gost_sbox.h"

namespace test {

Element ElementFromHex(const std::string& hex) {
  const std::vector<uint32_t> w = model::WordsFromHex(hex);
  Element e{};
  // Copies a whole Element, so WordsFromHex has to return at least that many bytes.
  std::memcpy(e.data(), w.data(), sizeof e);
  return e;
}

namespace {

// Writes a full Element whatever the length of the hex, so out must have room for it.
void Put(uint32_t* out, const std::string& hex) {
  const Element e = ElementFromHex(hex);
  std::memcpy(out, e.data(), sizeof e);
}

}  // namespace

AgreementCase CaseOf(const KatBlock& b) {
  AgreementCase c;
  c.name = b.text("name");
  c.ecdhua = b.text("kind") == "ecdhua";
  c.normal = b.text("basis") == "normal";
  c.m = b.u32("m");
  c.curve.A = b.u32("A");
  Put(c.curve.B, b.text("B"));
  c.curve.m = c.m;
  if (!c.normal) {
    std::vector<uint32_t> k;
    std::stringstream ss(b.text("poly_exponents"));
    for (std::string item; std::getline(ss, item, ',');) k.push_back(std::stoul(item));
    // Missing exponents become zero: "9" gives 9, 0, 0. A normal-basis block skips this read, so
    // expect_all_used() would report the field there.
    k.resize(3, 0);
    c.curve.k1 = k[0];
    c.curve.k2 = k[1];
    c.curve.k3 = k[2];
  }
  c.curve.cofactor = b.u32("cofactor");
  Put(c.base.P, b.text("P_compressed"));
  Put(c.base.n, b.text("n"));
  c.dA = ElementFromHex(b.text("dA"));
  c.dB = ElementFromHex(b.text("dB"));
  c.QA = ElementFromHex(b.text("QA_compressed"));
  c.QB = ElementFromHex(b.text("QB_compressed"));
  Put(c.QA_affine.x, b.text("QA_x"));
  Put(c.QA_affine.y, b.text("QA_y"));
  Put(c.QA_affine.n, b.text("n"));
  Put(c.QB_affine.x, b.text("QB_x"));
  Put(c.QB_affine.y, b.text("QB_y"));
  Put(c.QB_affine.n, b.text("n"));
  if (c.ecdhua) c.cofactor_flag = static_cast<int32_t>(b.u32("cofactor_flag"));
  c.shared_x = ElementFromHex(b.text("shared_x"));
  c.sbox = PackedSBox(b.text("sbox"));
  c.start_vector = b.bytes("start_vector");
  c.ukm = b.bytes("ukm");
  const Bytes key = b.bytes("key");
  EXPECT_EQ(32u, key.size()) << b.where();
  // The size check above doesn't stop the function, so the copy is capped: a 40-byte key copies 32
  // bytes, a 20-byte one 20.
  std::memcpy(c.key.data(), key.data(), std::min<size_t>(32, key.size()));
  // Must follow the last read, or fields still to be read would be reported.
  b.expect_all_used();
  return c;
}

std::vector<KatBlock> AgreementBlocks() { return LoadKat("dstu4145_agreement.txt", "name"); }

AgreementCase CaseNamed(const std::string& name) {
  return CaseOf(FindKat("dstu4145_agreement.txt", "name", name));
}

Outcome AgreeEcdh(const AgreementCase& c, const Element& d, const Element& Q) {
  Outcome o{0, {}};
  // A known fill lets a caller see whether the call wrote the key.
  o.key.fill(0xA5);
  Bytes ukm = c.ukm;
  // This call takes no ukm length, so it always gets exactly 8 bytes: 3 given bytes are followed
  // by five zeros, and longer input is cut.
  ukm.resize(8, 0);
  o.rc = ECDHCalculateSharedKey(&c.curve, &c.base, d.data(), Q.data(), ukm.data(), c.sbox.data(),
                                c.start_vector.empty() ? nullptr : c.start_vector.data(),
                                o.key.data());
  return o;
}

Outcome AgreeEcdhua(const AgreementCase& c, const Element& d, const Element& Q, int32_t flag) {
  Outcome o{0, {}};
  o.key.fill(0xA5);
  // data() of an empty vector may be null, so an empty ukm is passed as a valid pointer with
  // length 0.
  const uint8_t none = 0;
  o.rc = ECDHUACalculateSharedKey(&c.curve, &c.base, d.data(), Q.data(), flag,
                                  c.ukm.empty() ? &none : c.ukm.data(),
                                  static_cast<uint32_t>(c.ukm.size()), c.sbox.data(),
                                  c.start_vector.empty() ? nullptr : c.start_vector.data(),
                                  o.key.data());
  return o;
}

Outcome Agree(const AgreementCase& c, const Element& d, const Element& Q) {
  return c.ecdhua ? AgreeEcdhua(c, d, Q, c.cofactor_flag) : AgreeEcdh(c, d, Q);
}

}  // namespace test
