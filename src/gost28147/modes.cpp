// Simple substitution, gamma (G) and gamma-with-feedback (GOFB) modes, the leftover keystream
// that lets a stream be split over calls anywhere, and the gamma-mode seek. Independent blocks
// (SS, G keystream, GOFB decryption) go eight (then four) at a time through the interleaved
// cycle.
// Table-driven, not constant time.
#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "gost28147/block.h"
#include "gost28147/modes.h"
#include "platform/platform.h"

namespace kelm::gost28147 {
namespace {

using WordsFn = void (*)(uint32_t&, uint32_t&, const uint32_t*, const uint32_t*) noexcept;
using ScheduleFn = void (*)(uint32_t*, const uint32_t*) noexcept;

const uint32_t* tables_of(const GOST28147State& s) noexcept { return &s.tables.t[0][0]; }

// The register as the bytes it is stored as: G mode's N3 (bytes 0..3) and N4 (bytes 4..7),
// little-endian, or GOFB's last ciphertext block.
uint8_t* reg_bytes(GOST28147State& s) noexcept { return reinterpret_cast<uint8_t*>(s.reg); }

// XORs the word into the 4 bytes at p (little-endian).
inline void xor_le32(uint8_t* p, uint32_t w) noexcept { store_le32(p, load_le32(p) ^ w); }

// The interleaved cycle on N = 4 or 8 lanes.
template <int N>
inline void cycle_n(uint32_t* w1, uint32_t* w2, const uint32_t* ks, const uint32_t* t) noexcept {
  if constexpr (N == 8)
    cycle_x8(w1, w2, ks, t);
  else
    cycle_x4(w1, w2, ks, t);
}

// The bulk steps of the modes on N blocks at once; w1, w2 are the caller's scratch (N words each,
// wiped by the caller), so that keystream never sits in an unwiped local.

// SS: N blocks of data in place.
template <int N>
void ss_group(uint8_t* data, uint32_t* w1, uint32_t* w2, const uint32_t* ks,
              const uint32_t* t) noexcept {
  for (int i = 0; i < N; ++i) {
    w1[i] = load_le32(data + 8 * i);
    w2[i] = load_le32(data + 8 * i + 4);
  }
  cycle_n<N>(w1, w2, ks, t);
  for (int i = 0; i < N; ++i) {
    store_le32(data + 8 * i, w1[i]);
    store_le32(data + 8 * i + 4, w2[i]);
  }
}

// G: the next N counter values, their keystream XORed into N blocks.
template <int N>
void g_group(uint8_t* data, uint32_t& n3, uint32_t& n4, uint32_t* w1, uint32_t* w2,
             const uint32_t* ks, const uint32_t* t) noexcept {
  for (int i = 0; i < N; ++i) {
    n3 += kC2;
    n4 = step_n4(n4);
    w1[i] = n3;
    w2[i] = n4;
  }
  cycle_n<N>(w1, w2, ks, t);
  for (int i = 0; i < N; ++i) {
    xor_le32(data + 8 * i, w1[i]);
    xor_le32(data + 8 * i + 4, w2[i]);
  }
}

// GOFB decryption: the ciphertext is all known, so the keystream of N blocks (from the register
// (r1, r2) and the first N - 1 ciphertext blocks) is computed at once; the register becomes the
// last ciphertext block.
template <int N>
void gofb_decrypt_group(uint8_t* data, uint32_t& r1, uint32_t& r2, uint32_t* w1, uint32_t* w2,
                        const uint32_t* ks, const uint32_t* t) noexcept {
  w1[0] = r1;
  w2[0] = r2;
  for (int i = 1; i < N; ++i) {
    w1[i] = load_le32(data + 8 * (i - 1));
    w2[i] = load_le32(data + 8 * (i - 1) + 4);
  }
  r1 = load_le32(data + 8 * (N - 1));
  r2 = load_le32(data + 8 * (N - 1) + 4);
  cycle_n<N>(w1, w2, ks, t);
  for (int i = 0; i < N; ++i) {
    xor_le32(data + 8 * i, w1[i]);
    xor_le32(data + 8 * i + 4, w2[i]);
  }
}

void ss_run(const GOST28147State& s, uint8_t* data, size_t num_blocks, WordsFn one,
            ScheduleFn schedule) noexcept {
  uint32_t k[8], ks[32];
  load_key(k, s.key);
  schedule(ks, k);
  WipeOnExit wipe_k(k, sizeof k), wipe_ks(ks, sizeof ks);
  const uint32_t* t = tables_of(s);
  uint32_t w1[8], w2[8];
  WipeOnExit wipe_w1(w1, sizeof w1), wipe_w2(w2, sizeof w2);
  for (; num_blocks >= 8; num_blocks -= 8, data += 64) ss_group<8>(data, w1, w2, ks, t);
  if (num_blocks >= 4) {
    ss_group<4>(data, w1, w2, ks, t);
    num_blocks -= 4;
    data += 32;
  }
  for (; num_blocks > 0; --num_blocks, data += 8) {
    uint32_t n1 = load_le32(data), n2 = load_le32(data + 4);
    one(n1, n2, k, t);
    store_le32(data, n1);
    store_le32(data + 4, n2);
  }
}

// Uses up to len of the c = s.leftover_len saved keystream bytes on the front of data and returns
// how many it used. With feedback, each ciphertext byte (the output when encrypting, the input
// when decrypting) goes into the register where its keystream byte stood, byte 8 - c + i.
size_t use_leftover(GOST28147State& s, uint8_t* data, size_t len, bool feedback,
                    bool encrypting) noexcept {
  const size_t c = s.leftover_len;
  const size_t n = len < c ? len : c;
  uint8_t* reg = reg_bytes(s);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t in = data[i];
    const uint8_t out = static_cast<uint8_t>(in ^ s.leftover[i]);
    data[i] = out;
    if (feedback) reg[8 - c + i] = encrypting ? out : in;
  }
  std::memmove(s.leftover, s.leftover + n, c - n);
  platform::wipe(s.leftover + (c - n), 7 - (c - n));
  s.leftover_len = static_cast<uint8_t>(c - n);
  return n;
}

// Keeps gamma bytes r..7 (r = 1..7) as the leftover of the stream.
void save_leftover(GOST28147State& s, const uint8_t gamma[8], size_t r) noexcept {
  std::memcpy(s.leftover, gamma + r, 8 - r);
  s.leftover_len = static_cast<uint8_t>(8 - r);
}

void reset_leftover(GOST28147State& s) noexcept {
  s.leftover_len = 0;
  platform::wipe(s.leftover, sizeof s.leftover);
}

// The start of every gamma call: a stream not started yet is started (its leftover dropped; the
// caller then prepares the register), otherwise saved keystream is used on the front of data.
// Returns true when the stream was started; advances data and len past the bytes used.
bool begin_stream(GOST28147State& s, uint8_t*& data, size_t& len, bool feedback,
                  bool encrypting) noexcept {
  if ((s.flags & kFlagStreamStarted) == 0) {
    reset_leftover(s);
    s.flags |= kFlagStreamStarted;
    return true;
  }
  if (s.leftover_len != 0) {
    const size_t used = use_leftover(s, data, len, feedback, encrypting);
    data += used;
    len -= used;
  }
  return false;
}

// The last 1..7 bytes of a GOFB call: keystream E(r1, r2); the register becomes the ciphertext
// bytes followed by the unused keystream, which is also kept as the leftover.
void gofb_tail(GOST28147State& s, uint8_t* data, size_t len, uint32_t& r1, uint32_t& r2,
               const uint32_t k[8], bool encrypting) noexcept {
  uint8_t gamma[8];
  WipeOnExit wipe_gamma(gamma, sizeof gamma);
  encrypt_words(r1, r2, k, tables_of(s));
  store_le32(gamma, r1);
  store_le32(gamma + 4, r2);
  save_leftover(s, gamma, len);
  for (size_t i = 0; i < len; ++i) {
    const uint8_t in = data[i];
    data[i] = static_cast<uint8_t>(in ^ gamma[i]);
    gamma[i] = encrypting ? data[i] : in;
  }
  r1 = load_le32(gamma);
  r2 = load_le32(gamma + 4);
}

}  // namespace

void counters_after(uint32_t y0, uint32_t y1, uint64_t n, uint32_t* n3, uint32_t* n4) noexcept {
  constexpr uint64_t kM = 0xFFFFFFFFu;  // N4 counts modulo 2^32 - 1
  *n3 = y0 + static_cast<uint32_t>(n) * kC2;  // modulo 2^32: only n mod 2^32 matters
  if (n == 0) {
    *n4 = y1;
    return;
  }
  // (n mod M) * C1 < 2^57 and y1 < 2^32, so the sum cannot overflow 64 bits.
  const uint64_t r = (static_cast<uint64_t>(y1) + (n % kM) * kC1) % kM;
  *n4 = r == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(r);
}

void ss_encrypt(const GOST28147State& s, uint8_t* data, size_t num_blocks) noexcept {
  ss_run(s, data, num_blocks, &encrypt_words, &encrypt_schedule);
}

void ss_decrypt(const GOST28147State& s, uint8_t* data, size_t num_blocks) noexcept {
  ss_run(s, data, num_blocks, &decrypt_words, &decrypt_schedule);
}

void g_crypt(GOST28147State& s, uint8_t* data, size_t len) noexcept {
  uint32_t k[8], ks[32];
  load_key(k, s.key);
  encrypt_schedule(ks, k);
  WipeOnExit wipe_k(k, sizeof k), wipe_ks(ks, sizeof ks);
  const uint32_t* t = tables_of(s);
  uint8_t* reg = reg_bytes(s);
  uint32_t n3 = load_le32(reg), n4 = load_le32(reg + 4);
  if (begin_stream(s, data, len, false, false))
    encrypt_words(n3, n4, k, t);  // the register holds the synchro: (N3, N4) := E(S)
  uint32_t g1[8], g2[8];
  WipeOnExit wipe_g1(g1, sizeof g1), wipe_g2(g2, sizeof g2);
  for (; len >= 64; len -= 64, data += 64) g_group<8>(data, n3, n4, g1, g2, ks, t);
  if (len >= 32) {
    g_group<4>(data, n3, n4, g1, g2, ks, t);
    len -= 32;
    data += 32;
  }
  for (; len >= 8; len -= 8, data += 8) {
    n3 += kC2;
    n4 = step_n4(n4);
    g1[0] = n3;
    g2[0] = n4;
    encrypt_words(g1[0], g2[0], k, t);
    xor_le32(data, g1[0]);
    xor_le32(data + 4, g2[0]);
  }
  if (len > 0) {
    n3 += kC2;
    n4 = step_n4(n4);
    uint8_t gamma[8];
    WipeOnExit wipe_gamma(gamma, sizeof gamma);
    g1[0] = n3;
    g2[0] = n4;
    encrypt_words(g1[0], g2[0], k, t);
    store_le32(gamma, g1[0]);
    store_le32(gamma + 4, g2[0]);
    for (size_t i = 0; i < len; ++i) data[i] ^= gamma[i];
    save_leftover(s, gamma, len);
  }
  store_le32(reg, n3);
  store_le32(reg + 4, n4);
}

void gofb_encrypt(GOST28147State& s, uint8_t* data, size_t len) noexcept {
  uint32_t k[8];
  load_key(k, s.key);
  WipeOnExit wipe_k(k, sizeof k);
  const uint32_t* t = tables_of(s);
  begin_stream(s, data, len, true, true);  // a new stream's register holds the synchro
  uint8_t* reg = reg_bytes(s);
  uint32_t r1 = load_le32(reg), r2 = load_le32(reg + 4);
  // Each block's keystream is the encryption of the previous ciphertext: inherently serial.
  feedback_encrypt_blocks(r1, r2, k, t, data, len / 8);
  data += len & ~static_cast<size_t>(7);
  len &= 7;
  if (len > 0) gofb_tail(s, data, len, r1, r2, k, true);
  store_le32(reg, r1);
  store_le32(reg + 4, r2);
}

void gofb_decrypt(GOST28147State& s, uint8_t* data, size_t len) noexcept {
  uint32_t k[8], ks[32];
  load_key(k, s.key);
  encrypt_schedule(ks, k);
  WipeOnExit wipe_k(k, sizeof k), wipe_ks(ks, sizeof ks);
  const uint32_t* t = tables_of(s);
  begin_stream(s, data, len, true, false);
  uint8_t* reg = reg_bytes(s);
  uint32_t r1 = load_le32(reg), r2 = load_le32(reg + 4);
  uint32_t g1[8], g2[8];
  WipeOnExit wipe_g1(g1, sizeof g1), wipe_g2(g2, sizeof g2);
  for (; len >= 64; len -= 64, data += 64) gofb_decrypt_group<8>(data, r1, r2, g1, g2, ks, t);
  if (len >= 32) {
    gofb_decrypt_group<4>(data, r1, r2, g1, g2, ks, t);
    len -= 32;
    data += 32;
  }
  for (; len >= 8; len -= 8, data += 8) {
    g1[0] = r1;
    g2[0] = r2;
    encrypt_words(g1[0], g2[0], k, t);
    r1 = load_le32(data);
    r2 = load_le32(data + 4);
    store_le32(data, r1 ^ g1[0]);
    store_le32(data + 4, r2 ^ g2[0]);
  }
  if (len > 0) gofb_tail(s, data, len, r1, r2, k, false);
  store_le32(reg, r1);
  store_le32(reg + 4, r2);
}

void g_seek(GOST28147State& s, uint64_t pos) noexcept {
  uint32_t k[8];
  load_key(k, s.key);
  WipeOnExit wipe_k(k, sizeof k);
  uint32_t y0 = load_le32(s.synchro), y1 = load_le32(s.synchro + 4);
  encrypt_words(y0, y1, k, tables_of(s));
  uint32_t n3, n4;
  counters_after(y0, y1, pos >> 3, &n3, &n4);
  uint8_t* reg = reg_bytes(s);
  store_le32(reg, n3);
  store_le32(reg + 4, n4);
  reset_leftover(s);
  s.flags |= kFlagStreamStarted;
}

}  // namespace kelm::gost28147
