// Arithmetic modulo the order n of the base point on 20-word numbers (no count word), for the
// signature's s = (e + d r) mod n. For odd n (every prime order) the product is a Montgomery
// multiplication whose loops and memory accesses depend only on the word count of n, so d and e
// set no branch or address; an even n (a curve set without checks) takes the plain division.
#pragma once

#include <cstdint>

namespace kelm::dstu4145 {

// n with what its products need; fill with DSTU4145ModNInit.
struct DSTU4145ModN {
  uint32_t n[20];      // the modulus, 20 words
  uint32_t rr[20];     // 2^(64k) mod n (odd n only)
  uint32_t k;          // words of n, 1..19
  uint32_t n0;         // -n^-1 mod 2^32 (odd n only)
  uint32_t odd;        // 1 when n is odd
};

// Prepares the modulus n (20 words, bit length n_bits of at least 2).
void DSTU4145ModNInit(DSTU4145ModN* mod, const uint32_t* n, uint32_t n_bits) noexcept;

// out = a b mod n for a below 2^(32k) and b below n (20 words each, zero from word k up); out is
// a 20-word number below n and may alias a or b. Its working values are wiped.
void DSTU4145ModNMul(const DSTU4145ModN& mod, const uint32_t* a, const uint32_t* b,
                     uint32_t* out) noexcept;

// out = a + b, less n once when the sum is at least n; a, b below n gives a result below n.
// out may alias a or b.
void DSTU4145ModNAdd(const DSTU4145ModN& mod, const uint32_t* a, const uint32_t* b,
                     uint32_t* out) noexcept;

// 1 when the first k words of a are all zero, else 0; reads all k words.
uint32_t DSTU4145ModNIsZero(const DSTU4145ModN& mod, const uint32_t* a) noexcept;

}  // namespace kelm::dstu4145
