// Reader for the known-answer files in tests/data/: blocks of `key = value` lines separated by
// blank lines, '#' comment lines (a block's `# source:` and `# verified:` among them). An empty
// value is written as nothing or '-'. A key occurs at most once in a block (a repeated key stops
// the load). A block remembers its file and line: failure messages, the printed test parameter
// and the test names give them.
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
  // The value as text / hex bytes / unsigned number (decimal or 0x-hex). A missing key fails, and
  // so does a number with a sign or one that does not fit the type asked for.
  std::string text(const std::string& key) const;
  Bytes bytes(const std::string& key) const;
  uint64_t u64(const std::string& key) const;
  uint32_t u32(const std::string& key) const;
  // Fails the test when a field of the block other than `name` was never read: a vector nobody
  // checked.
  void expect_all_used() const;

  // Adds a field; false (nothing changed) when the block already has the key.
  bool add(const std::string& key, const std::string& value) { return fields_.emplace(key, value).second; }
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

// Test-name generator for INSTANTIATE_TEST_SUITE_P: the block's `name` (when it has one), its
// file and its line, e.g. ecb_1_gost28147_txt_L12.
struct KatName {
  std::string operator()(const testing::TestParamInfo<KatBlock>& info) const;
};

// How GoogleTest prints a block as a test parameter: its file and line, not its bytes.
void PrintTo(const KatBlock& block, std::ostream* os);

}  // namespace test
