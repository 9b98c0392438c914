// The key derivation of both key agreements: GOST 34.311-95 over the shared x and the caller's
// keying material, in a heap hash state that is wiped when released.
#include <cstring>

#include "core/record.h"
#include "dstu4145/agreement/agreement.h"
#include "dstu4145/field/field_element.h"
#include "gost34311/hash.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {

uint32_t DSTU4145DeriveAgreementKey(const uint32_t* x, SharedXOrder order, const uint8_t* counter,
                                    uint32_t counter_len, const uint8_t* ukm, uint32_t ukm_len,
                                    const uint8_t* sbox, const uint8_t* start_vector,
                                    uint8_t* key) noexcept {
  constexpr uint32_t kMaxBytes = 4 * kElementWords;
  uint8_t bytes[kMaxBytes];
  uint8_t digest[32];
  WipeOnExit wipe_bytes(bytes, sizeof bytes), wipe_digest(digest, sizeof digest);
  const uint32_t k = (DSTU4145BitLength(x, kElementWords) + 7) / 8;
  for (uint32_t i = 0; i < k; ++i) {
    const uint8_t b = static_cast<uint8_t>(x[i / 4] >> (8 * (i % 4)));
    bytes[order == SharedXOrder::kLittleEndian ? i : k - 1 - i] = b;
  }
  GOST34311State* h = acquire_record<GOST34311State>();
  if (h == nullptr) return 0;
  gost34311::set_sbox(*h, sbox);
  gost34311::restart(*h, start_vector);
  gost34311::hash_data(*h, bytes, k);
  gost34311::hash_data(*h, counter, counter_len);
  gost34311::hash_data(*h, ukm, ukm_len);
  gost34311::finalize(*h, 0);
  gost34311::read_digest(*h, digest);
  release_record(h);
  std::memcpy(key, digest, sizeof digest);
  return 1;
}

}  // namespace kelm::dstu4145
