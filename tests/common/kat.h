// Reader for the known-answer files in tests/data/: blocks of `key = value` lines separated by
// blank lines, '#' comment lines (a block's `# source:` and `# verified:` among them). An empty
// value is written as nothing or '-'. A block remembers its file and line for failure messages.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/hex.h"

namespace test {

class KatBlock {
 public:
  KatBlock(std::string file, int line) : file_(std::move(file)), line_(line) {}

  // "file:line" of the block's first field.
  std::string where() const { return file_ + ":" + std::to_string(line_); }
  bool has(const std::string& key) const { return fields_.count(key) != 0; }
  // The value as text / hex bytes / unsigned number (decimal or 0x-hex). A missing key fails.
  std::string text(const std::string& key) const;
  Bytes bytes(const std::string& key) const;
  uint64_t u64(const std::string& key) const;
  uint32_t u32(const std::string& key) const { return static_cast<uint32_t>(u64(key)); }
  // Fails the test when a field of the block other than `name` was never read: a vector nobody
  // checked.
  void expect_all_used() const;

  void add(const std::string& key, const std::string& value) { fields_[key] = value; }
  const std::map<std::string, std::string>& fields() const { return fields_; }

 private:
  std::string file_;
  int line_;
  std::map<std::string, std::string> fields_;
  mutable std::set<std::string> used_;
};

// All blocks of tests/data/<file> whose field `select_key` starts with `prefix` (all blocks when
// select_key is empty). Aborts, naming the path, when the file is missing or nothing matches.
std::vector<KatBlock> LoadKat(const std::string& file, const std::string& select_key = "",
                              const std::string& prefix = "");

// The first block whose `key` equals `value`; aborts when there is none.
KatBlock FindKat(const std::string& file, const std::string& key, const std::string& value);

// Test-name generator for INSTANTIATE_TEST_SUITE_P: the block's `name`, else its line.
struct KatName {
  std::string operator()(const testing::TestParamInfo<KatBlock>& info) const;
};

}  // namespace test
