// DSTU 4145: random sequences of Set and Get calls of every type (standard curves and base points,
// mutated ones, keys, hashes, signatures, lengths, flags), generation, signing and verification
// on two states driven alike with generators of the same seed, and key agreement between two
// drawn key pairs and against mutated peer keys. Promises checked: a refused Set (other than the
// documented partial type 1) or Get leaves the state record and the output as they were; the
// twins stay equal and give the same results; both parties reach the same key, and a refused
// agreement leaves the output untouched.
#include "common/input.h"
#include "dstu4145/curve/state_record.h"
#include "dstu4145/state/standard_curves.h"
#include "kelmbase/dstu4145.h"
#include "kelmbase/ecdh.h"

namespace {

using fuzz::Buffer;
using fuzz::Bytes;
using fuzz::Input;
using namespace kelm::dstu4145;

// The record with its pointers cleared, then its slots.
Bytes snap(const DSTU4145State* s) {
  Bytes r = fuzz::record_bytes(s);
  for (size_t off : {offsetof(DSTU4145State, generator), offsetof(DSTU4145State, slots),
                     offsetof(DSTU4145State, nb_field), offsetof(DSTU4145State, nb_work)})
    std::memset(r.data() + off, 0, sizeof(void*));
  const auto* p = reinterpret_cast<const uint8_t*>(s->slots);
  if (p != nullptr) r.insert(r.end(), p, p + sizeof(DSTU4145PresignSlot) * s->slot_capacity);
  return r;
}

struct Twins {
  DSTU4145PseudoRNGState* gen[2];
  DSTU4145State* s[2];
  Twins() {
    const uint8_t seed[8] = {1, 2, 3, 4, 5, 6, 7, 8}, date[8] = {}, key[32] = {7};
    uint8_t sbox[64];
    for (int i = 0; i < 64; ++i) sbox[i] = static_cast<uint8_t>(i * 37 + 11);
    for (int i = 0; i < 2; ++i) {
      gen[i] = DSTU4145PseudoRNGInitialize(seed, date, key, sbox);
      s[i] = DSTU4145AcquireState(0, 2);
    }
  }
  ~Twins() {
    for (int i = 0; i < 2; ++i) {
      DSTU4145ReleaseState(s[i]);
      DSTU4145PseudoRNGDeinitialize(gen[i]);
    }
  }
};

size_t set_size(const DSTU4145State* s, uint32_t type) {
  switch (type) {
    case DSTU4145_PARAM_DOMAIN: return sizeof(DSTU4145DomainParameters);
    case DSTU4145_PARAM_CURVE: return sizeof(DSTU4145CurveParameters);
    case DSTU4145_PARAM_BASE_POINT: return sizeof(DSTU4145BasePoint);
    case DSTU4145_PARAM_AFFINE_BASE_POINT: case DSTU4145_PARAM_AFFINE_PUBLIC_KEY: return sizeof(DSTU4145AffinePoint);
    case DSTU4145_PARAM_SIGNATURE: return sizeof(DSTU4145Signature);
    case DSTU4145_PARAM_HASH: return 4 * size_t{(s->flags & kFlagHashLength) ? s->hash_words : 8};
    case DSTU4145_PARAM_SIGNATURE_BITS: case DSTU4145_PARAM_HASH_WORDS: case DSTU4145_PARAM_CHECK_MODE:
    case DSTU4145_PARAM_FLAGS: return 4;
    case 5: case 6: case 10: case 11: case 13: case 14: case 16: case 19: return 76;
    default: return 0;
  }
}

size_t get_size(uint32_t type) {
  switch (type) {
    case DSTU4145_PARAM_DOMAIN: return 332;
    case DSTU4145_PARAM_CURVE: return sizeof(DSTU4145CurveParameters);
    case DSTU4145_PARAM_BASE_POINT: return sizeof(DSTU4145BasePoint);
    case DSTU4145_PARAM_AFFINE_BASE_POINT: return sizeof(DSTU4145AffineBasePoint);
    case DSTU4145_PARAM_AFFINE_PUBLIC_KEY: return sizeof(DSTU4145AffinePoint);
    case DSTU4145_PARAM_SIGNATURE: case DSTU4145_PARAM_STORED_PAIR: case DSTU4145_PARAM_SLOT0: return 152;
    case 15: case 18: case 20: case 26: case 27: return 4;
    case 5: case 6: case 10: case 11: case 12: case 14: case 16: case 19: case 24: case 25: return 76;
    default: return 0;
  }
}

// A standard curve and its base point, sometimes with a few bytes changed.
void domain(Input& in, DSTU4145CurveParameters* c, DSTU4145BasePoint* b, bool mutate = true) {
  const bool normal = in.below(4) == 0;
  const uint32_t i = in.below(normal ? kNBStandardCount : kPBStandardCount);
  *c = normal ? DSTU4145NBStandardCurves[i] : DSTU4145PBStandardCurves[i];
  *b = normal ? DSTU4145NBStandardBasePoints[i] : DSTU4145PBStandardBasePoints[i];
  if (mutate && in.below(4) == 0) {
    auto* p = reinterpret_cast<uint8_t*>(in.flag() ? static_cast<void*>(c) : static_cast<void*>(b));
    p[in.below(100)] ^= static_cast<uint8_t>(1u << in.below(8));
  }
}

void set_value(Twins& t, Input& in) {
  static constexpr uint32_t kTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 18, 19, 21, 22, 1, 0, 17, 23, 30};
  const uint32_t type = in.flag() ? in.pick(kTypes) : in.u32();
  Bytes data = in.bytes(set_size(t.s[0], type));
  if (type == DSTU4145_PARAM_CURVE || type == DSTU4145_PARAM_BASE_POINT || type == DSTU4145_PARAM_DOMAIN) {
    DSTU4145CurveParameters c;
    DSTU4145BasePoint b;
    domain(in, &c, &b);
    if (type == DSTU4145_PARAM_CURVE) std::memcpy(data.data(), &c, sizeof c);
    if (type == DSTU4145_PARAM_BASE_POINT) std::memcpy(data.data(), &b, sizeof b);
    if (type == DSTU4145_PARAM_DOMAIN) {
      DSTU4145DomainParameters dp{};
      dp.curve = c;
      dp.base = b;
      dp.bit_size = c.m;
      std::memcpy(data.data(), &dp, sizeof dp);
    }
  }
  if (data.size() == 76 && in.flag()) {  // an element of the order's size
    for (size_t i = 4 * ((t.s[0]->n_bits + 31) / 32); i < 76; ++i) data[i] = 0;
  }
  if (data.size() == 4 && type != DSTU4145_PARAM_FLAGS) {
    const uint32_t v = in.flag() ? in.below(1300) : in.u32();
    std::memcpy(data.data(), &v, 4);
  }
  int32_t r[2];
  for (int i = 0; i < 2; ++i) {
    Buffer b(data);
    const void* arg = type == DSTU4145_PARAM_GENERATOR ? static_cast<const void*>(t.gen[i]) : b.data();
    if (type == DSTU4145_PARAM_DOMAIN) {  // refusals may keep the steps that succeeded
      r[i] = DSTU4145SetStateParameters(t.s[i], arg, type);
    } else {
      r[i] = fuzz::refusal_keeps([&] { return snap(t.s[i]); }, {}, [&] { return DSTU4145SetStateParameters(t.s[i], arg, type); });
    }
  }
  FUZZ_CHECK(r[0] == r[1]);
  if (set_size(t.s[0], type) == 0 && type != DSTU4145_PARAM_GENERATOR) FUZZ_CHECK(r[0] == 0);
}

void get_value(Twins& t, Input& in) {
  const uint32_t type = in.flag() ? in.below(30) : in.u32();
  const size_t n = get_size(type);
  Buffer o[2] = {Buffer(Bytes(n, 0xA5)), Buffer(Bytes(n, 0xA5))};
  int32_t r[2];
  for (int i = 0; i < 2; ++i)
    r[i] = fuzz::refusal_keeps([&] { return snap(t.s[i]); }, {&o[i]}, [&] { return DSTU4145GetStateParameters(t.s[i], o[i].data(), type); });
  FUZZ_CHECK(r[0] == r[1] && o[0].bytes() == o[1].bytes());
  if (n == 0) FUZZ_CHECK(r[0] == 0);
}

// Two key pairs drawn on a standard curve agree (a changed curve would be checked and may be
// refused); mutated peer keys give no key or another one.
void agree(Input& in) {
  DSTU4145CurveParameters c;
  DSTU4145BasePoint b;
  domain(in, &c, &b, false);
  const uint8_t seed[8] = {in.u8(), 2, 3}, date[8] = {}, key[32] = {1};
  uint8_t sbox[64], ukm[16];
  for (int i = 0; i < 64; ++i) sbox[i] = static_cast<uint8_t>(i * 29 + 1);
  for (auto& u : ukm) u = in.u8();
  DSTU4145PseudoRNGState* gen = DSTU4145PseudoRNGInitialize(seed, date, key, sbox);
  uint32_t d[2][19], q[2][19];
  bool ok = true;
  for (int i = 0; i < 2 && ok; ++i) {
    DSTU4145State* s = DSTU4145AcquireState(0, 0);
    ok = DSTU4145SetStateParameters(s, &c, DSTU4145_PARAM_CURVE) == 1 &&
         DSTU4145SetStateParameters(s, &b, DSTU4145_PARAM_BASE_POINT) == 1 &&
         DSTU4145SetStateParameters(s, gen, DSTU4145_PARAM_GENERATOR) == 1 &&
         DSTU4145GenerateParameters(s, 3) == 1 &&
         DSTU4145GetStateParameters(s, d[i], DSTU4145_PARAM_PRIVATE_KEY) == 1 &&
         DSTU4145GetStateParameters(s, q[i], DSTU4145_PARAM_PUBLIC_KEY) == 1;
    DSTU4145ReleaseState(s);
  }
  DSTU4145PseudoRNGDeinitialize(gen);
  if (!ok) return;
  const bool pb = !(c.k1 == 0 && c.k2 == 0 && c.k3 == 0);
  const int32_t flag = in.flag();
  const uint32_t ukm_len = in.below(17);
  const bool use_ecdh = pb && in.flag();
  const auto run = [&](const uint32_t* dd, const uint32_t* qq, uint8_t* out) {
    return use_ecdh ? ECDHCalculateSharedKey(&c, &b, dd, qq, ukm, sbox, nullptr, out)
                    : ECDHUACalculateSharedKey(&c, &b, dd, qq, flag, ukm, ukm_len, sbox, nullptr, out);
  };
  uint8_t a[32], z[32];
  const int32_t ra = run(d[0], q[1], a), rz = run(d[1], q[0], z);
  FUZZ_CHECK(ra == 1 && rz == 1 && std::memcmp(a, z, 32) == 0);
  // A mutated peer key: refused with the output untouched, or another valid point.
  uint32_t bad[19];
  std::memcpy(bad, q[1], sizeof bad);
  bad[in.below(19)] ^= 1u << in.below(32);
  uint8_t out[32];
  std::memset(out, 0xEE, 32);
  if (run(d[0], bad, out) == 0) {
    for (uint8_t x : out) FUZZ_CHECK(x == 0xEE);
  }
}

void step(Twins& t, Input& in) {
  const unsigned op = in.below(10);
  fuzz::trace("dstu4145", op);
  switch (op) {
    case 0: case 1: case 2: set_value(t, in); break;
    case 3: get_value(t, in); break;
    case 4: {  // generation of any type
      const uint32_t type = in.flag() ? in.below(14) : in.u32();
      if (type == 10 || type == 12 || type == 4 || type == 5) break;  // parameter searches: too slow here
      int32_t r[2];
      for (int i = 0; i < 2; ++i) r[i] = DSTU4145GenerateParameters(t.s[i], type);
      FUZZ_CHECK(r[0] == r[1]);
      break;
    }
    case 5: {
      int32_t r[2];
      for (int i = 0; i < 2; ++i) r[i] = DSTU4145SignHash(t.s[i]);
      FUZZ_CHECK(r[0] == r[1]);
      break;
    }
    case 6: {
      int32_t r[2];
      for (int i = 0; i < 2; ++i)
        r[i] = fuzz::refusal_keeps([&] { return snap(t.s[i]); }, {}, [&] { return DSTU4145VerifySignature(t.s[i]); });
      FUZZ_CHECK(r[0] == r[1]);
      break;
    }
    case 7: agree(in); break;
    default: {  // a standard curve and base point, the generator and a key pair on both
      DSTU4145CurveParameters c;
      DSTU4145BasePoint b;
      domain(in, &c, &b);
      for (int i = 0; i < 2; ++i) {
        DSTU4145SetStateParameters(t.s[i], &c, DSTU4145_PARAM_CURVE);
        DSTU4145SetStateParameters(t.s[i], &b, DSTU4145_PARAM_BASE_POINT);
        DSTU4145SetStateParameters(t.s[i], t.gen[i], DSTU4145_PARAM_GENERATOR);
        DSTU4145GenerateParameters(t.s[i], 3);
      }
      break;
    }
  }
  FUZZ_CHECK(snap(t.s[0]) == snap(t.s[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::run<Twins>(data, size, 24, step);
}
