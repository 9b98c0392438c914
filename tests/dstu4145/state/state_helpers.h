// Helpers of the DSTU 4145 state tests: owned states, the external blocks of the standard curves
// (from tests/data/dstu4145_curves.txt), a snapshot of everything Get can read, and a private
// start-up directory for every test program so cache files go to a temporary directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kelmbase/dstu4145.h"
#include "standard_curves.h"

namespace test {

struct StateDeleter {
  void operator()(DSTU4145State* s) const { DSTU4145ReleaseState(s); }
};
using State = std::unique_ptr<DSTU4145State, StateDeleter>;
State Acquire(int32_t check_mode = 0, uint32_t slots = 0);

// The standard curve of that name (PB_m163, ..., NB_m431).
const StandardCurve& Curve(const std::string& name);

// The first 19 words of w.
void CopyElement(uint32_t* out, const Words& w);
Words ElementOf(const uint32_t* in19);

DSTU4145CurveParameters CurveOf(const StandardCurve& c);
DSTU4145BasePoint BasePointOf(const StandardCurve& c);
DSTU4145AffinePoint AffineBasePointOf(const StandardCurve& c);
DSTU4145DomainParameters DomainOf(const StandardCurve& c);
// A state with the curve and base point of c set by type 1.
State StateOn(const StandardCurve& c, int32_t check_mode = 0, uint32_t slots = 0);

// Every Get type 0..30: its result and the 400 bytes of a buffer prefilled with 0xA5 after it.
struct GetResult {
  int32_t rc;
  std::vector<uint8_t> bytes;
  bool operator==(const GetResult&) const = default;
};
std::vector<GetResult> Snapshot(DSTU4145State* s);
// Names the Get types that differ, for failure messages; empty when equal.
std::string Differences(const std::vector<GetResult>& a, const std::vector<GetResult>& b);

// The temporary directory KelmStartupDirectory points at (with its separator).
std::string StartupDirectory();
// Where a cache file of that name lives.
std::string CachePath(const char* name);

}  // namespace test
