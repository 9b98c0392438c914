// DSTU 7564: the hash and the HMAC/MAC states (two of each, driven alike, updates split at any bit
// on the second) and the PBKDF2 and PKCS #12 derivations. Promises checked: a refused call leaves
// the records (an HMAC's inner hash included) and the outputs as they were; the twins stay equal;
// null pointers with lengths and unknown types are refused unread; a derivation refused leaves
// the key untouched, input past the PKCS #12 limit is refused, one PBKDF2 iteration is the
// DSTU 7564 MAC of salt || 1 under the zero-padded password and one PKCS #12 iteration the hash of
// D || S || P.
#include "common/input.h"
#include "dstu7564/hmac_state.h"
#include "dstu7564/state.h"
#include "kelmbase/dstu7564.h"
#include "kelmbase/pkcs_dstu7564.h"

namespace {

using fuzz::Buffer;
using fuzz::Bytes;
using fuzz::Input;
using namespace kelm::dstu7564;

Bytes snap(const DSTU7564State* s) { return fuzz::record_bytes(s); }

// The record with the block buffer cleared while it holds no bits (its bytes are then left over
// from earlier blocks and depend on how the updates were split).
Bytes equivalent(const DSTU7564State* s) {
  Bytes r = snap(s);
  if (s->buffered_bits == 0) std::memset(r.data() + offsetof(DSTU7564State, buffer), 0, sizeof s->buffer);
  return r;
}

Bytes equivalent(const DSTU7564HMACState* s) {
  Bytes r = fuzz::record_bytes(s);
  std::memset(r.data() + offsetof(DSTU7564HMACState, inner), 0, sizeof s->inner);
  const Bytes inner = equivalent(s->inner);
  r.insert(r.end(), inner.begin(), inner.end());
  return r;
}

// The MAC record with its pointer cleared, then its inner hash record.
Bytes snap(const DSTU7564HMACState* s) {
  Bytes r = fuzz::record_bytes(s);
  std::memset(r.data() + offsetof(DSTU7564HMACState, inner), 0, sizeof s->inner);
  const Bytes inner = fuzz::record_bytes(s->inner);
  r.insert(r.end(), inner.begin(), inner.end());
  return r;
}

struct States {
  DSTU7564State* h[2] = {DSTU7564AcquireState(), DSTU7564AcquireState()};
  DSTU7564HMACState* m[2] = {DSTU7564HMACAcquireState(), DSTU7564HMACAcquireState()};
  ~States() {
    for (auto* s : h) DSTU7564ReleaseState(s);
    for (auto* s : m) DSTU7564HMACReleaseState(s);
  }
};

// The same call on both twins; they must answer alike, a refusal changing nothing.
template <typename S, typename Call>
int32_t both(S* const (&s)[2], const Call& call) {
  int32_t r[2];
  for (int i = 0; i < 2; ++i) r[i] = fuzz::refusal_keeps([&] { return snap(s[i]); }, {}, [&] { return call(s[i]); });
  FUZZ_CHECK(r[0] == r[1]);
  return r[0];
}

// Bits of data in one call on twin 0 and split at any bit into two calls on twin 1.
template <typename S, typename Update>
void split_update(S* const (&s)[2], Input& in, const Update& update) {
  const uint32_t n = in.length(1024);
  const uint64_t bits = n == 0 ? 0 : 8ull * n - in.below(8);
  const Bytes data = in.bytes(n);
  const uint64_t k = in.below(static_cast<uint32_t>(bits) + 1);
  Buffer whole(data), first(fuzz::bit_slice(data, 0, k)), second(fuzz::bit_slice(data, k, bits - k));
  const int32_t r0 = fuzz::refusal_keeps([&] { return snap(s[0]); }, {}, [&] { return update(whole.data(), bits, s[0]); });
  const int32_t r1 = fuzz::refusal_keeps([&] { return snap(s[1]); }, {}, [&] { return update(first.data(), k, s[1]); });
  const int32_t r2 = fuzz::refusal_keeps([&] { return snap(s[1]); }, {}, [&] { return update(second.data(), bits - k, s[1]); });
  FUZZ_CHECK(r0 == r1 && r0 == r2);
}

uint32_t a_size(Input& in) {
  static constexpr uint32_t kSizes[] = {0, 8, 48, 256, 256, 304, 384, 512, 512, 520, 7, 1024};
  return in.flag() ? in.pick(kSizes) : in.u32();
}

uint32_t any_type(Input& in, uint32_t last) { return in.flag() ? in.below(last + 2) : in.u32(); }

Buffer marked(size_t n) {
  Buffer b(n);
  std::memset(b.data(), 0xA5, n);
  return b;
}

// One PKCS #12 iteration: the hash of D || S || P, D being v bytes of 3 and S, P the salt and
// the password repeated to whole v-byte blocks.
Bytes pkcs12_once(const Buffer& pw, const Buffer& salt, uint32_t hash_bits, uint64_t v) {
  Bytes x(v, 3);
  for (const Buffer* b : {&salt, &pw})
    for (uint64_t i = 0; b->size() != 0 && i < (b->size() + v - 1) / v * v; ++i) x.push_back(b->data()[i % b->size()]);
  DSTU7564State* s = DSTU7564AcquireState();
  Bytes value(hash_bits / 8);
  FUZZ_CHECK(DSTU7564SetStateParameters(s, &hash_bits, DSTU7564_PARAM_HASH_SIZE) == 1);
  FUZZ_CHECK(DSTU7564HashData(x.data(), 8ull * x.size(), s) == 1 && DSTU7564FinalizeHash(s) == 1);
  FUZZ_CHECK(DSTU7564GetStateParameters(s, value.data(), DSTU7564_PARAM_HASH_VALUE) == 1);
  DSTU7564ReleaseState(s);
  return value;
}

void derive(Input& in) {
  const bool pkcs12 = in.flag();
  const auto f = pkcs12 ? &PKCS12PBKDFDSTU7564DeriveKey : &PKCS5PBKDF2DSTU7564DeriveKey;
  // The scalars first, and their zero defaults valid, so that an input running out in the bytes
  // still makes a call that gets past the argument checks.
  const uint32_t pw_len = in.length(400), salt_len = in.length(400);
  const uint8_t nulls = in.u8();
  static constexpr uint32_t kSizes[] = {256, 384, 512, 0, 128, 264};
  const uint32_t hash_bits = in.pick(kSizes);
  const uint32_t key_len = in.flag() ? in.length(200) : hash_bits / 8;
  const uint32_t iterations = (1 + in.below(3)) % 3;  // 1, 2 or 0
  Buffer pw(in.bytes(pw_len)), salt(in.bytes(salt_len));
  const uint8_t* p = (nulls & 1) ? nullptr : pw.data();
  const uint8_t* sa = (nulls & 2) ? nullptr : salt.data();
  Buffer key = marked(key_len), again = marked(key_len);
  const int32_t r = f(p, pw_len, sa, salt_len, iterations, nullptr, hash_bits, key.data(), key_len);
  FUZZ_CHECK(r == f(p, pw_len, sa, salt_len, iterations, nullptr, hash_bits, again.data(), key_len));
  FUZZ_CHECK(key.bytes() == again.bytes());
  if (r == 0) FUZZ_CHECK(key.bytes() == marked(key_len).bytes());
  if ((p == nullptr && pw_len != 0) || (sa == nullptr && salt_len != 0) || iterations == 0) FUZZ_CHECK(r == 0);
  if (key_len != 0) FUZZ_CHECK(f(p, pw_len, sa, salt_len, iterations, nullptr, hash_bits, nullptr, key_len) == 0);
  const uint32_t h = hash_bits / 8;
  if (pkcs12) {
    const uint64_t v = hash_bits <= 256 ? 64 : 128;
    const auto blocks = [v](uint64_t n) { return (n + v - 1) / v * v; };
    if (v + blocks(salt_len) + blocks(pw_len) > 384) FUZZ_CHECK(r == 0);
    if (r == 1 && iterations == 1) FUZZ_CHECK(key.bytes() == pkcs12_once(pw, salt, hash_bits, v));
    return;
  }
  if (r == 0 || iterations != 1 || pw_len > h || key_len == 0) return;
  // One PBKDF2 iteration: the MAC of salt || 00 00 00 01 under the zero-padded password.
  DSTU7564HMACState* m = DSTU7564HMACAcquireState();
  Bytes k(h, 0), mac(h);
  std::memcpy(k.data(), pw.data(), pw_len);
  const uint8_t one[4] = {0, 0, 0, 1};
  FUZZ_CHECK(DSTU7564HMACSetStateParameters(m, &hash_bits, DSTU7564HMAC_PARAM_HASH_SIZE) == 1);
  FUZZ_CHECK(DSTU7564HMACSetStateParameters(m, k.data(), DSTU7564HMAC_PARAM_MAC_KEY) == 1);
  FUZZ_CHECK(DSTU7564HMACUpdateData(sa, 8ull * salt_len, m) == 1);
  FUZZ_CHECK(DSTU7564HMACUpdateData(one, 32, m) == 1);
  FUZZ_CHECK(DSTU7564HMACFinalizeDataMac(m) == 1);
  FUZZ_CHECK(DSTU7564HMACGetStateParameters(m, mac.data(), DSTU7564HMAC_PARAM_MAC) == 1);
  DSTU7564HMACReleaseState(m);
  FUZZ_CHECK(std::memcmp(mac.data(), key.data(), std::min(h, key_len)) == 0);
}

void step(States& st, Input& in) {
  const unsigned op = in.below(12);
  fuzz::trace("dstu7564", op);
  switch (op) {
    case 0: {  // hash: Set
      const uint32_t type = any_type(in, 4);
      Bytes data = in.bytes(type == DSTU7564_PARAM_SBOXES ? 1024 : type == DSTU7564_PARAM_HASH_SIZE ? 4 : 0);
      if (type == DSTU7564_PARAM_HASH_SIZE) {
        const uint32_t v = a_size(in);
        std::memcpy(data.data(), &v, 4);
      }
      Buffer b(data);
      const int32_t r = both(st.h, [&](DSTU7564State* s) { return DSTU7564SetStateParameters(s, b.data(), type); });
      if (type == 0 || type > 4) FUZZ_CHECK(r == 0);
      break;
    }
    case 1: {  // hash: Get
      const uint32_t type = any_type(in, 3);
      const size_t n = type == DSTU7564_PARAM_HASH_SIZE ? 4 : type == DSTU7564_PARAM_HASH_VALUE ? st.h[0]->hash_bits / 8 : 0;
      Buffer o[2] = {marked(n), marked(n)};
      int32_t r[2];
      for (int i = 0; i < 2; ++i)
        r[i] = fuzz::refusal_keeps([&] { return snap(st.h[i]); }, {&o[i]}, [&] { return DSTU7564GetStateParameters(st.h[i], o[i].data(), type); });
      FUZZ_CHECK(r[0] == r[1] && o[0].bytes() == o[1].bytes());
      if (type != 2 && type != 3) FUZZ_CHECK(r[0] == 0);
      break;
    }
    case 2: split_update(st.h, in, &DSTU7564HashData); break;
    case 3: both(st.h, [&](DSTU7564State* s) { return DSTU7564FinalizeHash(s); }); break;
    case 4: {  // MAC: Set; the key as long as the state would read it
      const uint32_t type = any_type(in, 5);
      const DSTU7564HMACState* m = st.m[0];
      const uint32_t key_bits = (m->flags & kMacFlagKeyBits) ? m->key_bits : m->hash_bits;
      size_t n = 0;
      if (type == DSTU7564HMAC_PARAM_SBOXES) n = 1024;
      if (type == DSTU7564HMAC_PARAM_HASH_SIZE || type == DSTU7564HMAC_PARAM_HMAC_KEY_BITS) n = 4;
      if (type == DSTU7564HMAC_PARAM_MAC_KEY && (m->flags & kMacFlagSize)) n = m->hash_bits / 8;
      if (type == DSTU7564HMAC_PARAM_HMAC_KEY && (m->flags & kMacFlagSize)) n = (key_bits + 7) / 8;
      Bytes data = in.bytes(n);
      if (n == 4) {
        const uint32_t v = type == DSTU7564HMAC_PARAM_HASH_SIZE ? a_size(in) : in.length(2048);
        std::memcpy(data.data(), &v, 4);
      }
      Buffer b(data);
      const int32_t r = both(st.m, [&](DSTU7564HMACState* s) { return DSTU7564HMACSetStateParameters(s, b.data(), type); });
      if (type == 0 || type > 5) FUZZ_CHECK(r == 0);
      break;
    }
    case 5: {  // MAC: Get
      const uint32_t type = any_type(in, 6);
      const size_t n = type == DSTU7564HMAC_PARAM_MAC ? st.m[0]->hash_bits / 8 : 0;
      Buffer o[2] = {marked(n), marked(n)};
      int32_t r[2];
      for (int i = 0; i < 2; ++i)
        r[i] = fuzz::refusal_keeps([&] { return snap(st.m[i]); }, {&o[i]}, [&] { return DSTU7564HMACGetStateParameters(st.m[i], o[i].data(), type); });
      FUZZ_CHECK(r[0] == r[1] && o[0].bytes() == o[1].bytes());
      if (type != DSTU7564HMAC_PARAM_MAC) FUZZ_CHECK(r[0] == 0);
      break;
    }
    case 6: split_update(st.m, in, &DSTU7564HMACUpdateData); break;
    case 7: both(st.m, [&](DSTU7564HMACState* s) { return DSTU7564HMACFinalizeDataMac(s); }); break;
    case 8: {  // null pointers, null states, lengths past the limit over a short buffer
      const uint64_t bits = 1 + in.below(4096);
      uint8_t buf[8] = {};
      FUZZ_CHECK(both(st.h, [&](DSTU7564State* s) { return DSTU7564HashData(nullptr, bits, s); }) == 0);
      FUZZ_CHECK(both(st.m, [&](DSTU7564HMACState* s) { return DSTU7564HMACUpdateData(nullptr, bits, s); }) == 0);
      for (uint32_t type = 1; type <= 6; ++type) {
        both(st.h, [&](DSTU7564State* s) { return type == 4 ? 0 : DSTU7564SetStateParameters(s, nullptr, type); });
        FUZZ_CHECK(both(st.h, [&](DSTU7564State* s) { return DSTU7564GetStateParameters(s, nullptr, type); }) == 0);
        // A null HMAC key is the empty key when the key length given is 0.
        const DSTU7564HMACState* m = st.m[0];
        const bool empty_key = ((m->flags & kMacFlagKeyBits) ? m->key_bits : m->hash_bits) == 0;
        const int32_t r = both(st.m, [&](DSTU7564HMACState* s) { return DSTU7564HMACSetStateParameters(s, nullptr, type); });
        FUZZ_CHECK(r == 0 || (type == DSTU7564HMAC_PARAM_HMAC_KEY && empty_key));
        FUZZ_CHECK(both(st.m, [&](DSTU7564HMACState* s) { return DSTU7564HMACGetStateParameters(s, nullptr, type); }) == 0);
      }
      FUZZ_CHECK(DSTU7564HashData(buf, 8, nullptr) == 0 && DSTU7564FinalizeHash(nullptr) == 0);
      FUZZ_CHECK(DSTU7564SetStateParameters(nullptr, buf, 2) == 0 && DSTU7564GetStateParameters(nullptr, buf, 2) == 0);
      FUZZ_CHECK(DSTU7564HMACUpdateData(buf, 8, nullptr) == 0 && DSTU7564HMACFinalizeDataMac(nullptr) == 0);
      FUZZ_CHECK(DSTU7564HMACSetStateParameters(nullptr, buf, 2) == 0 && DSTU7564HMACGetStateParameters(nullptr, buf, 6) == 0);
      break;
    }
    case 9: derive(in); break;
    default: {  // a size on the hashes, a size and a key on the MACs, so that they get going
      static constexpr uint32_t kSizes[] = {256, 384, 512, 48, 8};
      const uint32_t size = in.pick(kSizes);
      const bool hmac = in.flag();
      const Bytes key = in.bytes(size / 8);
      for (int i = 0; i < 2; ++i) {
        FUZZ_CHECK(DSTU7564SetStateParameters(st.h[i], &size, DSTU7564_PARAM_HASH_SIZE) == 1);
        FUZZ_CHECK(DSTU7564HMACSetStateParameters(st.m[i], &size, DSTU7564HMAC_PARAM_HASH_SIZE) == 1);
        FUZZ_CHECK(DSTU7564HMACSetStateParameters(st.m[i], key.data(), hmac ? DSTU7564HMAC_PARAM_HMAC_KEY : DSTU7564HMAC_PARAM_MAC_KEY) == 1);
      }
      break;
    }
  }
  FUZZ_CHECK(equivalent(st.h[0]) == equivalent(st.h[1]));
  FUZZ_CHECK(equivalent(st.m[0]) == equivalent(st.m[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::run<States>(data, size, 32, step);
}
