/*
 * Turns the standard-curve test data into the library's parameter blocks, makes owned states from
 * them and redirects the library's start-up directory. Curve fields pass through CurveOf and
 * BasePointOf into DomainOf, and StateOn gives that block to a fresh state. Snapshot and
 * Differences work as a pair, matching entries by Get type. The directory comes from a googletest
 * environment registered during static initialisation, so its path is set before the first test
 * body runs.
 */
#include "state_helpers.h"

#include <cstring>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "core/lifecycle.h"
#include "dstu4145/state/standard_tables.h"
#include "platform/platform.h"

namespace test {

State Acquire(int32_t check_mode, uint32_t slots) {
  return State(DSTU4145AcquireState(check_mode, slots));
}

const StandardCurve& Curve(const std::string& name) {
  for (const auto& c : StandardCurves())
    if (c.name == name) return c;
  // ADD_FAILURE records the failure but does not leave the function, so a reference must still be
  // returned; the first curve serves, which needs a non-empty list.
  ADD_FAILURE() << "no standard curve " << name;
  return StandardCurves()[0];
}

void CopyElement(uint32_t* out, const Words& w) { std::memcpy(out, w.data(), 19 * 4); }

Words ElementOf(const uint32_t* in19) {
  // An element has 19 words; the twentieth stays zero.
  Words w(20, 0);
  std::memcpy(w.data(), in19, 19 * 4);
  return w;
}

DSTU4145CurveParameters CurveOf(const StandardCurve& c) {
  // Starts from zeros because the table test compares the whole structure with memcmp.
  DSTU4145CurveParameters p{};
  p.A = c.A;
  CopyElement(p.B, c.B);
  p.m = c.m;
  p.k1 = c.k1;
  p.k2 = c.k2;
  p.k3 = c.k3;
  p.cofactor = c.cofactor;
  return p;
}

DSTU4145BasePoint BasePointOf(const StandardCurve& c) {
  DSTU4145BasePoint b{};
  CopyElement(b.P, c.P_compressed);
  CopyElement(b.n, c.n);
  b.n_bits = c.n_bits;
  return b;
}

DSTU4145AffinePoint AffineBasePointOf(const StandardCurve& c) {
  DSTU4145AffinePoint a{};
  CopyElement(a.x, c.Px);
  CopyElement(a.y, c.Py);
  CopyElement(a.n, c.n);
  return a;
}

DSTU4145DomainParameters DomainOf(const StandardCurve& c) {
  DSTU4145DomainParameters d{};
  d.curve = CurveOf(c);
  d.base = BasePointOf(c);
  // This is the curve's m, not the n_bits that BasePointOf stores.
  d.bit_size = c.m;
  return d;
}

State StateOn(const StandardCurve& c, int32_t check_mode, uint32_t slots) {
  State s = Acquire(check_mode, slots);
  const DSTU4145DomainParameters d = DomainOf(c);
  // ASSERT needs a void function, so a refused set is only recorded and the state is still
  // returned.
  EXPECT_EQ(1, DSTU4145SetStateParameters(s.get(), &d, DSTU4145_PARAM_DOMAIN)) << c.name;
  return s;
}

std::vector<GetResult> Snapshot(DSTU4145State* s) {
  std::vector<GetResult> r;
  // Types are pushed in order from 0, so an entry's index is its Get type; Differences prints that
  // index.
  for (uint32_t type = 0; type <= 30; ++type) {
    GetResult g{0, std::vector<uint8_t>(400, 0xA5)};
    g.rc = DSTU4145GetStateParameters(s, g.bytes.data(), type);
    r.push_back(g);
  }
  return r;
}

std::string Differences(const std::vector<GetResult>& a, const std::vector<GetResult>& b) {
  std::string d = "Get types changed:";
  bool any = false;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (!(a[i] == b[i])) {
      d.push_back(' ');
      d.append(std::to_string(i));
      any = true;
    }
  }
  return any ? d : std::string();
}

namespace {

// Every test program of this folder keeps its cache files in a directory of its own.
class TemporaryStartupDirectory : public testing::Environment {
 public:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("kelm_state_" + std::to_string(rd()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::string s = dir_.string();
    // CachePath appends the file name directly, so the path must end in a separator.
    s += kelm::platform::directory_separator();
    // Strictly less, because the copy below also takes the terminating zero.
    ASSERT_LT(s.size(), sizeof KelmStartupDirectory);
    std::memcpy(KelmStartupDirectory, s.c_str(), s.size() + 1);
    // Dropped once the new path is in place, so tables loaded from an earlier path are not kept.
    kelm::dstu4145::DSTU4145DropStandardTables();
  }
  void TearDown() override {
    kelm::dstu4145::DSTU4145DropStandardTables();
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

// googletest takes ownership of the environment and deletes it.
const testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new TemporaryStartupDirectory);

}  // namespace

std::string StartupDirectory() { return KelmStartupDirectory; }
std::string CachePath(const char* name) { return StartupDirectory() + name; }

}  // namespace test
