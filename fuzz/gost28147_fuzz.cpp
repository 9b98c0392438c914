// GOST 28147-89: random sequences of parameter calls, the SS, G and GOFB modes and the MAC on two
// states driven alike, the stream calls split differently on the second. Promises checked: a
// refused call leaves the state record and the data as they were; the two states stay byte for
// byte equal and give the same output; SS decryption undoes encryption; the bare block routine
// agrees with SS mode; null pointers and unknown types are refused without a read.
#include "common/input.h"
#include "gost28147/state.h"
#include "kelmbase/gost28147.h"

namespace {

using fuzz::Buffer;
using fuzz::Bytes;
using fuzz::Input;

struct Twins {
  GOST28147State* a = GOST28147AcquireState();
  GOST28147State* b = GOST28147AcquireState();
  ~Twins() {
    GOST28147ReleaseState(a);
    GOST28147ReleaseState(b);
  }
};

// The bytes a Set of `type` reads (0 for a type it must refuse without reading).
size_t set_size(uint32_t type) {
  switch (type) {
    case GOST28147_PARAM_KEY: return 32;
    case GOST28147_PARAM_SBOX: return 64;
    case GOST28147_PARAM_SYNCHRO: return 8;
    case GOST28147_PARAM_SEEK: return 8;
    default: return 0;
  }
}

size_t get_size(uint32_t type) {
  return type == GOST28147_PARAM_SYNCHRO ? 8 : type == GOST28147_PARAM_MAC ? 4 : 0;
}

uint32_t any_type(Input& in) {
  static constexpr uint32_t kTypes[] = {1, 2, 3, 4, 5, 0, 6, 0xFFFFFFFF};
  return in.flag() ? in.pick(kTypes) : in.u32();
}

using StreamCall = int32_t (*)(uint8_t*, uint32_t, GOST28147State*);

// One stream call on a, the same data in two calls on b.
void stream(Twins& t, Input& in, StreamCall call) {
  const Bytes data = in.bytes(in.length(4096));
  const size_t k = in.below(static_cast<uint32_t>(data.size()) + 1);
  Buffer whole(data);
  auto parts = fuzz::split(data, k);
  Buffer &first = parts.first, &second = parts.second;
  const auto snap_a = [&] { return fuzz::record_bytes(t.a); };
  const auto snap_b = [&] { return fuzz::record_bytes(t.b); };
  const int32_t ra = fuzz::refusal_keeps(snap_a, {&whole}, [&] {
    return call(whole.data(), static_cast<uint32_t>(whole.size()), t.a);
  });
  const int32_t r1 = fuzz::refusal_keeps(snap_b, {&first}, [&] {
    return call(first.data(), static_cast<uint32_t>(first.size()), t.b);
  });
  const int32_t r2 = fuzz::refusal_keeps(snap_b, {&second}, [&] {
    return call(second.data(), static_cast<uint32_t>(second.size()), t.b);
  });
  FUZZ_CHECK(ra == r1 && ra == r2);
  if (ra == 1) FUZZ_CHECK(whole.bytes() == fuzz::concat(first, second));
}

void step(Twins& t, Input& in) {
  const auto snap_a = [&] { return fuzz::record_bytes(t.a); };
  const auto snap_b = [&] { return fuzz::record_bytes(t.b); };
  const unsigned op = in.below(11);
  fuzz::trace("gost28147", op);
  switch (op) {
    case 0: {  // Set, any type, with a buffer of exactly what the type reads
      const uint32_t type = any_type(in);
      Buffer data(in.bytes(set_size(type)));
      const int32_t ra = fuzz::refusal_keeps(snap_a, {}, [&] { return GOST28147SetStateParameters(t.a, data.data(), type); });
      const int32_t rb = fuzz::refusal_keeps(snap_b, {}, [&] { return GOST28147SetStateParameters(t.b, data.data(), type); });
      FUZZ_CHECK(ra == rb);
      if (set_size(type) == 0) FUZZ_CHECK(ra == 0);
      break;
    }
    case 1: {  // Get, any type
      const uint32_t type = any_type(in);
      Buffer oa(get_size(type)), ob(get_size(type));
      std::memset(oa.data(), 0xA5, oa.size());
      std::memset(ob.data(), 0xA5, ob.size());
      const int32_t ra = fuzz::refusal_keeps(snap_a, {&oa}, [&] { return GOST28147GetStateParameters(t.a, oa.data(), type); });
      const int32_t rb = fuzz::refusal_keeps(snap_b, {&ob}, [&] { return GOST28147GetStateParameters(t.b, ob.data(), type); });
      FUZZ_CHECK(ra == rb && oa.bytes() == ob.bytes());
      if (get_size(type) == 0) FUZZ_CHECK(ra == 0);
      break;
    }
    case 2: {  // SS mode: a round trip on a, the blocks in two calls on b
      const uint32_t blocks = in.length(256) / 8 + in.below(2);
      const Bytes data = in.bytes(8 * size_t{blocks});
      const uint32_t k = in.below(blocks + 1);
      Buffer whole(data);
      auto parts = fuzz::split(data, 8 * size_t{k});
      Buffer &first = parts.first, &second = parts.second;
      const int32_t ra = fuzz::refusal_keeps(snap_a, {&whole}, [&] { return GOST28147EncryptDataSSMode(whole.data(), blocks, t.a); });
      const int32_t r1 = fuzz::refusal_keeps(snap_b, {&first}, [&] { return GOST28147EncryptDataSSMode(first.data(), k, t.b); });
      const int32_t r2 = fuzz::refusal_keeps(snap_b, {&second}, [&] { return GOST28147EncryptDataSSMode(second.data(), blocks - k, t.b); });
      FUZZ_CHECK(ra == r1 && ra == r2);
      if (ra == 1) {
        FUZZ_CHECK(whole.bytes() == fuzz::concat(first, second));
        FUZZ_CHECK(GOST28147DecryptDataSSMode(whole.data(), blocks, t.a) == 1);
        FUZZ_CHECK(whole.bytes() == data);
        FUZZ_CHECK(GOST28147DecryptDataSSMode(first.data(), k, t.b) == 1);
        FUZZ_CHECK(GOST28147DecryptDataSSMode(second.data(), blocks - k, t.b) == 1);
      }
      break;
    }
    case 3: stream(t, in, &GOST28147EncryptDataGMode); break;
    case 4: stream(t, in, &GOST28147EncryptDataGOFBMode); break;
    case 5: stream(t, in, &GOST28147DecryptDataGOFBMode); break;
    case 6: {  // MAC of one message on both
      Buffer data(in.bytes(in.length(4096)));
      const auto len = static_cast<uint32_t>(data.size());
      const int32_t ra = fuzz::refusal_keeps(snap_a, {}, [&] { return GOST28147GetDataMAC(data.data(), len, t.a); });
      const int32_t rb = fuzz::refusal_keeps(snap_b, {}, [&] { return GOST28147GetDataMAC(data.data(), len, t.b); });
      FUZZ_CHECK(ra == rb);
      break;
    }
    case 7: {  // null pointers: every call refuses and changes nothing
      const uint32_t len = 1 + in.below(100);
      uint8_t out[8];
      for (GOST28147State* s : {t.a, t.b}) {
        const auto snap = [&] { return fuzz::record_bytes(s); };
        for (uint32_t type = 1; type <= 5; ++type) {
          FUZZ_CHECK(fuzz::refusal_keeps(snap, {}, [&] { return GOST28147SetStateParameters(s, nullptr, type); }) == 0);
          FUZZ_CHECK(fuzz::refusal_keeps(snap, {}, [&] { return GOST28147GetStateParameters(s, nullptr, type); }) == 0);
        }
        FUZZ_CHECK(fuzz::refusal_keeps(snap, {}, [&] { return GOST28147EncryptDataSSMode(nullptr, len, s); }) == 0);
        FUZZ_CHECK(fuzz::refusal_keeps(snap, {}, [&] { return GOST28147DecryptDataSSMode(nullptr, len, s); }) == 0);
        FUZZ_CHECK(fuzz::refusal_keeps(snap, {}, [&] { return GOST28147EncryptDataGMode(nullptr, len, s); }) == 0);
        FUZZ_CHECK(fuzz::refusal_keeps(snap, {}, [&] { return GOST28147EncryptDataGOFBMode(nullptr, len, s); }) == 0);
        FUZZ_CHECK(fuzz::refusal_keeps(snap, {}, [&] { return GOST28147DecryptDataGOFBMode(nullptr, len, s); }) == 0);
        FUZZ_CHECK(fuzz::refusal_keeps(snap, {}, [&] { return GOST28147GetDataMAC(nullptr, len, s); }) == 0);
      }
      FUZZ_CHECK(GOST28147SetStateParameters(nullptr, out, GOST28147_PARAM_SYNCHRO) == 0);
      FUZZ_CHECK(GOST28147GetStateParameters(nullptr, out, GOST28147_PARAM_SYNCHRO) == 0);
      FUZZ_CHECK(GOST28147EncryptDataGMode(out, 8, nullptr) == 0);
      FUZZ_CHECK(GOST28147GetDataMAC(out, 8, nullptr) == 0);
      break;
    }
    case 8: {  // the bare block routine agrees with SS mode on a keyed state
      const Bytes key = in.bytes(32), sbox = in.bytes(64), block = in.bytes(8);
      auto* tables = new uint32_t[1024];
      GOST28147UncompressSBox(Buffer(sbox).data(), tables);
      Buffer x(block);
      GOST28147EncryptBlocks(x.data(), Buffer(key).data(), tables);
      delete[] tables;
      GOST28147State* s = GOST28147AcquireState();
      FUZZ_CHECK(GOST28147SetStateParameters(s, key.data(), GOST28147_PARAM_KEY) == 1);
      FUZZ_CHECK(GOST28147SetStateParameters(s, sbox.data(), GOST28147_PARAM_SBOX) == 1);
      Buffer y(block);
      FUZZ_CHECK(GOST28147EncryptDataSSMode(y.data(), 1, s) == 1);
      GOST28147ReleaseState(s);
      FUZZ_CHECK(x.bytes() == y.bytes());
      break;
    }
    default: {  // a key, an S-box and a synchro on both, so that the modes get going
      const Bytes key = in.bytes(32), sbox = in.bytes(64), synchro = in.bytes(8);
      for (GOST28147State* s : {t.a, t.b}) {
        FUZZ_CHECK(GOST28147SetStateParameters(s, key.data(), GOST28147_PARAM_KEY) == 1);
        FUZZ_CHECK(GOST28147SetStateParameters(s, sbox.data(), GOST28147_PARAM_SBOX) == 1);
        FUZZ_CHECK(GOST28147SetStateParameters(s, synchro.data(), GOST28147_PARAM_SYNCHRO) == 1);
      }
      break;
    }
  }
  FUZZ_CHECK(fuzz::record_bytes(t.a) == fuzz::record_bytes(t.b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Twins t;
  FUZZ_CHECK(t.a != nullptr && t.b != nullptr);
  for (int n = 0; n < 64 && !in.done(); ++n) step(t, in);
  return 0;
}
