// GOST 34.311-95: the hash and HMAC states (two of each, driven alike, updates split differently on
// the second) and the two password derivations. Promises checked: a refused call leaves the
// records (an HMAC's inner hash included) and the output buffers as they were; the twins stay
// equal and give the same results; a null pointer with a length, an unknown type or bad unused
// bits is refused; a derivation refused leaves the key untouched, and one PBKDF2 iteration is the
// HMAC of salt || 1 under the zero-padded password.
#include "common/input.h"
#include "gost34311/hmac.h"
#include "gost34311/state.h"
#include "kelmbase/gost34311.h"
#include "kelmbase/pbkdf_gost.h"

namespace {

using fuzz::Buffer;
using fuzz::Bytes;
using fuzz::Input;

Bytes snap(const GOST34311State* s) { return fuzz::record_bytes(s); }

// The HMAC record without its pointer, then its inner hash record.
Bytes snap(const GOST34311HMACState* s) {
  Bytes r = fuzz::record_bytes(s);
  r.erase(r.begin(), r.begin() + sizeof s->inner);
  const Bytes inner = fuzz::record_bytes(s->inner);
  r.insert(r.end(), inner.begin(), inner.end());
  return r;
}

struct States {
  GOST34311State* h[2] = {GOST34311AcquireState(), GOST34311AcquireState()};
  GOST34311HMACState* m[2] = {GOST34311HMACAcquireState(), GOST34311HMACAcquireState()};
  ~States() {
    for (auto* s : h) GOST34311ReleaseState(s);
    for (auto* s : m) GOST34311HMACReleaseState(s);
  }
};

uint32_t any_type(Input& in) {
  static constexpr uint32_t kTypes[] = {1, 2, 3, 4, 0, 5, 0xFFFFFFFF};
  return in.flag() ? in.pick(kTypes) : in.u32();
}

// Applies the same call to both twins (i = 0, 1) and checks they answer alike.
template <typename S, typename Call>
int32_t both(S* const (&s)[2], std::initializer_list<const Buffer*> outs0,
             std::initializer_list<const Buffer*> outs1, const Call& call) {
  const int32_t r0 = fuzz::refusal_keeps([&] { return snap(s[0]); }, outs0, [&] { return call(0); });
  const int32_t r1 = fuzz::refusal_keeps([&] { return snap(s[1]); }, outs1, [&] { return call(1); });
  FUZZ_CHECK(r0 == r1);
  return r0;
}

// An update of `data` in one call on twin 0 and split in two on twin 1.
template <typename S, typename Update>
void split_update(S* const (&s)[2], Input& in, const Update& update) {
  const Bytes data = in.bytes(in.length(2048));
  const size_t k = in.below(static_cast<uint32_t>(data.size()) + 1);
  Buffer whole(data);
  auto parts = fuzz::split(data, k);
  const auto len = [](const Buffer& b) { return static_cast<uint32_t>(b.size()); };
  const int32_t r0 = fuzz::refusal_keeps([&] { return snap(s[0]); }, {}, [&] { return update(whole.data(), len(whole), s[0]); });
  const int32_t r1 = fuzz::refusal_keeps([&] { return snap(s[1]); }, {}, [&] { return update(parts.first.data(), len(parts.first), s[1]); });
  const int32_t r2 = fuzz::refusal_keeps([&] { return snap(s[1]); }, {}, [&] { return update(parts.second.data(), len(parts.second), s[1]); });
  FUZZ_CHECK(r0 == r1 && r0 == r2);
}

// A 32-byte buffer for results, filled with a marker.
Buffer marked(size_t n) {
  Buffer b(n);
  std::memset(b.data(), 0xA5, n);
  return b;
}

void derive(Input& in) {
  const bool mac_kdf = in.flag();
  const auto f = mac_kdf ? &PBKDFMACDeriveKey : &PBKDF2DeriveKey;
  // The scalars first, and their zero defaults valid, so that an input running out in the bytes
  // still makes a call that gets past the argument checks.
  const uint32_t pw_len = in.length(100), salt_len = in.length(100);
  const uint8_t null_mask = in.u8();
  const uint32_t iterations = (1 + in.below(4)) % 4;  // 1, 2, 3 or 0
  Buffer pw(in.bytes(pw_len)), salt(in.bytes(salt_len)), sbox(in.bytes(64)), sv(in.bytes(32));
  const uint8_t* p = (null_mask & 1) ? nullptr : pw.data();
  const uint8_t* sa = (null_mask & 2) ? nullptr : salt.data();
  const uint8_t* sb = (null_mask & 4) ? nullptr : sbox.data();
  const uint8_t* v = (null_mask & 8) ? nullptr : sv.data();
  Buffer key = marked(32), again = marked(32);
  const int32_t r = f(p, pw_len, sa, salt_len, iterations, sb, v, key.data());
  FUZZ_CHECK(r == f(p, pw_len, sa, salt_len, iterations, sb, v, again.data()));
  FUZZ_CHECK(key.bytes() == again.bytes());
  if (r == 0) FUZZ_CHECK(key.bytes() == marked(32).bytes());
  if (sb == nullptr || (p == nullptr && pw_len != 0) || (sa == nullptr && salt_len != 0)) FUZZ_CHECK(r == 0);
  FUZZ_CHECK(f(p, pw_len, sa, salt_len, iterations, sb, v, nullptr) == 0);
  if (mac_kdf || r == 0 || iterations != 1 || pw_len > 32) return;
  // One PBKDF2 iteration: the HMAC of salt || 00 00 00 01 under the zero-padded password.
  GOST34311HMACState* m = GOST34311HMACAcquireState();
  Bytes k(32, 0);
  std::memcpy(k.data(), pw.data(), pw_len);
  const uint8_t one[4] = {0, 0, 0, 1};
  uint8_t mac[32];
  FUZZ_CHECK(GOST34311HMACSetStateParameters(m, sbox.data(), GOST34311HMAC_PARAM_SBOX) == 1);
  FUZZ_CHECK(GOST34311HMACSetStateParameters(m, v, GOST34311HMAC_PARAM_START_VECTOR) == 1);
  FUZZ_CHECK(GOST34311HMACSetStateParameters(m, k.data(), GOST34311HMAC_PARAM_KEY) == 1);
  FUZZ_CHECK(GOST34311HMACUpdateData(sa, salt_len, m) == 1 || salt_len == 0);
  FUZZ_CHECK(GOST34311HMACUpdateData(one, 4, m) == 1);
  FUZZ_CHECK(GOST34311HMACFinalizeDataMac(m) == 1);
  FUZZ_CHECK(GOST34311HMACGetStateParameters(m, mac, GOST34311HMAC_PARAM_MAC) == 1);
  GOST34311HMACReleaseState(m);
  FUZZ_CHECK(std::memcmp(mac, key.data(), 32) == 0);
}

void step(States& st, Input& in) {
  const unsigned op = in.below(12);
  fuzz::trace("gost34311", op);
  switch (op) {
    case 0: {  // hash: Set, any type; the data is 64 bytes for an S-box, else 32 or null
      const uint32_t type = any_type(in);
      Buffer data(in.bytes(type == GOST34311_PARAM_SBOX ? 64 : type == GOST34311_PARAM_START_VECTOR ? 32 : 0));
      const bool null = type == GOST34311_PARAM_START_VECTOR && in.flag();
      const int32_t r = both(st.h, {}, {}, [&](int i) { return GOST34311SetStateParameters(st.h[i], null ? nullptr : data.data(), type); });
      if (type != 1 && type != 2) FUZZ_CHECK(r == 0);
      break;
    }
    case 1: {  // hash: Get, any type
      const uint32_t type = any_type(in);
      const size_t n = type == GOST34311_PARAM_HASH ? 32 : 0;
      Buffer o0 = marked(n), o1 = marked(n);
      const Buffer* out[2] = {&o0, &o1};
      const int32_t r = both(st.h, {&o0}, {&o1}, [&](int i) { return GOST34311GetStateParameters(st.h[i], const_cast<uint8_t*>(out[i]->data()), type); });
      FUZZ_CHECK(o0.bytes() == o1.bytes());
      if (n == 0) FUZZ_CHECK(r == 0);
      break;
    }
    case 2: split_update(st.h, in, &GOST34311HashData); break;
    case 3: {
      const uint32_t unused = in.flag() ? in.below(8) : in.u32();
      const int32_t r = both(st.h, {}, {}, [&](int i) { return GOST34311FinalizeHash(unused, st.h[i]); });
      if (unused > 7) FUZZ_CHECK(r == 0);
      break;
    }
    case 4: {  // HMAC: Set, any type
      const uint32_t type = any_type(in);
      const size_t n = type == GOST34311HMAC_PARAM_SBOX ? 64 : (type == 2 || type == 3) ? 32 : 0;
      Buffer data(in.bytes(n));
      const bool null = in.flag();
      const int32_t r = both(st.m, {}, {}, [&](int i) { return GOST34311HMACSetStateParameters(st.m[i], null ? nullptr : data.data(), type); });
      if (n == 0 || (null && type != GOST34311HMAC_PARAM_START_VECTOR)) FUZZ_CHECK(r == 0);
      break;
    }
    case 5: {  // HMAC: Get, any type
      const uint32_t type = any_type(in);
      const size_t n = type == GOST34311HMAC_PARAM_MAC ? 32 : 0;
      Buffer o0 = marked(n), o1 = marked(n);
      const Buffer* out[2] = {&o0, &o1};
      const int32_t r = both(st.m, {&o0}, {&o1}, [&](int i) { return GOST34311HMACGetStateParameters(st.m[i], const_cast<uint8_t*>(out[i]->data()), type); });
      FUZZ_CHECK(o0.bytes() == o1.bytes());
      if (n == 0) FUZZ_CHECK(r == 0);
      break;
    }
    case 6: split_update(st.m, in, &GOST34311HMACUpdateData); break;
    case 7: both(st.m, {}, {}, [&](int i) { return GOST34311HMACFinalizeDataMac(st.m[i]); }); break;
    case 8: {  // null pointers and null states
      const uint32_t len = 1 + in.below(64);
      uint8_t buf[64] = {};
      FUZZ_CHECK(both(st.h, {}, {}, [&](int i) { return GOST34311HashData(nullptr, len, st.h[i]); }) == 0);
      FUZZ_CHECK(both(st.h, {}, {}, [&](int i) { return GOST34311SetStateParameters(st.h[i], nullptr, GOST34311_PARAM_SBOX); }) == 0);
      FUZZ_CHECK(both(st.h, {}, {}, [&](int i) { return GOST34311GetStateParameters(st.h[i], nullptr, GOST34311_PARAM_HASH); }) == 0);
      FUZZ_CHECK(both(st.m, {}, {}, [&](int i) { return GOST34311HMACUpdateData(nullptr, len, st.m[i]); }) == 0);
      FUZZ_CHECK(both(st.m, {}, {}, [&](int i) { return GOST34311HMACGetStateParameters(st.m[i], nullptr, GOST34311HMAC_PARAM_MAC); }) == 0);
      FUZZ_CHECK(GOST34311HashData(buf, 8, nullptr) == 0 && GOST34311FinalizeHash(0, nullptr) == 0);
      FUZZ_CHECK(GOST34311SetStateParameters(nullptr, buf, GOST34311_PARAM_SBOX) == 0);
      FUZZ_CHECK(GOST34311GetStateParameters(nullptr, buf, GOST34311_PARAM_HASH) == 0);
      FUZZ_CHECK(GOST34311HMACUpdateData(buf, 8, nullptr) == 0 && GOST34311HMACFinalizeDataMac(nullptr) == 0);
      FUZZ_CHECK(GOST34311HMACSetStateParameters(nullptr, buf, GOST34311HMAC_PARAM_SBOX) == 0);
      FUZZ_CHECK(GOST34311HMACGetStateParameters(nullptr, buf, GOST34311HMAC_PARAM_MAC) == 0);
      break;
    }
    case 9: derive(in); break;
    default: {  // an S-box and a start (and a key) on all four, so that hashing gets going
      const Bytes sbox = in.bytes(64), sv = in.bytes(32), key = in.bytes(32);
      for (int i = 0; i < 2; ++i) {
        GOST34311SetStateParameters(st.h[i], sbox.data(), GOST34311_PARAM_SBOX);
        GOST34311SetStateParameters(st.h[i], sv.data(), GOST34311_PARAM_START_VECTOR);
        GOST34311HMACSetStateParameters(st.m[i], sbox.data(), GOST34311HMAC_PARAM_SBOX);
        GOST34311HMACSetStateParameters(st.m[i], sv.data(), GOST34311HMAC_PARAM_START_VECTOR);
        GOST34311HMACSetStateParameters(st.m[i], key.data(), GOST34311HMAC_PARAM_KEY);
      }
      break;
    }
  }
  FUZZ_CHECK(snap(st.h[0]) == snap(st.h[1]));
  FUZZ_CHECK(snap(st.m[0]) == snap(st.m[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::run<States>(data, size, 48, step);
}
