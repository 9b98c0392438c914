// The standard-curve tables: loading from the cache files or building, lookup, and release
// (standard_tables.h).
#include "dstu4145/state/standard_tables.h"

#include <atomic>
#include <cstring>

#include "core/ct.h"
#include "core/lifecycle.h"
#include "core/record.h"
#include "dstu4145/state/cache_file.h"
#include "dstu4145/state/element_ops.h"
#include "dstu4145/state/state.h"
#include "platform/platform.h"

namespace kelm::dstu4145 {
namespace {

// The two tables, published together once complete (release) and read without the lock
// (acquire); written only under KelmLibraryLock.
std::atomic<DSTU4145CacheRecord*> DSTU4145PBStandardTables{nullptr};
std::atomic<DSTU4145CacheRecord*> DSTU4145NBStandardTables{nullptr};
// The shared affine comb tables, the polynomial-basis records' then the normal-basis ones';
// allocated and freed with the tables.
constexpr uint32_t kRecordCount = kPBStandardCount + kNBStandardCount;
std::atomic<DSTU4145SharedAffineComb*> shared_affine{nullptr};
DSTU4145StandardTablesLoad last_load{};

const DSTU4145CurveParameters& standard_curve(uint32_t basis, uint32_t i) {
  return basis == kBasisNormal ? DSTU4145NBStandardCurves[i] : DSTU4145PBStandardCurves[i];
}
const DSTU4145BasePoint& standard_base_point(uint32_t basis, uint32_t i) {
  return basis == kBasisNormal ? DSTU4145NBStandardBasePoints[i] : DSTU4145PBStandardBasePoints[i];
}
uint32_t standard_count(uint32_t basis) {
  return basis == kBasisNormal ? kNBStandardCount : kPBStandardCount;
}

// Frees both tables; the caller holds the lock. They hold only public curve data.
void free_tables() noexcept {
  platform::aligned_free(DSTU4145PBStandardTables.exchange(nullptr, std::memory_order_acq_rel));
  platform::aligned_free(DSTU4145NBStandardTables.exchange(nullptr, std::memory_order_acq_rel));
  platform::aligned_free(shared_affine.exchange(nullptr, std::memory_order_acq_rel));
}

DSTU4145SharedAffineComb* new_shared_affine() {
  void* p = platform::aligned_alloc16(kRecordCount * sizeof(DSTU4145SharedAffineComb));
  if (p == nullptr) return nullptr;
  auto* slots = static_cast<DSTU4145SharedAffineComb*>(p);
  for (uint32_t i = 0; i < kRecordCount; ++i) slots[i].ready.store(0, std::memory_order_relaxed);
  return slots;
}

// Slot of record index of the basis, or null.
DSTU4145SharedAffineComb* shared_slot(uint32_t basis, int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= standard_count(basis)) return nullptr;
  DSTU4145SharedAffineComb* slots = shared_affine.load(std::memory_order_acquire);
  if (slots == nullptr) return nullptr;
  return &slots[(basis == kBasisNormal ? kPBStandardCount : 0) + static_cast<uint32_t>(index)];
}

DSTU4145CacheRecord* zeroed_table(uint32_t count) {
  const size_t bytes = count * sizeof(DSTU4145CacheRecord);
  void* p = platform::aligned_alloc16(bytes);
  if (p != nullptr) std::memset(p, 0, bytes);
  return static_cast<DSTU4145CacheRecord*>(p);
}

// Fills the table of a basis from its file when that is intact, else builds and writes it.
// Returns false only when a build allocation failed.
bool fill_table(DSTU4145CacheRecord* table, uint32_t basis, uint32_t* from_file,
                uint32_t* written) {
  const uint32_t count = standard_count(basis);
  const uint32_t first = basis == kBasisNormal ? kPBStandardCount : 0;
  const char* name = basis == kBasisNormal ? kNBCacheName : kPBCacheName;
  *from_file = DSTU4145ReadCacheFile(name, table, count) == 1 &&
               DSTU4145CheckStandardRecords(table, count, first) == 1;
  *written = 0;
  if (*from_file != 0) return true;
  for (uint32_t i = 0; i < count; ++i) {
    if (DSTU4145BuildStandardRecord(&table[i], basis, i) == 0) return false;
  }
  *written = DSTU4145WriteCacheFile(name, table, count);
  return true;
}

}  // namespace

uint32_t DSTU4145LoadStandardCurves() noexcept {
  if (DSTU4145PBStandardTables.load(std::memory_order_acquire) != nullptr) return 1;
  platform::lock_enter(&KelmLibraryLock);
  uint32_t ok = 1;
  if (DSTU4145PBStandardTables.load(std::memory_order_acquire) == nullptr) {
    DSTU4145CacheRecord* pb = zeroed_table(kPBStandardCount);
    DSTU4145CacheRecord* nb = zeroed_table(kNBStandardCount);
    DSTU4145SharedAffineComb* affine = new_shared_affine();
    DSTU4145StandardTablesLoad load{};
    if (pb == nullptr || nb == nullptr || affine == nullptr ||
        !fill_table(pb, kBasisPolynomial, &load.pb_from_file, &load.pb_written) ||
        !fill_table(nb, kBasisNormal, &load.nb_from_file, &load.nb_written)) {
      platform::aligned_free(pb);
      platform::aligned_free(nb);
      platform::aligned_free(affine);
      ok = 0;
    } else {
      last_load = load;
      KelmFinalizeHook = free_tables;
      shared_affine.store(affine, std::memory_order_release);
      DSTU4145NBStandardTables.store(nb, std::memory_order_release);
      DSTU4145PBStandardTables.store(pb, std::memory_order_release);
    }
  }
  platform::lock_leave(&KelmLibraryLock);
  return ok;
}

const DSTU4145CacheRecord* DSTU4145StandardRecord(uint32_t basis, int32_t index) noexcept {
  if (index < 0 || static_cast<uint32_t>(index) >= standard_count(basis)) return nullptr;
  const DSTU4145CacheRecord* table =
      (basis == kBasisNormal ? DSTU4145NBStandardTables : DSTU4145PBStandardTables)
          .load(std::memory_order_acquire);
  return table == nullptr ? nullptr : &table[index];
}

const DSTU4145SharedAffineComb* DSTU4145FindSharedAffineComb(uint32_t basis,
                                                             int32_t index) noexcept {
  const DSTU4145SharedAffineComb* slot = shared_slot(basis, index);
  return slot != nullptr && slot->ready.load(std::memory_order_acquire) == 1 ? slot : nullptr;
}

void DSTU4145OfferSharedAffineComb(uint32_t basis, int32_t index,
                                   const DSTU4145State& state) noexcept {
  platform::lock_enter(&KelmLibraryLock);
  DSTU4145SharedAffineComb* slot = shared_slot(basis, index);
  if (slot != nullptr && slot->ready.load(std::memory_order_relaxed) == 0) {
    slot->comb = state.comb_affine;
    slot->upper = state.comb_upper_affine;
    slot->ready.store(1, std::memory_order_release);
  }
  platform::lock_leave(&KelmLibraryLock);
}

int32_t DSTU4145FindStandardCurve(const DSTU4145CurveBlock& curve, uint32_t polynomial) noexcept {
  const uint32_t basis = polynomial != 0 ? kBasisPolynomial : kBasisNormal;
  const DSTU4145CacheRecord* table =
      (basis == kBasisNormal ? DSTU4145NBStandardTables : DSTU4145PBStandardTables)
          .load(std::memory_order_acquire);
  if (table == nullptr) return -1;
  DSTU4145CurveBlock c = curve;
  for (uint32_t i = element_words(c.m); i < kElementWords; ++i) c.B[i] = 0;
  for (uint32_t i = 0; i < standard_count(basis); ++i) {
    const DSTU4145CacheRecord& r = table[i];
    DSTU4145CurveBlock rc{};
    rc.m = r.m;
    rc.k1 = r.k1;
    rc.k2 = r.k2;
    rc.k3 = r.k3;
    if (r.m == c.m && r.A == c.A && same_element(r.B, c.B) && DSTU4145SameExponents(rc, c)) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

uint32_t DSTU4145BuildStandardRecord(DSTU4145CacheRecord* out, uint32_t basis,
                                     uint32_t index) noexcept {
  std::memset(out, 0, sizeof *out);
  const DSTU4145CurveParameters& cp = standard_curve(basis, index);
  const DSTU4145BasePoint& bp = standard_base_point(basis, index);
  DSTU4145CurveBlock curve;
  DSTU4145ImportCurve(&curve, cp);
  DSTU4145BasePointRecord base;
  DSTU4145ImportBasePoint(&base, bp);

  DSTU4145State* s = DSTU4145NewState(0, 0);
  if (s == nullptr) return 0;
  if (DSTU4145SetCurve(s, curve, false) == 0 || DSTU4145SetBasePoint(s, base, false) == 0) {
    DSTU4145FreeState(s);
    return 0;
  }
  std::memcpy(out->B, s->B, sizeof out->B);
  out->A = s->A;
  out->m = s->m;
  out->k1 = s->k1;
  out->k2 = s->k2;
  out->k3 = s->k3;
  out->cofactor = s->cofactor;
  std::memcpy(out->P, s->P, sizeof out->P);
  std::memcpy(out->n, s->n, sizeof out->n);
  out->n_bits = s->n_bits;
  out->base = s->base;
  out->curve = s->curve;
  if (basis == kBasisPolynomial) {
    out->mul_b = s->mul_b;
    out->mul_c = s->mul_c;
  } else {
    out->nb_field = *s->nb_field;
  }
  out->comb = s->comb;
  out->joint = s->joint;
  out->comb_width = s->comb_width;
  std::memset(out->nb_field.working_rows, 0, sizeof out->nb_field.working_rows);
  std::memset(out->nb_field.chain_intermediate, 0, sizeof out->nb_field.chain_intermediate);
  DSTU4145FreeState(s);
  return 1;
}

uint32_t DSTU4145CheckStandardRecords(DSTU4145CacheRecord* records, uint32_t count,
                                      uint32_t first) noexcept {
  uint32_t ok = 1;
  for (uint32_t i = 0; i < count; ++i) {
    DSTU4145CacheRecord& r = records[i];
    std::memset(r.nb_field.working_rows, 0, sizeof r.nb_field.working_rows);
    std::memset(r.nb_field.chain_intermediate, 0, sizeof r.nb_field.chain_intermediate);
    uint8_t digest[32];
    if (!DSTU4145CacheDigest(&r, sizeof r, digest) ||
        ct::equal(digest, kStandardRecordDigests[first + i], sizeof digest) == 0) {
      ok = 0;
    }
  }
  return ok;
}

DSTU4145StandardTablesLoad DSTU4145LastStandardTablesLoad() noexcept { return last_load; }

void DSTU4145DropStandardTables() noexcept {
  platform::lock_enter(&KelmLibraryLock);
  free_tables();
  platform::lock_leave(&KelmLibraryLock);
}

}  // namespace kelm::dstu4145
