// The DSTU 4145 generator and the GOST 28147-89 key wrap: two generators from the same values,
// their output drawn in different pieces (bytes, bits, single steps), and wraps, unwraps and
// forged wrapped keys. Promises checked: the twins' streams agree however they are drawn; a
// refused (re)initialisation or wrap takes no step and leaves the generator as it was; a null
// output or generator takes no step; a wrap drawing its UKM equals the wrap under the bytes the
// twin draws; unwrap undoes wrap, and any altered wrapped byte is refused with the key untouched.
#include <utility>

#include "common/input.h"
#include "dstu4145/generator/prng.h"
#include "gost28147/state.h"
#include "kelmbase/dstu4145_prng.h"
#include "kelmbase/gost28147_keywrap.h"

namespace {

using fuzz::Buffer;
using fuzz::Bytes;
using fuzz::Input;

// The stream value, the encrypted date and the cipher record (not the lock).
Bytes snap(const DSTU4145PseudoRNGState* g) {
  const auto* p = reinterpret_cast<const uint8_t*>(g);
  Bytes r(p, p + offsetof(DSTU4145PseudoRNGState, cipher));
  const Bytes c = fuzz::record_bytes(g->cipher);
  r.insert(r.end(), c.begin(), c.end());
  return r;
}

struct Values {
  Buffer seed, date, key, sbox;
  explicit Values(Input& in) : seed(in.bytes(8)), date(in.bytes(8)), key(in.bytes(32)), sbox(in.bytes(64)) {}
};

struct Twins {
  DSTU4145PseudoRNGState* g[2] = {nullptr, nullptr};
  ~Twins() {
    for (auto* x : g) DSTU4145PseudoRNGDeinitialize(x);
  }
};

Bytes draw(DSTU4145PseudoRNGState* g, uint32_t n) {
  Buffer b(n);
  DSTU4145PseudoRNGGenerateSequence(b.data(), n, g);
  return b.bytes();
}

// A packed S-box whose eight nodes are permutations of 0..15 drawn from the input.
Bytes permutation_sbox(Input& in) {
  Bytes packed(64, 0);
  for (unsigned node = 0; node < 8; ++node) {
    uint8_t p[16];
    for (uint8_t x = 0; x < 16; ++x) p[x] = x;
    for (unsigned x = 15; x > 0; --x) std::swap(p[x], p[in.below(x + 1)]);
    for (unsigned x = 0; x < 16; ++x) packed[16 * (node / 2) + x] |= static_cast<uint8_t>(p[x] << (4 * (node % 2)));
  }
  return packed;
}

void wrap(Twins& t, Input& in) {
  // A raw S-box may be degenerate (all zero, say), making every forgery pass: forgeries are
  // tried only under permutation S-boxes.
  const bool proper = in.below(8) != 0;
  Buffer kek(in.bytes(32)), sbox(proper ? permutation_sbox(in) : in.bytes(64)), key(in.bytes(32)), ukm(in.bytes(8));
  const uint8_t nulls = in.flag() ? in.u8() % 16 : 0;
  const uint8_t* k = (nulls & 1) ? nullptr : kek.data();
  const uint8_t* s = (nulls & 2) ? nullptr : sbox.data();
  const uint8_t* p = (nulls & 4) ? nullptr : key.data();
  const bool draw_ukm = in.flag();
  Buffer wrapped(Bytes(44, 0xEE));
  const Bytes before = snap(t.g[0]);
  const int32_t r = GOST28147WrapSharedKey(k, s, p, draw_ukm ? nullptr : ukm.data(), t.g[0],
                                           (nulls & 8) ? nullptr : wrapped.data());
  if (r == 0 || !draw_ukm) {
    FUZZ_CHECK(snap(t.g[0]) == before);  // nothing drawn
    if (r == 0) FUZZ_CHECK(wrapped.bytes() == Bytes(44, 0xEE));
  }
  if (nulls != 0) FUZZ_CHECK(r == 0);
  if (r == 0) return;
  if (draw_ukm) {  // the twin draws the same UKM, and a wrap under it gives the same bytes
    Buffer drawn(8), again(44);
    DSTU4145PseudoRNGGenerateSequenceInBits(drawn.data(), 64, t.g[1]);
    FUZZ_CHECK(GOST28147WrapSharedKey(k, s, p, drawn.data(), nullptr, again.data()) == 1);
    FUZZ_CHECK(again.bytes() == wrapped.bytes());
  }
  Buffer out(Bytes(32, 0xEE));
  FUZZ_CHECK(GOST28147UnwrapSharedKey(k, s, wrapped.data(), out.data()) == 1);
  FUZZ_CHECK(out.bytes() == key.bytes());
  if (!proper) return;
  // A forged wrapped key: some bytes changed.
  Bytes forged = wrapped.bytes();
  for (uint32_t n = 1 + in.below(3); n > 0; --n) forged[in.below(44)] ^= static_cast<uint8_t>(1 + in.below(255));
  Buffer bad(forged), untouched(Bytes(32, 0xEE));
  const int32_t rf = GOST28147UnwrapSharedKey(k, s, bad.data(), untouched.data());
  if (forged == wrapped.bytes()) {
    FUZZ_CHECK(rf == 1);
    std::memset(untouched.data(), 0xEE, 32);
  } else {
    FUZZ_CHECK(rf == 0 && untouched.bytes() == Bytes(32, 0xEE));
  }
  FUZZ_CHECK(GOST28147UnwrapSharedKey(k, s, nullptr, untouched.data()) == 0);
  FUZZ_CHECK(GOST28147UnwrapSharedKey(k, s, wrapped.data(), nullptr) == 0);
  FUZZ_CHECK(GOST28147UnwrapSharedKey(nullptr, s, wrapped.data(), untouched.data()) == 0);
  FUZZ_CHECK(GOST28147UnwrapSharedKey(k, nullptr, wrapped.data(), untouched.data()) == 0);
  FUZZ_CHECK(untouched.bytes() == Bytes(32, 0xEE));
}

void step(Twins& t, Input& in) {
  const unsigned op = in.below(8);
  fuzz::trace("generator", op);
  switch (op) {
    case 0: {  // bytes in one call against two
      const uint32_t n = in.length(2048), k = in.below(n + 1);
      const Bytes a = draw(t.g[0], n);
      Bytes b = draw(t.g[1], k);
      const Bytes rest = draw(t.g[1], n - k);
      b.insert(b.end(), rest.begin(), rest.end());
      FUZZ_CHECK(a == b);
      break;
    }
    case 1: {  // bits against whole bytes: the same steps, the last byte masked
      const uint32_t bits = in.length(4096);
      const uint32_t n = (bits + 7) / 8;
      Buffer a(n);
      DSTU4145PseudoRNGGenerateSequenceInBits(a.data(), bits, t.g[0]);
      Bytes b = draw(t.g[1], n);
      if (bits % 8 != 0) b[n - 1] &= static_cast<uint8_t>((1u << (bits % 8)) - 1);
      FUZZ_CHECK(a.bytes() == b);
      break;
    }
    case 2: {  // single steps against a byte, least significant bit first
      uint32_t v = 0;
      for (unsigned j = 0; j < 8; ++j) {
        const int32_t bit = DSTU4145PseudoRNGGenerateBit(t.g[0]);
        FUZZ_CHECK(bit == 0 || bit == 1);
        v |= static_cast<uint32_t>(bit) << j;
      }
      FUZZ_CHECK(draw(t.g[1], 1) == Bytes{static_cast<uint8_t>(v)});
      break;
    }
    case 3: {  // reinitialisation, a null argument among them sometimes
      Values v(in);
      const uint8_t nulls = in.flag() ? in.u8() % 16 : 0;
      const uint8_t* seed = (nulls & 1) ? nullptr : v.seed.data();
      const uint8_t* date = (nulls & 2) ? nullptr : v.date.data();
      const uint8_t* key = (nulls & 4) ? nullptr : v.key.data();
      const uint8_t* sbox = (nulls & 8) ? nullptr : v.sbox.data();
      for (DSTU4145PseudoRNGState* g : t.g) {
        const int32_t r = fuzz::refusal_keeps([&] { return snap(g); }, {}, [&] { return DSTU4145PseudoRNGReinitialize(seed, date, key, sbox, g); });
        FUZZ_CHECK(r == (nulls == 0 ? 1 : 0));
      }
      DSTU4145PseudoRNGState* fresh = DSTU4145PseudoRNGInitialize(seed, date, key, sbox);
      FUZZ_CHECK((fresh != nullptr) == (nulls == 0));
      if (fresh != nullptr) FUZZ_CHECK(draw(fresh, 16) == draw(t.g[0], 16) && draw(t.g[1], 16).size() == 16);
      DSTU4145PseudoRNGDeinitialize(fresh);
      FUZZ_CHECK(DSTU4145PseudoRNGReinitialize(seed, date, key, sbox, nullptr) == 0);
      break;
    }
    case 4: {  // null outputs and a null generator take no step
      const uint32_t n = 1 + in.below(64);
      const Bytes before = snap(t.g[0]);
      DSTU4145PseudoRNGGenerateSequence(nullptr, n, t.g[0]);
      DSTU4145PseudoRNGGenerateSequenceInBits(nullptr, n, t.g[0]);
      Buffer none(0);
      DSTU4145PseudoRNGGenerateSequence(none.data(), 0, t.g[0]);
      Buffer out(Bytes(n, 0x5A));
      DSTU4145PseudoRNGGenerateSequence(out.data(), n, nullptr);
      DSTU4145PseudoRNGGenerateSequenceInBits(out.data(), 8 * n, nullptr);
      FUZZ_CHECK(DSTU4145PseudoRNGGenerateBit(nullptr) == 0);
      FUZZ_CHECK(out.bytes() == Bytes(n, 0x5A) && snap(t.g[0]) == before);
      break;
    }
    default: wrap(t, in); break;
  }
  FUZZ_CHECK(snap(t.g[0]) == snap(t.g[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Values v(in);
  Twins t;
  for (auto*& g : t.g) g = DSTU4145PseudoRNGInitialize(v.seed.data(), v.date.data(), v.key.data(), v.sbox.data());
  FUZZ_CHECK(t.g[0] != nullptr && t.g[1] != nullptr);
  for (int n = 0; n < 24 && !in.done(); ++n) step(t, in);
  return 0;
}
