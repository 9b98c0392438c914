// Packed GOST 28147-89 S-boxes by the names they carry in tests/data/gost28147.txt.
#pragma once

#include <string>

#include "common/kat.h"

namespace test {

// The packed S-box named `name` (the block "sbox_<name>"); "zero" is 64 zero bytes.
inline Bytes PackedSBox(const std::string& name) {
  if (name == "zero") return Bytes(64, 0);
  return FindKat("gost28147.txt", "name", "sbox_" + name).bytes("packed");
}

}  // namespace test
