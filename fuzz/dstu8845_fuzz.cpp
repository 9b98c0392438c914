// DSTU 8845: random parameter calls (S-boxes, key sizes, keys, IVs, positions, IV masks, forged
// state images) and the keystream on two states driven alike, the data split differently on the
// second. Promises checked: a refused call leaves the record and the data as they were; the twins
// give the same bytes; encrypting twice from one image gives the data back; a position n gives
// keystream byte n onwards; null pointers and unknown types are refused unread.
#include "common/input.h"
#include "dstu8845/state.h"
#include "kelmbase/dstu8845.h"

namespace {

using fuzz::Buffer;
using fuzz::Bytes;
using fuzz::Input;

Bytes snap(const DSTU8845State* s) { return fuzz::record_bytes(s); }

// The record without the bytes of the keystream word already used (they are dead and depend on
// how the calls were split); a live difference shows in the twins' next outputs.
Bytes equivalent(const DSTU8845State* s) {
  Bytes r = snap(s);
  uint64_t live = s->leftover_count >= 8 ? s->leftover : s->leftover & ((uint64_t{1} << (8 * s->leftover_count)) - 1);
  std::memcpy(r.data() + offsetof(DSTU8845State, leftover), &live, sizeof live);
  return r;
}

struct Twins {
  DSTU8845State* s[2] = {DSTU8845AcquireState(), DSTU8845AcquireState()};
  ~Twins() {
    for (auto* x : s) DSTU8845ReleaseState(x);
  }
};

size_t set_size(const DSTU8845State* s, uint32_t type) {
  switch (type) {
    case DSTU8845_PARAM_SBOXES: return 1024;
    case DSTU8845_PARAM_KEY_SIZE: return 4;
    case DSTU8845_PARAM_KEY: return 8 * static_cast<size_t>(s->key_size > 0 ? s->key_size : 0);
    case DSTU8845_PARAM_IV: return 32;
    case DSTU8845_PARAM_POSITION: case DSTU8845_PARAM_IV_XOR: return 8;
    case DSTU8845_PARAM_STATE_IMAGE: return sizeof(DSTU8845State);
    default: return 0;
  }
}

size_t get_size(uint32_t type) {
  switch (type) {
    case DSTU8845_PARAM_KEY_SIZE: case DSTU8845_PARAM_STATE_SIZE: return 4;
    case DSTU8845_PARAM_IV: return 32;
    case DSTU8845_PARAM_STATE_IMAGE: return sizeof(DSTU8845State);
    default: return 0;
  }
}

// Keystream bytes [position, position + n) of s's key and IV, from a fresh state restored from s's
// image; empty when s lacks them.
Bytes keystream(const DSTU8845State* s, uint64_t position, size_t n) {
  Bytes image(sizeof(DSTU8845State));
  FUZZ_CHECK(DSTU8845GetStateParameters(const_cast<DSTU8845State*>(s), image.data(), DSTU8845_PARAM_STATE_IMAGE) == 1);
  DSTU8845State* c = DSTU8845AcquireState();
  FUZZ_CHECK(DSTU8845SetStateParameters(c, image.data(), DSTU8845_PARAM_STATE_IMAGE) == 1);
  Buffer b(n);
  std::memset(b.data(), 0, n);
  const bool keyed = DSTU8845SetStateParameters(c, &position, DSTU8845_PARAM_POSITION) == 1;
  if (keyed) FUZZ_CHECK(DSTU8845EncryptData(b.data(), static_cast<uint32_t>(n), c) == 1);
  DSTU8845ReleaseState(c);
  return keyed ? b.bytes() : Bytes();
}

void step(Twins& t, Input& in) {
  const unsigned op = in.below(8);
  fuzz::trace("dstu8845", op);
  switch (op) {
    case 0: case 1: {  // Set, any type; positions kept small (their cost grows with them)
      static constexpr uint32_t kTypes[] = {1, 2, 2, 3, 3, 4, 5, 6, 8, 8, 0, 7, 9};
      const uint32_t type = in.flag() ? in.pick(kTypes) : in.u32();
      Bytes data = in.bytes(set_size(t.s[0], type));
      if (type == DSTU8845_PARAM_KEY_SIZE) {
        static constexpr uint32_t kSizes[] = {256, 512, 319, 575, 0, 128, 320, 1024};
        const uint32_t v = in.flag() ? in.pick(kSizes) : in.u32();
        std::memcpy(data.data(), &v, 4);
      }
      if (type == DSTU8845_PARAM_POSITION) {
        const uint64_t v = in.u32() % 20000;
        std::memcpy(data.data(), &v, 8);
      }
      if (type == DSTU8845_PARAM_STATE_IMAGE) {  // s[0]'s image with a few bytes changed
        FUZZ_CHECK(DSTU8845GetStateParameters(t.s[0], data.data(), type) == 1);
        for (uint32_t n = in.below(4); n > 0; --n) data[in.below(in.flag() ? 264 : static_cast<uint32_t>(data.size()))] ^= in.u8();
      }
      const bool known = (type >= 1 && type <= 6) || type == DSTU8845_PARAM_STATE_IMAGE;
      int32_t r[2];
      for (int i = 0; i < 2; ++i) {
        Buffer b(data);
        r[i] = fuzz::refusal_keeps([&] { return snap(t.s[i]); }, {}, [&] { return DSTU8845SetStateParameters(t.s[i], b.data(), type); });
      }
      FUZZ_CHECK(r[0] == r[1]);
      if (!known) FUZZ_CHECK(r[0] == 0);
      break;
    }
    case 2: {  // Get, any type
      const uint32_t type = in.flag() ? in.below(10) : in.u32();
      const size_t n = get_size(type);
      Buffer o[2] = {Buffer(Bytes(n, 0xA5)), Buffer(Bytes(n, 0xA5))};
      int32_t r[2];
      for (int i = 0; i < 2; ++i)
        r[i] = fuzz::refusal_keeps([&] { return snap(t.s[i]); }, {&o[i]}, [&] { return DSTU8845GetStateParameters(t.s[i], o[i].data(), type); });
      FUZZ_CHECK(r[0] == r[1]);
      if (n == 0) FUZZ_CHECK(r[0] == 0);
      if (r[0] == 1 && type != DSTU8845_PARAM_STATE_IMAGE) FUZZ_CHECK(o[0].bytes() == o[1].bytes());
      if (r[0] == 1 && type == DSTU8845_PARAM_STATE_IMAGE) FUZZ_CHECK(o[0].bytes() == snap(t.s[0]));
      break;
    }
    case 3: case 4: {  // the keystream: one call on twin 0, two on twin 1
      const Bytes data = in.bytes(in.length(4096));
      const size_t k = in.below(static_cast<uint32_t>(data.size()) + 1);
      Bytes image(sizeof(DSTU8845State));
      const bool keyed = DSTU8845GetStateParameters(t.s[0], image.data(), DSTU8845_PARAM_STATE_IMAGE) == 1;
      Buffer whole(data);
      auto parts = fuzz::split(data, k);
      const auto len = [](const Buffer& b) { return static_cast<uint32_t>(b.size()); };
      const int32_t r0 = fuzz::refusal_keeps([&] { return snap(t.s[0]); }, {&whole}, [&] { return DSTU8845EncryptData(whole.data(), len(whole), t.s[0]); });
      const int32_t r1 = fuzz::refusal_keeps([&] { return snap(t.s[1]); }, {&parts.first}, [&] { return DSTU8845EncryptData(parts.first.data(), len(parts.first), t.s[1]); });
      const int32_t r2 = fuzz::refusal_keeps([&] { return snap(t.s[1]); }, {&parts.second}, [&] { return DSTU8845EncryptData(parts.second.data(), len(parts.second), t.s[1]); });
      FUZZ_CHECK(r0 == r1 && r0 == r2);
      if (r0 == 1) {
        FUZZ_CHECK(whole.bytes() == fuzz::concat(parts.first, parts.second));
        // The same call from the image taken before decrypts.
        FUZZ_CHECK(keyed);
        DSTU8845State* c = DSTU8845AcquireState();
        FUZZ_CHECK(DSTU8845SetStateParameters(c, image.data(), DSTU8845_PARAM_STATE_IMAGE) == 1);
        FUZZ_CHECK(DSTU8845EncryptData(whole.data(), len(whole), c) == 1);
        DSTU8845ReleaseState(c);
        FUZZ_CHECK(whole.bytes() == data);
      }
      break;
    }
    case 5: {  // positioning agrees with the keystream from byte 0
      const uint32_t position = in.below(300), n = in.below(100);
      const Bytes from_zero = keystream(t.s[0], 0, position + n);
      if (from_zero.empty()) break;
      FUZZ_CHECK(keystream(t.s[0], position, n) == Bytes(from_zero.begin() + position, from_zero.end()));
      break;
    }
    case 6: {  // null pointers and null states
      const uint32_t len = 1 + in.below(64);
      uint8_t buf[64] = {};
      for (DSTU8845State* s : t.s) {
        const auto snapshot = [&] { return snap(s); };
        FUZZ_CHECK(fuzz::refusal_keeps(snapshot, {}, [&] { return DSTU8845EncryptData(nullptr, len, s); }) == 0);
        for (uint32_t type = 1; type <= 8; ++type) {
          FUZZ_CHECK(fuzz::refusal_keeps(snapshot, {}, [&] { return DSTU8845SetStateParameters(s, nullptr, type); }) == 0);
          FUZZ_CHECK(fuzz::refusal_keeps(snapshot, {}, [&] { return DSTU8845GetStateParameters(s, nullptr, type); }) == 0);
        }
      }
      FUZZ_CHECK(DSTU8845EncryptData(buf, 8, nullptr) == 0);
      FUZZ_CHECK(DSTU8845SetStateParameters(nullptr, buf, 4) == 0 && DSTU8845GetStateParameters(nullptr, buf, 7) == 0);
      break;
    }
    default: {  // a key size, a key and an IV on both
      const uint32_t bits = in.flag() ? 256 : 512;
      const Bytes key = in.bytes(bits / 8), iv = in.bytes(32);
      for (DSTU8845State* s : t.s) {
        FUZZ_CHECK(DSTU8845SetStateParameters(s, &bits, DSTU8845_PARAM_KEY_SIZE) == 1);
        FUZZ_CHECK(DSTU8845SetStateParameters(s, key.data(), DSTU8845_PARAM_KEY) == 1);
        FUZZ_CHECK(DSTU8845SetStateParameters(s, iv.data(), DSTU8845_PARAM_IV) == 1);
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
