// The two DSTU 7564 permutations P (T-xor) and Q (T-plus), the compression function
// h' = P(h ^ m) ^ Q(m) ^ h and the output transformation h' = P(h) ^ h, for the 8-column
// (512-bit) and 16-column (1024-bit) internal states. Column j of the state is word j, row k its
// byte k (bits 8k..8k+7); a block in memory is read as little-endian words, byte i being row
// i mod 8 of column i div 8. Rounds are table lookups indexed by data bytes: not constant time.
#pragma once

#include <cstdint>

#include "dstu_tables/round_tables.h"

namespace kelm::dstu7564 {

// Replaces h (8 words) by P(h ^ block) ^ Q(block) ^ h with 10 rounds each. `block` is 64 bytes at
// any address, only read; h is not the block.
void DSTU7564Compress512(const DSTURoundTables& tables, const uint8_t* block, uint64_t* h) noexcept;

// The same for 16 columns (128-byte block, 16 words of h) and 14 rounds.
void DSTU7564Compress1024(const DSTURoundTables& tables, const uint8_t* block, uint64_t* h) noexcept;

// Output transformation h := P(h) ^ h for 8 and for 16 columns.
void DSTU7564OutputTransform512(const DSTURoundTables& tables, uint64_t* h) noexcept;
void DSTU7564OutputTransform1024(const DSTURoundTables& tables, uint64_t* h) noexcept;

// The compression routines by index, as a state holds them: 0 for 8 columns, 1 for 16.
using CompressFn = void (*)(const DSTURoundTables&, const uint8_t*, uint64_t*) noexcept;
using OutputFn = void (*)(const DSTURoundTables&, uint64_t*) noexcept;
inline constexpr CompressFn kCompress[2] = {&DSTU7564Compress512, &DSTU7564Compress1024};
inline constexpr OutputFn kOutputTransform[2] = {&DSTU7564OutputTransform512,
                                                 &DSTU7564OutputTransform1024};

}  // namespace kelm::dstu7564
