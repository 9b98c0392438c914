// The DSTU 4145 pseudo-random bit generator: two GOST 28147-89 encryptions per output bit.
#include "dstu4145/generator/prng.h"

#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "gost28147/block.h"
#include "gost28147/sbox.h"
#include "kelmbase/dstu4145_prng.h"

namespace kelm::dstu4145 {
namespace {

namespace g = kelm::gost28147;

// A keyed cipher state (flags key and S-box) for the generator, or null.
GOST28147State* make_cipher(const uint8_t* key, const uint8_t* sbox) noexcept {
  // The key is copied and the S-box expanded into the new record, so nothing in it points at the
  // caller's buffers. The caller owns the result.
  auto* c = acquire_record<GOST28147State>();
  if (c == nullptr) return nullptr;
  g::uncompress_sbox(sbox, &c->tables.t[0][0]);
  std::memcpy(c->key, key, sizeof c->key);
  c->flags = g::kFlagSBox | g::kFlagKey;
  return c;
}

// Runs the stream for the duration of one call with the key words in locals.
class Stepper {
 public:
  // Needs a non-null cipher and the generator's lock held, since the state words are cached here
  // until the destructor runs.
  explicit Stepper(DSTU4145PseudoRNGState& gen) noexcept : gen_(gen) {
    g::load_key(k_, gen.cipher->key);
    s1_ = load_le32(gen.s);
    s2_ = load_le32(gen.s + 4);
    i1_ = load_le32(gen.i);
    i2_ = load_le32(gen.i + 4);
  }
  // Writing s back makes the next call continue the stream; without it the same bits would come
  // out again. The i words only ever get read, so they need no store.
  ~Stepper() {
    store_le32(gen_.s, s1_);
    store_le32(gen_.s + 4, s2_);
    platform::wipe(k_, sizeof k_);
  }
  // A copy would store its own s words on destruction and could set the stream back.
  Stepper(const Stepper&) = delete;
  Stepper& operator=(const Stepper&) = delete;

  uint32_t bit() noexcept {
    const uint32_t* t = &gen_.cipher->tables.t[0][0];
    uint32_t x1 = s1_ ^ i1_, x2 = s2_ ^ i2_;
    g::encrypt_words(x1, x2, k_, t);
    s1_ = x1 ^ i1_;
    s2_ = x2 ^ i2_;
    g::encrypt_words(s1_, s2_, k_, t);
    return x1 & 1u;
  }

  // The first bit drawn becomes bit 0: the draws 1, 0, 1, 1, 0, 0, 0, 0 give 0x0D.
  uint8_t byte() noexcept {
    uint32_t b = 0;
    for (unsigned j = 0; j < 8; ++j) b |= bit() << j;
    return static_cast<uint8_t>(b);
  }

 private:
  DSTU4145PseudoRNGState& gen_;
  uint32_t k_[8];
  uint32_t s1_, s2_, i1_, i2_;
};

// Holds the generator's lock for a scope, so early returns release it too.
class Locked {
 public:
  explicit Locked(DSTU4145PseudoRNGState& gen) noexcept : gen_(gen) { platform::lock_enter(&gen_.lock); }
  ~Locked() { platform::lock_leave(&gen_.lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  DSTU4145PseudoRNGState& gen_;
};

// Out of line, so that the key words it spills lie below its callers, where wipe_stack reaches.
KELM_NOINLINE void fill(DSTU4145PseudoRNGState& gen, uint8_t* out, uint64_t num_bytes) noexcept {
  // The Stepper dies on return, so s is stored and the key words wiped before the caller goes on
  // to wipe_stack.
  Stepper st(gen);
  for (uint64_t n = 0; n < num_bytes; ++n) out[n] = st.byte();
}

// Kept out of line for the same reason as fill. It moves the stream by a single bit, so a later
// sequence call starts at the very next bit, with no byte alignment.
KELM_NOINLINE uint32_t one_bit(DSTU4145PseudoRNGState& gen) noexcept {
  Stepper st(gen);
  return st.bit();
}

}  // namespace
}  // namespace kelm::dstu4145

using namespace kelm::dstu4145;

// Declared in include/kelmbase/dstu4145_prng.h.
extern "C" DSTU4145PseudoRNGState* DSTU4145PseudoRNGInitialize(const uint8_t* seed,
                                                             const uint8_t* date,
                                                             const uint8_t* key,
                                                             const uint8_t* sbox) noexcept {
  if (seed == nullptr || date == nullptr || key == nullptr || sbox == nullptr) return nullptr;
  auto* gen = kelm::acquire_record<DSTU4145PseudoRNGState>();
  if (gen == nullptr) return nullptr;
  // Must precede Reinitialize, which takes this lock.
  kelm::platform::lock_init(&gen->lock);
  if (DSTU4145PseudoRNGReinitialize(seed, date, key, sbox, gen) != 1) {
    DSTU4145PseudoRNGDeinitialize(gen);
    return nullptr;
  }
  return gen;
}

// Declared in include/kelmbase/dstu4145_prng.h.
extern "C" int32_t DSTU4145PseudoRNGReinitialize(const uint8_t* seed, const uint8_t* date,
                                                 const uint8_t* key, const uint8_t* sbox,
                                                 DSTU4145PseudoRNGState* gen) noexcept {
  if (gen == nullptr || seed == nullptr || date == nullptr || key == nullptr || sbox == nullptr)
    return 0;
  Locked hold(*gen);
  // The new cipher state is ready before the old one goes, so a failed allocation leaves the
  // previous stream intact.
  GOST28147State* cipher = make_cipher(key, sbox);
  if (cipher == nullptr) return 0;
  // On the call from Initialize no cipher has been set yet, so this relies on the fresh record
  // holding null there.
  kelm::release_record(gen->cipher);
  gen->cipher = cipher;
  std::memcpy(gen->s, seed, sizeof gen->s);
  std::memcpy(gen->i, date, sizeof gen->i);
  // Encrypts the date in place once per seeding, under the new key. Equal seed, date, key and
  // S-box therefore restart the same stream.
  kelm::gost28147::encrypt_block(gen->i, cipher->key, &cipher->tables.t[0][0]);
  return 1;
}

// Declared in include/kelmbase/dstu4145_prng.h.
extern "C" void DSTU4145PseudoRNGDeinitialize(DSTU4145PseudoRNGState* gen) noexcept {
  // Takes no lock, so the caller must ensure that no other call is using the generator. The record
  // goes last because it holds both the cipher pointer and the lock.
  if (gen == nullptr) return;
  kelm::release_record(gen->cipher);
  gen->cipher = nullptr;
  kelm::platform::lock_delete(&gen->lock);
  kelm::release_record(gen);
}

// Declared in include/kelmbase/dstu4145_prng.h.
extern "C" int32_t DSTU4145PseudoRNGGenerateBit(DSTU4145PseudoRNGState* gen) noexcept {
  // A result of 0 is either a zero bit or a refused call; the two look alike to the caller.
  if (gen == nullptr) return 0;
  Locked hold(*gen);
  if (gen->cipher == nullptr) return 0;
  const uint32_t bit = one_bit(*gen);
  kelm::wipe_stack();
  return static_cast<int32_t>(bit);
}

// Declared in include/kelmbase/dstu4145_prng.h.
extern "C" void DSTU4145PseudoRNGGenerateSequence(uint8_t* out, uint32_t num_bytes,
                                                  DSTU4145PseudoRNGState* gen) noexcept {
  // A refused call leaves out untouched and reports nothing.
  if (gen == nullptr || out == nullptr || num_bytes == 0) return;
  Locked hold(*gen);
  if (gen->cipher == nullptr) return;
  fill(*gen, out, num_bytes);
  kelm::wipe_stack();
}

// Declared in include/kelmbase/dstu4145_prng.h.
extern "C" void DSTU4145PseudoRNGGenerateSequenceInBits(uint8_t* out, uint32_t num_bits,
                                                        DSTU4145PseudoRNGState* gen) noexcept {
  if (gen == nullptr || out == nullptr || num_bits == 0) return;
  Locked hold(*gen);
  if (gen->cipher == nullptr) return;
  const uint64_t num_bytes = prng_bytes_for_bits(num_bits);
  fill(*gen, out, num_bytes);
  kelm::wipe_stack();
  // For 10 bits, two bytes are filled and the last is masked with (1 << 2) - 1 = 3, keeping its
  // two earliest bits. The six cleared bits are still spent: the next call starts at the 17th bit.
  // A multiple of 8 must skip this, as its mask would be 0 and erase the last byte.
  if (num_bits % 8 != 0) out[num_bytes - 1] &= static_cast<uint8_t>((1u << (num_bits % 8)) - 1);
}
