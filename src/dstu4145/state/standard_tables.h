// The process-wide tables of precomputed standard-curve records, one heap block per basis, built
// or loaded from the cache files once per process under KelmLibraryLock and read-only afterwards.
// KelmFinalize frees them through the teardown hook they register.
#pragma once

#include <atomic>
#include <cstdint>

#include "dstu4145/curve/state_record.h"
#include "dstu4145/state/blocks.h"
#include "dstu4145/state/standard_curves.h"

namespace kelm::dstu4145 {

// Expected GOST 34.311-95 digests (cache S-box, zero start vector) of the 16 records with their
// normal-basis working rows and chain intermediates zeroed: the 11 polynomial-basis records,
// then the 5 normal-basis ones. A record loaded from a file is accepted only when it matches.
extern const uint8_t kStandardRecordDigests[kPBStandardCount + kNBStandardCount][32];

// The affine comb tables of a standard base point (DSTU4145State::comb_affine and
// comb_upper_affine), made by the first state that takes that base point and shared with every
// later one, so a standard base point costs copies only.
struct DSTU4145SharedAffineComb {
  DSTU4145AffineComb comb;
  DSTU4145AffineComb upper;
  std::atomic<uint32_t> ready;  // 1 once comb and upper are written; never reset
};

// Makes sure both tables are present: 1 when they are on return, 0 when an allocation failed
// (tables absent; the next call tries again).
uint32_t DSTU4145LoadStandardCurves() noexcept;
// Record `index` of the basis' table, or null when the tables are absent or index is out of
// range.
const DSTU4145CacheRecord* DSTU4145StandardRecord(uint32_t basis, int32_t index) noexcept;
// The shared affine comb tables of record `index` of the basis once some state has offered
// them, else null (also when the tables are absent or index is out of range).
const DSTU4145SharedAffineComb* DSTU4145FindSharedAffineComb(uint32_t basis,
                                                            int32_t index) noexcept;
// Offers the affine comb tables of `state`, just built for the standard base point of record
// `index` of the basis, for sharing; the first offer is kept.
void DSTU4145OfferSharedAffineComb(uint32_t basis, int32_t index,
                                   const DSTU4145State& state) noexcept;

// Standard index of the curve among the standard curves of its basis (polynomial non-zero: the
// polynomial-basis table), comparing A, m, the exponents as a set and B, not the cofactor; -1
// when there is none or the tables are absent.
int32_t DSTU4145FindStandardCurve(const DSTU4145CurveBlock& curve, uint32_t polynomial) noexcept;

// Computes record `index` of the basis into out (zeroed first) exactly as the table build does;
// 1, or 0 when a scratch allocation fails.
uint32_t DSTU4145BuildStandardRecord(DSTU4145CacheRecord* out, uint32_t basis,
                                     uint32_t index) noexcept;
// Zeroes the normal-basis working rows and chain intermediates of each of the count records
// and compares it with its expected digest (first the record of index `first` of the combined
// list above); 1 when all match.
uint32_t DSTU4145CheckStandardRecords(DSTU4145CacheRecord* records, uint32_t count,
                                      uint32_t first) noexcept;

// How the last successful load went (for tests and benchmarks): each table read from its file
// (1) or built (0), and each file written.
struct DSTU4145StandardTablesLoad {
  uint32_t pb_from_file;
  uint32_t nb_from_file;
  uint32_t pb_written;
  uint32_t nb_written;
};
DSTU4145StandardTablesLoad DSTU4145LastStandardTablesLoad() noexcept;
// Frees both tables under the library lock so the next setting loads again. No state may still
// use them. Tests and benchmarks only.
void DSTU4145DropStandardTables() noexcept;

}  // namespace kelm::dstu4145
