// GOST34311SelfTest, GOST34311HMACSelfTest, PBKDF2SelfTest and PBKDFMACSelfTest: each runs its
// table of selftest_data.cpp through the exported functions, in states of its own.
#include "gost34311/selftest.h"

#include "core/ct.h"
#include "core/record.h"
#include "gost28147/named_sboxes.h"
#include "kelmbase/gost34311.h"
#include "kelmbase/pbkdf_gost.h"

namespace kelm::gost34311 {
namespace {

// Each call depends on the one before it, and the && chain stops at the first that does not return
// 1. The S-box and start vector are set again for every case because the state still carries the
// previous case's.
bool run_hash_kat(GOST34311State* state, const HashKat& kat) noexcept {
  const uint32_t len = (kat.bits + 7) / 8;
  // For 13 bits, len is 2 and unused is 3; for 16 bits, the outer % 8 turns 8 into 0, so a full
  // last byte is not taken as empty.
  const uint32_t unused = (8 - kat.bits % 8) % 8;
  uint8_t digest[32];
  return GOST34311SetStateParameters(state, kat.sbox, GOST34311_PARAM_SBOX) == 1 &&
         GOST34311SetStateParameters(state, kat.start_vector, GOST34311_PARAM_START_VECTOR) == 1 &&
         GOST34311HashData(kat.data, len, state) == 1 &&
         GOST34311FinalizeHash(unused, state) == 1 &&
         GOST34311GetStateParameters(state, digest, GOST34311_PARAM_HASH) == 1 &&
         ct::equal(digest, kat.digest, sizeof digest) == 1;
}

// The key goes in after the S-box and start vector because hmac_set_key hashes the inner pad at
// once, which needs both in place. Finalising uses up the key, so each case on the shared state
// sets everything again. kat.len must not exceed the 128 bytes of kHmacMessage.
bool run_hmac_kat(GOST34311HMACState* state, const HmacKat& kat) noexcept {
  uint8_t mac[32];
  return GOST34311HMACSetStateParameters(state, gost28147::kSBoxTest3411,
                                         GOST34311HMAC_PARAM_SBOX) == 1 &&
         GOST34311HMACSetStateParameters(state, nullptr, GOST34311HMAC_PARAM_START_VECTOR) == 1 &&
         GOST34311HMACSetStateParameters(state, kHmacKey, GOST34311HMAC_PARAM_KEY) == 1 &&
         GOST34311HMACUpdateData(kHmacMessage, kat.len, state) == 1 &&
         GOST34311HMACFinalizeDataMac(state) == 1 &&
         GOST34311HMACGetStateParameters(state, mac, GOST34311HMAC_PARAM_MAC) == 1 &&
         ct::equal(mac, kat.mac, sizeof mac) == 1;
}

// Runs every case on one state; 0 when the state cannot be acquired or a case fails.
template <typename State, typename Kat, size_t N>
int32_t run_table(State* (*acquire)() noexcept, void (*release)(State*) noexcept,
                  const Kat (&kats)[N], bool (*run)(State*, const Kat&) noexcept) noexcept {
  State* state = acquire();
  if (state == nullptr) return 0;
  int32_t ok = 1;
  for (const Kat& kat : kats) {
    if (!run(state, kat)) {
      ok = 0;
      // Leaves the loop instead of returning, so the state is still released below.
      break;
    }
  }
  release(state);
  return ok;
}

using Derive = int32_t (*)(const uint8_t*, uint32_t, const uint8_t*, uint32_t, uint32_t,
                           const uint8_t*, const uint8_t*, uint8_t*) noexcept;

// pbkdf2 selects the expected-key column and must agree with derive, or correct keys are compared
// with the other derivation's answers. A 0 can also mean that derive could not acquire its state,
// not only that a key differed.
int32_t run_pbkdf_kats(Derive derive, bool pbkdf2) noexcept {
  for (const PbkdfKat& kat : kPbkdfKats) {
    uint8_t key[32];
    // Declared inside the loop, so the key is wiped after every case and on the early return.
    WipeOnExit wipe_key(key, sizeof key);
    if (derive(reinterpret_cast<const uint8_t*>(kat.password), kat.password_len,
               reinterpret_cast<const uint8_t*>(kat.salt), kat.salt_len, kat.iterations,
               gost28147::kSBoxTest3411, kSelfTestStartVector1, key) != 1 ||
        ct::equal(key, pbkdf2 ? kat.pbkdf2_key : kat.pbkdf_mac_key, sizeof key) != 1)
      return 0;
  }
  return 1;
}

}  // namespace
}  // namespace kelm::gost34311

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311SelfTest(void) noexcept {
  // State, Kat and N are deduced from the arguments, so a table paired with the wrong runner does
  // not compile.
  return kelm::gost34311::run_table(&GOST34311AcquireState, &GOST34311ReleaseState,
                                    kelm::gost34311::kHashKats, &kelm::gost34311::run_hash_kat);
}

// Declared in include/kelmbase/gost34311.h.
extern "C" int32_t GOST34311HMACSelfTest(void) noexcept {
  return kelm::gost34311::run_table(&GOST34311HMACAcquireState, &GOST34311HMACReleaseState,
                                    kelm::gost34311::kHmacKats, &kelm::gost34311::run_hmac_kat);
}

// Declared in include/kelmbase/pbkdf_gost.h.
extern "C" int32_t PBKDF2SelfTest(void) noexcept {
  return kelm::gost34311::run_pbkdf_kats(&PBKDF2DeriveKey, true);
}

// Declared in include/kelmbase/pbkdf_gost.h.
extern "C" int32_t PBKDFMACSelfTest(void) noexcept {
  return kelm::gost34311::run_pbkdf_kats(&PBKDFMACDeriveKey, false);
}
