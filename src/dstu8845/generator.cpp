// The Strumok generator. Words are produced 16 at a time with the register indices fixed by
// unrolling: step j of a block writes the new word over S_j's slot, so after 16 steps every slot
// holds its own index again and nothing is shifted. A shorter run uses the same slots as a ring
// and puts the register back in order once at the end. Not constant time (table lookups).
#include "dstu8845/generator.h"

#include <cstring>
#include <utility>

#include "core/bytes.h"
#include "core/record.h"
#include "dstu8845/alpha.h"
#include "platform/platform.h"

#if defined(__GNUC__)
#define KELM_STRUMOK_INLINE inline __attribute__((always_inline))
#else
#define KELM_STRUMOK_INLINE inline
#endif

namespace kelm::dstu8845 {
namespace {

enum class Mode {
  kLoad,  // initialisation step: the FSM output is fed back into the register, nothing output
  kSkip,  // ordinary step, no output formed
  kXor,   // ordinary step, its output word exclusive-ored into the data
};

KELM_STRUMOK_INLINE uint64_t fsm_map(const DSTURoundTables& t, uint64_t x) noexcept {
  return t.t[0][x & 0xFF] ^ t.t[1][(x >> 8) & 0xFF] ^ t.t[2][(x >> 16) & 0xFF] ^
         t.t[3][(x >> 24) & 0xFF] ^ t.t[4][(x >> 32) & 0xFF] ^ t.t[5][(x >> 40) & 0xFF] ^
         t.t[6][(x >> 48) & 0xFF] ^ t.t[7][x >> 56];
}

// One step with S_i in slot (j + i) mod 16; out is the 8 data bytes of this step's word (kXor).
template <Mode M>
KELM_STRUMOK_INLINE void step(uint64_t* reg, unsigned j, uint64_t& r1, uint64_t& r2,
                              const DSTURoundTables& t, uint8_t* out) noexcept {
  const uint64_t s0 = reg[j & 15];
  const uint64_t s11 = reg[(j + 11) & 15];
  const uint64_t s13 = reg[(j + 13) & 15];
  const uint64_t s15 = reg[(j + 15) & 15];
  uint64_t next = mul_alpha(s0) ^ div_alpha(s11) ^ s13;
  if constexpr (M == Mode::kLoad) next ^= (s15 + r1) ^ r2;
  if constexpr (M == Mode::kXor) store_le64(out, load_le64(out) ^ (((s15 + r1) ^ r2) ^ s0));
  const uint64_t new_r1 = r2 + s13;
  r2 = fsm_map(t, r1);
  r1 = new_r1;
  reg[j & 15] = next;
}

// Sixteen steps from slot 0 back to slot 0, every index a constant.
template <Mode M, unsigned... J>
KELM_STRUMOK_INLINE void block16(uint64_t* reg, uint64_t& r1, uint64_t& r2,
                                 const DSTURoundTables& t, uint8_t* out,
                                 std::integer_sequence<unsigned, J...>) noexcept {
  if constexpr (M == Mode::kXor)
    (step<M>(reg, J, r1, r2, t, out + 8 * J), ...);
  else
    (step<M>(reg, J, r1, r2, t, nullptr), ...);
}

// Runs num_words steps of kind M on the record; out has 8 * num_words bytes for kXor. Kept out of
// line so that the register words it spills lie below its callers, where wipe_stack reaches them.
template <Mode M>
KELM_NOINLINE void run(DSTU8845State& s, uint8_t* out, uint64_t num_words) noexcept {
  uint64_t reg[16];
  WipeOnExit wipe_reg(reg, sizeof reg);
  std::memcpy(reg, s.reg, sizeof reg);
  uint64_t r1 = s.r1;
  uint64_t r2 = s.r2;
  const DSTURoundTables& t = s.tables;
  for (; num_words >= 16; num_words -= 16) {
    block16<M>(reg, r1, r2, t, out, std::make_integer_sequence<unsigned, 16>{});
    if constexpr (M == Mode::kXor) out += 128;
  }
  const auto rest = static_cast<unsigned>(num_words);
  for (unsigned j = 0; j < rest; ++j) {
    if constexpr (M == Mode::kXor)
      step<M>(reg, j, r1, r2, t, out + 8 * j);
    else
      step<M>(reg, j, r1, r2, t, nullptr);
  }
  for (unsigned i = 0; i < 16; ++i) s.reg[i] = reg[(rest + i) & 15];
  s.r1 = r1;
  s.r2 = r2;
}

// Produces one word, returns its first r bytes (1..7) in data when data is not null, and keeps
// the other 8 - r as leftover.
void split_word(DSTU8845State& s, uint8_t* data, unsigned r) noexcept {
  uint8_t z[8] = {};
  WipeOnExit wipe_z(z, sizeof z);
  run<Mode::kXor>(s, z, 1);
  if (data != nullptr)
    for (unsigned i = 0; i < r; ++i) data[i] ^= z[i];
  s.leftover = load_le64(z) >> (8 * r);
  s.leftover_count = 8 - r;
}

}  // namespace

void DSTU8845Initialize(DSTU8845State& s) noexcept {
  const uint64_t* k = s.key;
  const uint64_t* iv = s.iv;
  uint64_t* S = s.reg;
  if (s.key_size == kKeyWords512) {
    S[15] = k[0];
    S[14] = ~k[1];
    S[13] = k[2];
    S[12] = k[3];
    S[11] = ~k[7];
    S[10] = k[5];
    S[9] = ~k[6];
    S[8] = k[4] ^ iv[3];
    S[7] = ~k[0];
    S[6] = k[1];
    S[5] = k[2] ^ iv[2];
    S[4] = k[3];
    S[3] = k[4] ^ iv[1];
    S[2] = k[5];
    S[1] = k[6];
    S[0] = k[7] ^ iv[0];
  } else {
    S[15] = ~k[0];
    S[14] = k[1];
    S[13] = ~k[2];
    S[12] = k[3];
    S[11] = k[0];
    S[10] = ~k[1];
    S[9] = k[2];
    S[8] = k[3];
    S[7] = ~k[0];
    S[6] = ~k[1];
    S[5] = k[2] ^ iv[3];
    S[4] = k[3];
    S[3] = k[0] ^ iv[2];
    S[2] = k[1] ^ iv[1];
    S[1] = k[2];
    S[0] = k[3] ^ iv[0];
  }
  s.r1 = 0;
  s.r2 = 0;
  run<Mode::kLoad>(s, nullptr, 32);
  run<Mode::kSkip>(s, nullptr, 1);
  s.leftover = 0;
  s.leftover_count = 0;
  s.flags |= kFlagInitialized;
  wipe_stack();  // run spills register words
}

void DSTU8845SkipKeystream(DSTU8845State& s, uint64_t num_bytes) noexcept {
  run<Mode::kSkip>(s, nullptr, num_bytes / 8);
  const auto r = static_cast<unsigned>(num_bytes % 8);
  if (r != 0) split_word(s, nullptr, r);
  wipe_stack();
}

void xor_keystream(DSTU8845State& s, uint8_t* data, uint64_t len) noexcept {
  if (!has_flags(s, kFlagInitialized)) DSTU8845Initialize(s);
  const uint64_t c = len < s.leftover_count ? len : s.leftover_count;
  for (uint64_t i = 0; i < c; ++i) data[i] ^= static_cast<uint8_t>(s.leftover >> (8 * i));
  s.leftover >>= 8 * c;  // c <= 7
  s.leftover_count -= static_cast<uint32_t>(c);
  len -= c;
  if (len == 0) return;
  data += c;
  run<Mode::kXor>(s, data, len / 8);
  const auto r = static_cast<unsigned>(len % 8);
  if (r != 0) split_word(s, data + (len - r), r);
  wipe_stack();
}

void set_key_size(DSTU8845State& s, int32_t words) noexcept {
  // The key is forgotten; a shorter one set next must not leave the old upper words behind.
  platform::wipe(s.key, sizeof s.key);
  s.key_size = words;
  s.flags = (s.flags | kFlagKeySize) & ~(kFlagKey | kFlagInitialized);
}

void set_key(DSTU8845State& s, const uint8_t* key) noexcept {
  const int32_t words = s.key_size == kKeyWords512 ? kKeyWords512 : kKeyWords256;
  for (int32_t i = 0; i < words; ++i) s.key[i] = load_le64(key + 8 * i);
  s.flags = (s.flags | kFlagKey) & ~kFlagInitialized;
}

void set_iv(DSTU8845State& s, const uint8_t* iv) noexcept {
  for (int i = 0; i < 4; ++i) s.iv[i] = load_le64(iv + 8 * i);
  s.flags = (s.flags | kFlagIv) & ~kFlagInitialized;
}

}  // namespace kelm::dstu8845
