// DSTU 7624: random sequences of parameter calls (sizes, key, IV, tag, S-boxes, CTR offset, forged
// state images) and every mode on two states driven alike, the stream modes split differently on
// the second. Promises checked: a refused call leaves the state image and the caller's buffers as
// they were; the twins stay equal; bits past a length come out zero; CBC, XTS, GCM, CCM and KW
// decryption on a copy of the state taken before the encryption gives the message back; null
// pointers, unknown types and lengths past 2^31 - 1 bytes are refused without a read.
#include "common/input.h"
#include "dstu7624/cipher.h"
#include "dstu7624/state.h"
#include "kelmbase/dstu7624.h"

namespace {

using fuzz::Buffer;
using fuzz::Bytes;
using fuzz::Input;
using namespace kelm::dstu7624;

using Stream = int32_t (*)(uint8_t*, uint64_t, DSTU7624State*);

struct Twins {
  DSTU7624State* s[2] = {DSTU7624AcquireState(), DSTU7624AcquireState()};
  Stream last_stream = nullptr;  // the stream mode of the last CTR (GCM, CCM) or OFB call
  ~Twins() {
    for (auto* x : s) DSTU7624ReleaseState(x);
  }
};

Bytes snap(const DSTU7624State* s) { return fuzz::record_bytes(s); }

// The record without the saved keystream block, whose bytes may differ where none of it is left
// over (they depend on how the calls were split and which mode ran last); a live difference shows
// in the twins' next outputs, which are compared.
Bytes equivalent(const DSTU7624State* s) {
  Bytes r = snap(s);
  std::memset(r.data() + offsetof(DSTU7624State, keystream), 0, sizeof s->keystream);
  return r;
}

// True when block decryption undoes block encryption on s: its S-boxes are permutations, its
// tables are the ones they build and its decryption keys the ones its encryption keys give.
// S-boxes that are not permutations are accepted, and so are images whose tables or round keys
// were changed; decryption then inverts nothing.
bool invertible(const DSTU7624State* s) {
  for (const auto& box : s->sboxes.s) {
    bool seen[256] = {};
    for (const uint8_t v : box) seen[v] = true;
    for (const bool b : seen)
      if (!b) return false;
  }
  static DSTUSBoxSet inverse_sboxes;
  static DSTURoundTables forward, inverse;
  kelm::dstu::DSTU7624BuildRoundTables(s->sboxes, &inverse_sboxes, &forward, &inverse);
  if (std::memcmp(&inverse_sboxes, &s->inverse_sboxes, sizeof inverse_sboxes) != 0 ||
      std::memcmp(&forward, &s->forward, sizeof forward) != 0 || std::memcmp(&inverse, &s->inverse, sizeof inverse) != 0)
    return false;
  if (!has_flags(*s, kFlagRoutines | kFlagKey)) return true;  // nothing encrypts
  uint64_t keys[kRoundKeyWords] = {};
  kMakeDecryptionKeysRoutines[s->routine[kMakeDecryptionKeys]](s->enc_keys, keys);
  return std::memcmp(keys, s->dec_keys, sizeof(uint64_t) * s->nb * s->dec_key_count) == 0;
}

uint32_t block_bytes(const DSTU7624State* s) { return has_flags(*s, kFlagBlockSize) ? 8 * s->nb : 0; }

// A new state restored from s's image: decryption there does not disturb the twins.
DSTU7624State* copy_of(DSTU7624State* s) {
  Bytes image(sizeof(DSTU7624State));
  FUZZ_CHECK(DSTU7624GetStateParameters(s, image.data(), DSTU7624_PARAM_IMAGE) == 1);
  DSTU7624State* c = DSTU7624AcquireState();
  FUZZ_CHECK(DSTU7624SetStateParameters(c, image.data(), DSTU7624_PARAM_IMAGE) == 1);
  return c;
}

// The same call on both twins, each with its own copy of the data; both must answer alike and a
// refusal must change nothing. Returns the result and leaves the twins' outputs in out[0], out[1].
// `strict` false is for calls whose 0 is a verdict (a tag mismatch) rather than a refusal.
template <typename Call>
int32_t both(Twins& t, const Bytes& data, Buffer (&out)[2], const Call& call, bool strict = true) {
  int32_t r[2];
  for (int i = 0; i < 2; ++i) {
    out[i] = Buffer(data);
    if (strict) {
      r[i] = fuzz::refusal_keeps([&] { return snap(t.s[i]); }, {&out[i]}, [&] { return call(t.s[i], out[i]); });
    } else {
      r[i] = call(t.s[i], out[i]);
      FUZZ_CHECK(out[i].bytes() == data);  // the data is only read
    }
  }
  FUZZ_CHECK(r[0] == r[1] && out[0].bytes() == out[1].bytes());
  return r[0];
}

// Bits past `bits` in a buffer of whole bytes are zero.
bool tail_clear(const Buffer& b, uint64_t bits) {
  if (bits % 8 == 0 || bits / 8 >= b.size()) return true;
  return (b.data()[bits / 8] & (0xFFu >> (bits % 8))) == 0;
}

// The first n bytes of b and m agree.
bool same_prefix(const Buffer& b, const Bytes& m, size_t n) {
  return n == 0 || std::memcmp(b.data(), m.data(), n) == 0;
}

uint64_t some_bits(Input& in, uint32_t max_bytes) {
  const uint32_t n = in.length(max_bytes);
  return n == 0 ? 0 : 8ull * n - in.below(8);
}

// CTR (also inside GCM and CCM) and OFB share the keystream position: a caller switching between
// them sets a new IV first (without one, CTR would continue from a keystream block OFB left stale,
// whose bits depend on how the earlier calls were split).
void switch_stream(Twins& t, Input& in, Stream call) {
  if (t.last_stream != nullptr && t.last_stream != call && block_bytes(t.s[0]) != 0) {
    const Bytes iv = in.bytes(block_bytes(t.s[0]));
    for (DSTU7624State* s : t.s) DSTU7624SetStateParameters(s, iv.data(), DSTU7624_PARAM_IV);
  }
  t.last_stream = call;
}

// A stream call over `bits` on twin 0, on twin 1 as a whole-byte part and the rest.
void stream(Twins& t, Input& in, Stream call) {
  switch_stream(t, in, call);
  const uint64_t bits = some_bits(in, 2048);
  const Bytes data = in.bytes((bits + 7) / 8);
  const size_t k = in.below(static_cast<uint32_t>(bits / 8) + 1);
  Buffer whole(data);
  auto parts = fuzz::split(data, k);
  const auto snap0 = [&] { return snap(t.s[0]); };
  const auto snap1 = [&] { return snap(t.s[1]); };
  const int32_t r0 = fuzz::refusal_keeps(snap0, {&whole}, [&] { return call(whole.data(), bits, t.s[0]); });
  const int32_t r1 = fuzz::refusal_keeps(snap1, {&parts.first}, [&] { return call(parts.first.data(), 8 * k, t.s[1]); });
  const int32_t r2 = fuzz::refusal_keeps(snap1, {&parts.second}, [&] { return call(parts.second.data(), bits - 8 * k, t.s[1]); });
  FUZZ_CHECK(r0 == r1 && r0 == r2);
  if (r0 == 1) {
    FUZZ_CHECK(whole.bytes() == fuzz::concat(parts.first, parts.second));
    FUZZ_CHECK(tail_clear(whole, bits));
  }
}

// CFB: whole segments split between the calls of twin 1 at a byte boundary, then a tail.
void cfb(Twins& t, Input& in, bool decrypt) {
  static constexpr uint32_t kSegments[] = {1, 8, 64, 128, 256, 512, 0, 7, 1024};
  const uint32_t seg = in.pick(kSegments);
  const uint64_t bits = some_bits(in, 1024);
  const Bytes data = in.bytes((bits + 7) / 8);
  const uint32_t unit = seg == 0 ? 8 : seg % 8 == 0 ? seg : 8 * seg;  // bits, whole bytes
  const uint64_t k = unit * uint64_t{in.below(static_cast<uint32_t>(bits / unit) + 1)};
  const auto f = decrypt ? &DSTU7624DecryptDataCFBMode : &DSTU7624EncryptDataCFBMode;
  Buffer whole(data);
  auto parts = fuzz::split(data, k / 8);
  const int32_t r0 = fuzz::refusal_keeps([&] { return snap(t.s[0]); }, {&whole}, [&] { return f(whole.data(), bits, seg, t.s[0]); });
  const int32_t r1 = fuzz::refusal_keeps([&] { return snap(t.s[1]); }, {&parts.first}, [&] { return f(parts.first.data(), k, seg, t.s[1]); });
  const int32_t r2 = fuzz::refusal_keeps([&] { return snap(t.s[1]); }, {&parts.second}, [&] { return f(parts.second.data(), bits - k, seg, t.s[1]); });
  FUZZ_CHECK(r0 == r1 && r0 == r2);
  if (r0 == 1) FUZZ_CHECK(whole.bytes() == fuzz::concat(parts.first, parts.second));
}

size_t get_size(const DSTU7624State* s, uint32_t type) {
  switch (type) {
    case DSTU7624_PARAM_BLOCK_SIZE: case DSTU7624_PARAM_KEY_SIZE: case DSTU7624_PARAM_IMAGE_SIZE: return 4;
    case DSTU7624_PARAM_TAG: return (s->tag_bits + 7) / 8;
    case DSTU7624_PARAM_ROUND_KEYS: return 8ull * s->enc_key_count * s->nb;
    case DSTU7624_PARAM_DECRYPTION_KEYS: return 8ull * s->dec_key_count * s->nb;
    case DSTU7624_PARAM_IMAGE: return sizeof(DSTU7624State);
    default: return 0;
  }
}

// What a Set of `type` reads, for a state in s's condition (0 when it must refuse unread).
size_t set_size(const DSTU7624State* s, uint32_t type) {
  switch (type) {
    case DSTU7624_PARAM_SBOXES: return 1024;
    case DSTU7624_PARAM_BLOCK_SIZE: case DSTU7624_PARAM_KEY_SIZE: case DSTU7624_PARAM_TAG_LENGTH: return 4;
    case DSTU7624_PARAM_KEY: return has_flags(*s, kFlagRoutines) ? 8 * s->nk : 0;
    case DSTU7624_PARAM_IV: return block_bytes(s);
    case DSTU7624_PARAM_TAG: return has_flags(*s, kFlagTagLength) ? (s->tag_bits + 7) / 8 : 0;
    case DSTU7624_PARAM_IMAGE: return sizeof(DSTU7624State);
    case DSTU7624_PARAM_CTR_OFFSET: return 8;
    default: return 0;
  }
}

void set_value(Twins& t, Input& in) {
  static constexpr uint32_t kTypes[] = {1, 2, 2, 3, 3, 4, 5, 6, 7, 11, 12, 0, 8, 9, 10, 13};
  const uint32_t type = in.flag() ? in.pick(kTypes) : in.u32();
  Bytes data = in.bytes(set_size(t.s[0], type));
  if (type == DSTU7624_PARAM_BLOCK_SIZE || type == DSTU7624_PARAM_KEY_SIZE || type == DSTU7624_PARAM_TAG_LENGTH) {
    static constexpr uint32_t kSizes[] = {0, 64, 128, 128, 256, 256, 384, 512, 512, 1024};
    const uint32_t v = in.flag() ? in.pick(kSizes) : in.u32();
    std::memcpy(data.data(), &v, 4);
  }
  if (type == DSTU7624_PARAM_IMAGE) {  // s[0]'s image with a few bytes changed
    FUZZ_CHECK(DSTU7624GetStateParameters(t.s[0], data.data(), type) == 1);
    for (uint32_t n = in.below(4); n > 0; --n) data[in.below(in.flag() ? 64 : static_cast<uint32_t>(data.size()))] ^= in.u8();
  }
  // A Set whose type reads nothing yet (a key before the key size, say) gets a zero-size buffer.
  const bool known = (type >= 1 && type <= 7) || type == DSTU7624_PARAM_IMAGE || type == DSTU7624_PARAM_CTR_OFFSET;
  for (DSTU7624State* s : t.s) {
    Buffer b(data);
    const int32_t r = fuzz::refusal_keeps([&] { return snap(s); }, {}, [&] { return DSTU7624SetStateParameters(s, b.data(), type); });
    if (!known) FUZZ_CHECK(r == 0);
  }
}

void get_value(Twins& t, Input& in) {
  const uint32_t type = in.flag() ? in.below(14) : in.u32();
  const size_t n = get_size(t.s[0], type);
  Buffer out[2];
  const int32_t r = both(t, Bytes(n, 0xA5), out, [&](DSTU7624State* s, Buffer& b) {
    const int32_t got = DSTU7624GetStateParameters(s, b.data(), type);
    // Twin images agree up to the saved keystream block (see equivalent).
    if (got == 1 && type == DSTU7624_PARAM_IMAGE)
      std::memset(b.data() + offsetof(DSTU7624State, keystream), 0, sizeof s->keystream);
    return got;
  });
  if (n == 0 && type != DSTU7624_PARAM_TAG) FUZZ_CHECK(r == 0);
}

// A whole-message call on the twins; on success `undo` on a copy taken before must restore it.
template <typename Encrypt, typename Undo>
void round_trip(Twins& t, const Bytes& message, size_t buffer_size, const Encrypt& encrypt, const Undo& undo) {
  Bytes data = message;
  data.resize(buffer_size, 0);
  DSTU7624State* before = copy_of(t.s[0]);
  Buffer out[2];
  if (both(t, data, out, encrypt) == 1) {
    if (has_flags(*t.s[0], kFlagTagComputed) && has_flags(*before, kFlagTagLength)) {
      // The copy expects the tag the encryption computed.
      Bytes tag((before->tag_bits + 7) / 8 + 1);
      FUZZ_CHECK(DSTU7624GetStateParameters(t.s[0], tag.data(), DSTU7624_PARAM_TAG) == 1);
      FUZZ_CHECK(DSTU7624SetStateParameters(before, tag.data(), DSTU7624_PARAM_TAG) == 1);
    }
    undo(before, out[0], message);
  }
  DSTU7624ReleaseState(before);
}

void whole_messages(Twins& t, Input& in) {
  const uint32_t nb = block_bytes(t.s[0]);
  const uint64_t bits = some_bits(in, 1024);
  const Bytes message = in.bytes((bits + 7) / 8);
  const size_t rounded = nb == 0 ? message.size() : (message.size() + nb - 1) / nb * nb;
  switch (in.below(5)) {
    case 0: {  // CBC; the buffer exactly the rounded length, or off by some bytes
      const size_t size = rounded + (in.flag() ? 0 : in.below(3) * (in.flag() ? 1 : nb));
      const uint64_t buffer_bits = 8 * size;
      round_trip(t, message, size,
                 [&](DSTU7624State* s, Buffer& b) { return DSTU7624EncryptDataCBCMode(b.data(), bits, buffer_bits, s); },
                 [&](DSTU7624State* c, Buffer& b, const Bytes& m) {
                   if (!invertible(c)) return;
                   uint64_t result = ~0ull;
                   const bool padded = bits % (8 * nb) != 0;
                   FUZZ_CHECK(DSTU7624DecryptDataCBCMode(b.data(), buffer_bits, padded, &result, c) == 1 || bits == 0);
                   if (bits == 0) return;
                   FUZZ_CHECK(result == (padded ? bits : buffer_bits));
                   FUZZ_CHECK(same_prefix(b, m, bits / 8));
                 });
      break;
    }
    case 1: {  // XTS
      round_trip(t, message, message.size(),
                 [&](DSTU7624State* s, Buffer& b) { return DSTU7624EncryptDataXTSMode(b.data(), bits, s); },
                 [&](DSTU7624State* c, Buffer& b, const Bytes& m) {
                   if (!invertible(c)) return;
                   FUZZ_CHECK(DSTU7624DecryptDataXTSMode(b.data(), bits, c) == 1);
                   FUZZ_CHECK(same_prefix(b, m, bits / 8));
                 });
      break;
    }
    case 2: {  // GCM with associated data
      switch_stream(t, in, &DSTU7624EncryptDataCTRMode);
      const uint64_t ad_bits = some_bits(in, 256);
      Buffer ad(in.bytes((ad_bits + 7) / 8));
      round_trip(t, message, message.size(),
                 [&](DSTU7624State* s, Buffer& b) { return DSTU7624EncryptDataGCMMode(b.data(), bits, ad.data(), ad_bits, s); },
                 [&](DSTU7624State* c, Buffer& b, const Bytes& m) {
                   if (!has_flags(*c, kFlagExpectedTag) || c->tag_bits == 0) return;
                   FUZZ_CHECK(DSTU7624DecryptDataGCMMode(b.data(), bits, ad.data(), ad_bits, c) == 1);
                   FUZZ_CHECK(same_prefix(b, m, bits / 8));
                 });
      break;
    }
    case 3: {  // CCM: message bytes, the tag appended
      switch_stream(t, in, &DSTU7624EncryptDataCTRMode);
      const uint32_t ad_len = in.length(256), field = in.below(18);
      Buffer ad(in.bytes(ad_len));
      const size_t tag_bytes = t.s[0]->tag_bits / 8;
      const size_t size = message.size() + (in.below(8) == 0 ? in.below(3) : tag_bytes);
      const auto len = static_cast<uint32_t>(message.size());
      round_trip(t, message, size,
                 [&](DSTU7624State* s, Buffer& b) {
                   return DSTU7624EncryptDataCCMMode(b.data(), len, static_cast<uint32_t>(size), ad.data(), ad_len, field, s);
                 },
                 [&](DSTU7624State* c, Buffer& b, const Bytes& m) {
                   FUZZ_CHECK(DSTU7624DecryptDataCCMMode(b.data(), static_cast<uint32_t>(size), ad.data(), ad_len, field, c) == 1);
                   FUZZ_CHECK(same_prefix(b, m, m.size()));
                 });
      break;
    }
    default: {  // KW: the buffer some whole blocks past the message
      const size_t size = rounded + nb * in.below(4);
      const uint64_t buffer_bits = 8 * size;
      round_trip(t, message, size,
                 [&](DSTU7624State* s, Buffer& b) { return DSTU7624EncryptDataKWMode(b.data(), bits, buffer_bits, s); },
                 [&](DSTU7624State* c, Buffer& b, const Bytes& m) {
                   if (!invertible(c)) return;
                   uint64_t result = 0;
                   const bool padded = bits % (8 * nb) != 0;
                   FUZZ_CHECK(DSTU7624DecryptDataKWMode(b.data(), buffer_bits, padded, &result, c) == 1);
                   FUZZ_CHECK(result == bits && same_prefix(b, m, bits / 8));
                 });
      break;
    }
  }
}

void macs(Twins& t, Input& in) {
  const uint64_t bits = some_bits(in, 1024);
  const Bytes data = in.bytes((bits + 7) / 8);
  using Mac = int32_t (*)(const uint8_t*, uint64_t, DSTU7624State*);
  static constexpr Mac kMacs[] = {&DSTU7624GetDataCMAC, &DSTU7624CheckDataCMAC, &DSTU7624GetDataGMAC, &DSTU7624CheckDataGMAC};
  const uint32_t which = in.below(4);
  const Mac f = kMacs[which];
  // A check's 0 may be a mismatch, which keeps the computed tag; an empty CMAC marks it absent.
  const bool strict = which == 2 || (which == 0 && bits != 0);
  Buffer out[2];
  both(t, data, out, [&](DSTU7624State* s, Buffer& b) { return f(b.data(), bits, s); }, strict);
}

// Null pointers and lengths past 2^31 - 1 bytes over a short buffer: refused, nothing read.
void hostile(Twins& t, Input& in) {
  const uint64_t big = in.flag() ? (uint64_t{1} << 34) : 8ull * 0x7FFFFFFF + 1 + in.below(1 << 20);
  const uint64_t len = 1 + in.below(4096);
  const uint64_t bits = in.flag() ? big : len;
  uint64_t result = 7;
  for (DSTU7624State* s : t.s) {
    Buffer small(16);
    const auto keeps = [&](auto call) {
      FUZZ_CHECK(fuzz::refusal_keeps([&] { return snap(s); }, {&small}, call) == 0);
    };
    uint8_t* p = bits == big ? small.data() : nullptr;
    keeps([&] { return DSTU7624EncryptDataCTRMode(p, bits, s); });
    keeps([&] { return DSTU7624EncryptDataOFBMode(p, bits, s); });
    keeps([&] { return DSTU7624EncryptDataCFBMode(p, bits, 8, s); });
    keeps([&] { return DSTU7624EncryptDataCBCMode(p, bits, bits, s); });
    keeps([&] { return DSTU7624DecryptDataCBCMode(p, bits, 1, &result, s); });
    keeps([&] { return DSTU7624GetDataCMAC(p, bits, s); });
    keeps([&] { return DSTU7624GetDataGMAC(p, bits, s); });
    keeps([&] { return DSTU7624EncryptDataGCMMode(p, bits, small.data(), 8, s); });
    keeps([&] { return DSTU7624EncryptDataGCMMode(small.data(), 8, p, bits, s); });
    keeps([&] { return DSTU7624EncryptDataXTSMode(p, bits, s); });
    keeps([&] { return DSTU7624EncryptDataKWMode(p, bits, bits + 1024, s); });
    keeps([&] { return DSTU7624DecryptDataKWMode(p, bits, 1, &result, s); });
    keeps([&] { return DSTU7624EncryptDataECBMode(p, bits == big ? 0x10000000u : static_cast<uint32_t>(len), s); });
    keeps([&] { return DSTU7624DecryptDataCBCMode(small.data(), 128, 1, nullptr, s); });
    keeps([&] { return DSTU7624SetStateParameters(s, nullptr, 1 + in.below(12)); });
    keeps([&] { return DSTU7624GetStateParameters(s, nullptr, 1 + in.below(12)); });
    FUZZ_CHECK(result == 7);
  }
  uint8_t buf[64] = {};
  FUZZ_CHECK(DSTU7624EncryptDataCTRMode(buf, 8, nullptr) == 0 && DSTU7624SetStateParameters(nullptr, buf, 2) == 0);
}

void step(Twins& t, Input& in) {
  const unsigned op = in.below(16);
  fuzz::trace("dstu7624", op);
  switch (op) {
    case 0: case 1: set_value(t, in); break;
    case 2: get_value(t, in); break;
    case 3: {  // ECB, the blocks split between two calls on twin 1
      const uint32_t nb = block_bytes(t.s[0]);
      const uint32_t blocks = in.below(32), k = in.below(blocks + 1);
      const bool decrypt = in.flag();
      const auto f = decrypt ? &DSTU7624DecryptDataECBMode : &DSTU7624EncryptDataECBMode;
      const Bytes data = in.bytes(size_t{blocks} * nb);
      Buffer whole(data);
      auto parts = fuzz::split(data, size_t{k} * nb);
      const int32_t r0 = fuzz::refusal_keeps([&] { return snap(t.s[0]); }, {&whole}, [&] { return f(whole.data(), blocks, t.s[0]); });
      const int32_t r1 = fuzz::refusal_keeps([&] { return snap(t.s[1]); }, {&parts.first}, [&] { return f(parts.first.data(), k, t.s[1]); });
      const int32_t r2 = fuzz::refusal_keeps([&] { return snap(t.s[1]); }, {&parts.second}, [&] { return f(parts.second.data(), blocks - k, t.s[1]); });
      FUZZ_CHECK(r0 == r1 && r0 == r2);
      if (r0 == 1) {
        FUZZ_CHECK(whole.bytes() == fuzz::concat(parts.first, parts.second));
        if (!invertible(t.s[0])) break;
        FUZZ_CHECK((decrypt ? &DSTU7624EncryptDataECBMode : &DSTU7624DecryptDataECBMode)(whole.data(), blocks, t.s[0]) == 1);
        FUZZ_CHECK(whole.bytes() == data);
        FUZZ_CHECK(f(whole.data(), blocks, t.s[0]) == 1);  // back where twin 1 is
      }
      break;
    }
    case 4: stream(t, in, &DSTU7624EncryptDataCTRMode); break;
    case 5: stream(t, in, &DSTU7624EncryptDataOFBMode); break;
    case 6: cfb(t, in, in.flag()); break;
    case 7: case 8: whole_messages(t, in); break;
    case 9: macs(t, in); break;
    case 10: hostile(t, in); break;
    default: {  // a size pair, a key, an IV and a tag length, so that the modes get going
      static constexpr uint32_t kPairs[][2] = {{128, 128}, {128, 256}, {256, 256}, {256, 512}, {512, 512}};
      const uint32_t* pair = kPairs[in.below(5)];
      static constexpr uint32_t kTags[] = {64, 128, 256, 384, 512, 0, 1, 100};
      const uint32_t tag = std::min(in.pick(kTags), pair[0]);
      const Bytes key = in.bytes(pair[1] / 8), iv = in.bytes(pair[0] / 8);
      for (DSTU7624State* s : t.s) {
        FUZZ_CHECK(DSTU7624SetStateParameters(s, &pair[0], DSTU7624_PARAM_BLOCK_SIZE) == 1);
        FUZZ_CHECK(DSTU7624SetStateParameters(s, &pair[1], DSTU7624_PARAM_KEY_SIZE) == 1);
        FUZZ_CHECK(DSTU7624SetStateParameters(s, key.data(), DSTU7624_PARAM_KEY) == 1);
        FUZZ_CHECK(DSTU7624SetStateParameters(s, iv.data(), DSTU7624_PARAM_IV) == 1);
        FUZZ_CHECK(DSTU7624SetStateParameters(s, &tag, DSTU7624_PARAM_TAG_LENGTH) == 1);
      }
      break;
    }
  }
  FUZZ_CHECK(equivalent(t.s[0]) == equivalent(t.s[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::run<Twins>(data, size, 32, step);
}
