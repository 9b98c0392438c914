// The GOST 28147-89 key wrap over a temporary GOST 28147-89 state: MAC as the checksum, an inner
// GOFB stream under the UKM, byte reversal, and an outer GOFB stream under the fixed IV.
#include "dstu4145/generator/keywrap.h"

#include <cstring>

#include "core/bytes.h"
#include "core/ct.h"
#include "core/record.h"
#include "kelmbase/gost28147.h"
#include "kelmbase/gost28147_keywrap.h"

namespace kelm::dstu4145 {

const uint8_t GOST28147WrapIV[8] = {0x4A, 0xDD, 0xA2, 0x2C, 0x79, 0xE8, 0x21, 0x05};

void GOST28147ReverseBytes(uint8_t* buffer, size_t length) noexcept {
  for (size_t i = 0; i < length / 2; ++i) {
    const uint8_t t = buffer[i];
    buffer[i] = buffer[length - 1 - i];
    buffer[length - 1 - i] = t;
  }
}

namespace {

constexpr size_t kWrappedLen = 44;

struct StateDeleter {
  GOST28147State* s;
  ~StateDeleter() { GOST28147ReleaseState(s); }
};

// The MAC of the 32 key bytes at `key` under the state's key and S-box.
bool mac_of_key(GOST28147State* st, const uint8_t* key, uint32_t* mac) noexcept {
  return GOST28147GetDataMAC(key, 32, st) == 1 &&
         GOST28147GetStateParameters(st, mac, GOST28147_PARAM_MAC) == 1;
}

}  // namespace
}  // namespace kelm::dstu4145

using namespace kelm::dstu4145;

// Declared in include/kelmbase/gost28147_keywrap.h.
extern "C" int32_t GOST28147WrapSharedKey(const uint8_t* kek, const uint8_t* sbox,
                                          const uint8_t* key, const uint8_t* ukm,
                                          DSTU4145PseudoRNGState* generator,
                                          uint8_t* wrapped) noexcept {
  if (key == nullptr || wrapped == nullptr || (ukm == nullptr && generator == nullptr)) return 0;
  StateDeleter st{GOST28147AcquireState()};
  if (st.s == nullptr) return 0;
  // The record is built in a local buffer, so the caller's output never holds the plain key.
  uint8_t work[kWrappedLen];
  kelm::WipeOnExit wipe_work(work, sizeof work);
  if (GOST28147SetStateParameters(st.s, sbox, GOST28147_PARAM_SBOX) != 1 ||
      GOST28147SetStateParameters(st.s, kek, GOST28147_PARAM_KEY) != 1)
    return 0;
  // The UKM is drawn only after the last step that can refuse the call, so a refused wrap leaves
  // the generator's stream where it was.
  if (ukm != nullptr) {
    std::memcpy(work, ukm, 8);
  } else {
    DSTU4145PseudoRNGGenerateSequenceInBits(work, 64, generator);
  }
  uint32_t mac = 0;
  if (GOST28147SetStateParameters(st.s, work, GOST28147_PARAM_SYNCHRO) != 1) return 0;
  std::memcpy(work + 8, key, 32);
  if (!mac_of_key(st.s, work + 8, &mac)) return 0;
  kelm::store_le32(work + 40, mac);
  if (GOST28147EncryptDataGOFBMode(work + 8, 36, st.s) != 1) return 0;
  GOST28147ReverseBytes(work, kWrappedLen);
  if (GOST28147SetStateParameters(st.s, GOST28147WrapIV, GOST28147_PARAM_SYNCHRO) != 1 ||
      GOST28147EncryptDataGOFBMode(work, kWrappedLen, st.s) != 1)
    return 0;
  std::memcpy(wrapped, work, kWrappedLen);
  return 1;
}

// Declared in include/kelmbase/gost28147_keywrap.h.
extern "C" int32_t GOST28147UnwrapSharedKey(const uint8_t* kek, const uint8_t* sbox,
                                            const uint8_t* wrapped, uint8_t* key) noexcept {
  if (wrapped == nullptr || key == nullptr) return 0;
  StateDeleter st{GOST28147AcquireState()};
  if (st.s == nullptr) return 0;
  uint8_t work[kWrappedLen];
  kelm::WipeOnExit wipe_work(work, sizeof work);
  std::memcpy(work, wrapped, kWrappedLen);
  if (GOST28147SetStateParameters(st.s, sbox, GOST28147_PARAM_SBOX) != 1 ||
      GOST28147SetStateParameters(st.s, kek, GOST28147_PARAM_KEY) != 1 ||
      GOST28147SetStateParameters(st.s, GOST28147WrapIV, GOST28147_PARAM_SYNCHRO) != 1 ||
      GOST28147DecryptDataGOFBMode(work, kWrappedLen, st.s) != 1)
    return 0;
  GOST28147ReverseBytes(work, kWrappedLen);
  uint32_t mac = 0;
  if (GOST28147SetStateParameters(st.s, work, GOST28147_PARAM_SYNCHRO) != 1 ||
      GOST28147DecryptDataGOFBMode(work + 8, 36, st.s) != 1 || !mac_of_key(st.s, work + 8, &mac))
    return 0;
  uint8_t expected[4];
  kelm::store_le32(expected, mac);
  if (kelm::ct::equal(expected, work + 40, 4) != 1) return 0;
  std::memcpy(key, work + 8, 32);
  return 1;
}
