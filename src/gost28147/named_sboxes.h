// Packed GOST 28147-89 S-boxes that the library's own known-answer tests and cache files use, by
// the names of their published parameter sets.
#pragma once

#include <cstdint>

namespace kelm::gost28147 {

// id-GostR3411-94-TestParamSet (1.2.643.2.2.30.0); also the S-box of the DSTU 4145 cache digest.
extern const uint8_t kSBoxTest3411[64];
// id-Gost28147-89-CryptoPro-A-ParamSet (1.2.643.2.2.31.1).
extern const uint8_t kSBoxCryptoProA[64];
// id-Gost28147-89-CryptoPro-B-ParamSet (1.2.643.2.2.31.2).
extern const uint8_t kSBoxCryptoProB[64];

}  // namespace kelm::gost28147
