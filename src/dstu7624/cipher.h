// The DSTU 7624 block transform and key schedule for the five block/key pairs, and the choice of
// the size-specific routines for a state. Blocks, keys and round keys are arrays of little-endian
// 64-bit words (columns); byte k of a column is row k.
#pragma once

#include <cstdint>

#include "dstu_tables/round_tables.h"
#include "dstu7624/state.h"

namespace kelm::dstu7624 {

// Key expansion: K0..KN (N + 1 blocks) from a key of nk words, through the forward tables given.
using ExpandKeyFn = void (*)(const DSTURoundTables& forward, const uint64_t* key, uint64_t* round_keys);
// Decryption keys: D0 = K0, DN = KN, Di = InvMixColumns(Ki) otherwise.
using MakeDecryptionKeysFn = void (*)(const uint64_t* round_keys, uint64_t* decryption_keys);
// One block in place. Encryption takes the S-boxes (not read), forward tables and K0..KN;
// decryption the inverse S-boxes, inverse tables and D0..DN.
using BlockFn = void (*)(const DSTUSBoxSet& sboxes, const DSTURoundTables& tables, uint64_t* block,
                         const uint64_t* round_keys);

// Routine tables indexed by a state's routine field: index 0 is none, 1..5 the pairs 128/128,
// 128/256, 256/256, 256/512, 512/512.
inline constexpr uint32_t kNoRoutine = 0;
inline constexpr uint32_t kRoutineCount = 6;
extern const ExpandKeyFn kExpandKeyRoutines[kRoutineCount];
extern const MakeDecryptionKeysFn kMakeDecryptionKeysRoutines[kRoutineCount];
extern const BlockFn kEncryptBlockRoutines[kRoutineCount];
extern const BlockFn kDecryptBlockRoutines[kRoutineCount];
// Encryption and decryption of kGroupBlocks[i] consecutive blocks side by side (same output as one
// at a time), indexed like the block routines. A group holds at most kMaxGroupWords words. The
// group routines read and write their blocks as bytes and only once each, so the blocks may lie
// in a caller's 8-byte-aligned byte buffer (ECB and CBC decryption on a little-endian host).
inline constexpr uint32_t kMaxGroupWords = 32;
struct GroupRoutines {
  BlockFn encrypt[kRoutineCount];
  BlockFn decrypt[kRoutineCount];
};
// The table rounds in portable C++, blocks side by side: the reference for the faster forms.
extern const GroupRoutines kPortableGroupRoutines;
// The table rounds as they run on every processor: byte-walk rounds where built (x86-64), else the
// portable ones. The reference for the vector rounds.
extern const GroupRoutines kTableGroupRoutines;
// The byte-walk rounds that take part of their indices with BEXTR (BMI1); only for processors
// where kelm::cpu::has_single_op_bextr(). The portable ones where byte-walk rounds are not built.
extern const GroupRoutines kBextrTableGroupRoutines;
// kBextrTableGroupRoutines with the first InvMixColumns of 512/512 decryption on AVX2 vectors;
// only for processors where kelm::cpu::has_avx2() as well. The same as kBextrTableGroupRoutines
// where the byte-walk rounds or AVX2 code are not built.
extern const GroupRoutines kBextrTableVectorMixGroupRoutines;
// The group routines for this processor, chosen once per process: the vector rounds (encryption
// and decryption) where kelm::cpu::has_avx512_vbmi_gfni(), else the BEXTR table rounds where
// kelm::cpu::has_single_op_bextr() (with the AVX2 InvMixColumns where kelm::cpu::has_avx2()),
// else the table rounds.
const GroupRoutines& group_routines_for_this_cpu() noexcept;
// "avx512", "tables-bextr-avx2", "tables-bextr" or "tables": the group routines in use, for
// benchmarks and reports.
const char* group_routines_provider() noexcept;
extern const uint32_t kGroupBlocks[kRoutineCount];

// The routine index of the pair (nb, nk) in words, or kNoRoutine when no such pair exists.
uint32_t size_index(uint32_t nb, uint32_t nk) noexcept;
// N + 1 for a valid size index.
uint32_t round_key_count(uint32_t index) noexcept;

// Selectors: the routine index for the state's (nb, nk), or kNoRoutine when block size or key size
// is not set or the pair does not exist (then nothing is stored). The first two also store N + 1
// as the encryption / decryption round-key count.
uint32_t DSTU7624SelectExpandKey(DSTU7624State* state) noexcept;
uint32_t DSTU7624SelectMakeDecryptionKeys(DSTU7624State* state) noexcept;
uint32_t DSTU7624SelectEncryptBlock(const DSTU7624State* state) noexcept;
uint32_t DSTU7624SelectDecryptBlock(const DSTU7624State* state) noexcept;

// Runs the four selectors in order, storing each result; on the first none clears kFlagRoutines
// and returns 0, else returns 1.
int choose_routines(DSTU7624State* state) noexcept;

// The state's chosen routines applied to one block of nb words in place. Only for a state with
// kFlagRoutines set (and kFlagKey for meaningful round keys).
inline void encrypt_block(const DSTU7624State& s, uint64_t* block) noexcept {
  kEncryptBlockRoutines[s.routine[kEncryptBlock]](s.sboxes, s.forward, block, s.enc_keys);
}
inline void decrypt_block(const DSTU7624State& s, uint64_t* block) noexcept {
  kDecryptBlockRoutines[s.routine[kDecryptBlock]](s.inverse_sboxes, s.inverse, block, s.dec_keys);
}

}  // namespace kelm::dstu7624
