// The curve and field routines of the state's basis behind one interface, so that signing,
// generation and verification are written once for both bases. PB and NB forward to the
// polynomial-basis and normal-basis routines; the normal-basis ones take the state's field and
// working memory.
#pragma once

#include <cstdint>

#include "dstu4145/curve/nb_point.h"
#include "dstu4145/curve/pb_point.h"
#include "dstu4145/curve/state_record.h"
#include "dstu4145/curve/tables.h"
#include "dstu4145/field/nb_field.h"

namespace kelm::dstu4145 {

struct PB {
  static void comb_mul(DSTU4145State* s, uint32_t* out, uint32_t which, uint32_t x_only) noexcept {
    DSTU4145PBCombMul(s, out, which, x_only);
  }
  static void joint_mul(DSTU4145State* s, const uint32_t* u, const uint32_t* v,
                        uint32_t* out) noexcept {
    DSTU4145PBJointMul(s, u, v, out);
  }
  static void build_base_tables(DSTU4145State* s) noexcept { DSTU4145PBBuildBaseTables(s); }
  static void build_joint_table(DSTU4145State* s) noexcept { DSTU4145PBBuildJointTable(s); }
  static void set_one(const DSTU4145State*, uint32_t* z) noexcept {
    for (uint32_t i = 0; i < 20; ++i) z[i] = 0;
    z[0] = 1;
  }
  static void compress(DSTU4145State* s, const DSTU4145Point& p, uint32_t* out) noexcept {
    DSTU4145PBCompressPoint(p, s->curve, out);
  }
  static void decompress(DSTU4145State* s, DSTU4145Point* out, const uint32_t* c,
                         const uint32_t* n) noexcept {
    DSTU4145PBDecompressPoint(out, c, n, s->curve);
  }
  // 1 when p (a copy is checked) is on the curve with n p at infinity.
  static uint32_t has_order_n(DSTU4145State* s, const DSTU4145Point& p) noexcept {
    DSTU4145Point copy = p;
    return DSTU4145PBCheckPoint(&copy, s->curve) == 0 ? 1u : 0u;
  }
  static uint32_t point_from_x(DSTU4145State* s, DSTU4145Point* out, const uint32_t* x,
                               const uint32_t* n) noexcept {
    return DSTU4145PBPointFromX(out, x, n, s->curve);
  }
};

struct NB {
  static void comb_mul(DSTU4145State* s, uint32_t* out, uint32_t which, uint32_t x_only) noexcept {
    DSTU4145NBCombMul(s, out, which, x_only);
  }
  static void joint_mul(DSTU4145State* s, const uint32_t* u, const uint32_t* v,
                        uint32_t* out) noexcept {
    DSTU4145NBJointMul(s, u, v, out);
  }
  static void build_base_tables(DSTU4145State* s) noexcept { DSTU4145NBBuildBaseTables(s); }
  static void build_joint_table(DSTU4145State* s) noexcept { DSTU4145NBBuildJointTable(s); }
  static void set_one(const DSTU4145State* s, uint32_t* z) noexcept { DSTU4145NBSetOne(z, s->m); }
  static void compress(DSTU4145State* s, const DSTU4145Point& p, uint32_t* out) noexcept {
    DSTU4145NBCompressPoint(*s->nb_field, s->nb_work, p, s->curve, out);
  }
  static void decompress(DSTU4145State* s, DSTU4145Point* out, const uint32_t* c,
                         const uint32_t* n) noexcept {
    DSTU4145NBDecompressPoint(*s->nb_field, s->nb_work, out, c, n, s->curve);
  }
  static uint32_t has_order_n(DSTU4145State* s, const DSTU4145Point& p) noexcept {
    return DSTU4145NBCheckPoint(*s->nb_field, s->nb_work, p, s->curve) == 0 ? 1u : 0u;
  }
  static uint32_t point_from_x(DSTU4145State* s, DSTU4145Point* out, const uint32_t* x,
                               const uint32_t* n) noexcept {
    return DSTU4145NBPointFromX(*s->nb_field, s->nb_work, out, x, n, s->curve);
  }
};

// 1 when the state's basis can compute: polynomial, or normal with its field and working memory.
inline uint32_t DSTU4145BasisReady(const DSTU4145State* s) noexcept {
  if (s->basis != kBasisNormal) return 1;
  return s->nb_field != nullptr && s->nb_work != nullptr ? 1u : 0u;
}

}  // namespace kelm::dstu4145
