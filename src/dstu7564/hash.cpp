// DSTU 7564 hash state: restart, bit-granular absorption at any bit position, segment padding
// and finalisation. Whole blocks of the caller's data that start on a byte boundary are
// compressed where they lie; partial and bit-misaligned pieces go through a local work block of
// at most c + 1 words.
#include <algorithm>
#include <cstring>

#include "core/bytes.h"
#include "core/record.h"
#include "dstu7564/compress.h"
#include "dstu7564/state.h"

namespace kelm::dstu7564 {
namespace {

inline uint8_t* bytes_of(uint64_t* w) { return reinterpret_cast<uint8_t*>(w); }

// The byte b repeated in every byte of a word.
constexpr uint64_t every_byte(unsigned b) { return 0x0101010101010101ULL * (b & 0xFF); }

// Copies the first `bits` bits of `src` (ceil(bits / 8) bytes) to the zeroed `dst` and clears
// the bits of the last byte beyond them.
void copy_bits(uint8_t* dst, const uint8_t* src, uint64_t bits) {
  const size_t n = static_cast<size_t>((bits + 7) / 8);
  std::memcpy(dst, src, n);
  if (bits % 8 != 0) dst[n - 1] &= static_cast<uint8_t>(0xFF << (8 - bits % 8));
}

// Writes the `a` bits held in `work` (zero past a, enough words for a + B mod 8 bits) into the
// block buffer at bit B and adds a to B. Needs B + a <= 64c.
void DSTU7564AppendBits(DSTU7564State* s, uint64_t* work, uint32_t a) {
  const uint32_t b = s->buffered_bits;
  const unsigned shift = b % 8;
  const size_t span = (static_cast<size_t>(a) + shift + 7) / 8;  // bytes the shifted bits occupy
  DSTU7564ShiftBitsRight(work, (span + 7) / 8, shift);
  uint8_t* dst = bytes_of(s->buffer) + b / 8;
  const uint8_t* src = bytes_of(work);
  for (size_t i = 0; i < span; ++i) dst[i] |= src[i];
  s->buffered_bits = b + a;
}

inline void compress_into(DSTU7564State* s, const uint8_t* block) {
  kCompress[s->routine & 1](s->tables, block, s->h);
}

// x += v over two 64-bit words, low first.
inline void add128(uint64_t* x, uint64_t v) {
  x[0] += v;
  x[1] += x[0] < v ? 1 : 0;
}

}  // namespace

void DSTU7564ShiftBitsRight(uint64_t* words, size_t m, unsigned s) noexcept {
  if (s == 0) return;
  const uint64_t keep = every_byte(0xFFu >> s);               // what stays in each byte
  const uint64_t carry = every_byte((0xFFu << (8 - s)) & 0xFF);  // what comes from the byte before
  for (size_t j = m; j-- > 0;) {
    const uint64_t w = words[j];
    const uint64_t prev = (w << 8) | (j > 0 ? words[j - 1] >> 56 : 0);
    words[j] = ((w >> s) & keep) | ((prev << (8 - s)) & carry);
  }
}

void DSTU7564ShiftBitsLeft(uint64_t* words, size_t m, unsigned s) noexcept {
  if (s == 0) return;
  const uint64_t keep = every_byte((0xFFu << s) & 0xFF);
  const uint64_t carry = every_byte(0xFFu >> (8 - s));  // what comes from the byte after
  for (size_t j = 0; j < m; ++j) {
    const uint64_t w = words[j];
    const uint64_t next = (w >> 8) | (j + 1 < m ? words[j + 1] << 56 : 0);
    words[j] = ((w << s) & keep) | ((next >> (8 - s)) & carry);
  }
}

DSTU7564State* acquire_state() noexcept {
  DSTU7564State* s = acquire_record<DSTU7564State>();
  if (s == nullptr) return nullptr;
  s->sboxes = dstu::DSTUDefaultSBoxes;
  s->tables = dstu::DSTUDefaultRoundTables;
  s->flags = kFlagTables;
  return s;
}

void release_state(DSTU7564State* s) noexcept { release_record(s); }

void set_sboxes(DSTU7564State* s, const DSTUSBoxSet& sboxes) noexcept {
  std::memmove(&s->sboxes, &sboxes, sizeof sboxes);
  dstu::DSTUBuildRoundTables(s->sboxes, &s->tables);
  s->flags |= kFlagTables;
}

void restart(DSTU7564State* s, uint32_t hash_bits) noexcept {
  const uint32_t c = hash_bits > 256 ? 16 : 8;
  s->columns = c;
  s->routine = c == 16 ? 1 : 0;
  s->hash_bits = hash_bits;
  s->buffered_bits = 0;
  std::memset(s->h, 0, sizeof s->h);
  s->h[0] = 8 * c;  // the initial value: l / 8 in row 0 of column 0
  s->total_bits[0] = s->total_bits[1] = 0;
  s->segment_bits[0] = s->segment_bits[1] = 0;
  s->flags = (s->flags & kFlagTables) | kFlagRunning;
}

bool hash_data(DSTU7564State* s, const uint8_t* data, uint64_t bits) noexcept {
  if (bits == 0) return true;
  // At most 2^96 - 1 bits per hash: the high word of the total stays below 2^32.
  const uint64_t low = s->total_bits[0] + bits;
  const uint64_t high = s->total_bits[1] + (low < bits ? 1 : 0);
  if (high >> 32 != 0) return false;
  s->total_bits[0] = low;
  s->total_bits[1] = high;
  add128(s->segment_bits, bits);

  const uint32_t c = s->columns;
  const uint32_t l = 64 * c;
  const size_t block_len = 8 * c;
  uint64_t work[17];  // c + 1 words: a block plus the byte a bit offset spills into
  bool used_work = false;
  unsigned f = 0;     // bit offset of the next data bit within *data

  if (s->buffered_bits > 0) {
    const uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(bits, l - s->buffered_bits));
    std::memset(work, 0, sizeof work);
    used_work = true;
    copy_bits(bytes_of(work), data, k);
    DSTU7564AppendBits(s, work, k);
    if (s->buffered_bits < l) {
      platform::wipe(work, sizeof work);
      return true;
    }
    compress_into(s, bytes_of(s->buffer));
    s->buffered_bits = 0;
    data += k / 8;
    f = k % 8;
    bits -= k;
  }

  for (uint64_t n = bits / l; n > 0; --n, data += block_len) {
    if (f == 0) {
      compress_into(s, data);
      continue;
    }
    std::memset(work, 0, sizeof work);
    used_work = true;
    copy_bits(bytes_of(work), data, l + f);
    DSTU7564ShiftBitsLeft(work, c + 1, f);
    compress_into(s, bytes_of(work));
  }

  const uint32_t r = static_cast<uint32_t>(bits % l);
  if (r > 0) {
    if (f == 0) {
      std::memset(s->buffer, 0, block_len);
      copy_bits(bytes_of(s->buffer), data, r);
    } else {
      // f + r bits can reach c + 1 words; the work block has them.
      std::memset(work, 0, sizeof work);
      used_work = true;
      copy_bits(bytes_of(work), data, f + r);
      DSTU7564ShiftBitsLeft(work, (f + r + 63) / 64, f);
      std::memcpy(s->buffer, work, block_len);
    }
    s->buffered_bits = r;
  }
  if (used_work) platform::wipe(work, sizeof work);
  return true;
}

void DSTU7564PadMessage(DSTU7564State* s) noexcept {
  const uint32_t l = 64 * s->columns;
  const uint32_t b = s->buffered_bits;
  uint8_t* buf = bytes_of(s->buffer);
  uint64_t padding;
  if (b == 0) {
    std::memset(s->buffer, 0, sizeof s->buffer);
    buf[0] = 0x80;
    padding = l;
  } else {
    buf[b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));  // the buffer is zero from bit b on
    if (b + 96 < l) {
      padding = l - b;
    } else {
      compress_into(s, buf);
      std::memset(s->buffer, 0, sizeof s->buffer);
      padding = 2 * static_cast<uint64_t>(l) - b;
    }
  }
  // The segment length, low 96 bits little-endian, ends the block.
  uint8_t* length = buf + (l - 96) / 8;
  store_le64(length, s->segment_bits[0]);
  store_le32(length + 8, static_cast<uint32_t>(s->segment_bits[1]));
  compress_into(s, buf);
  s->buffered_bits = 0;
  s->segment_bits[0] = s->segment_bits[1] = 0;
  add128(s->total_bits, padding);
}

void finalize(DSTU7564State* s) noexcept {
  s->segment_bits[0] = s->total_bits[0];
  s->segment_bits[1] = s->total_bits[1];
  DSTU7564PadMessage(s);
  const uint32_t c = s->columns;
  kOutputTransform[s->routine & 1](s->tables, s->h);
  // The value is the last n/8 bytes of h; move them to the start of word (64c - n) / 64.
  const uint32_t drop = 64 * c - s->hash_bits;
  const unsigned k = (drop / 8) % 8;
  if (k != 0) {
    for (uint32_t j = drop / 64; j + 1 < c; ++j)
      s->h[j] = (s->h[j] >> (8 * k)) | (s->h[j + 1] << (64 - 8 * k));
    s->h[c - 1] >>= 8 * k;
  }
  s->flags |= kFlagFinished;
}

}  // namespace kelm::dstu7564
