/*
 * Parses known-answer files into blocks and hands out their fields through checked conversions.
 * LoadKat builds the blocks and filters them, and FindKat picks one out of a full load. The typed
 * getters all go through text(), which notes the key in used_ so that expect_all_used() can later
 * find fields that were never read. Trouble with the file or the selection aborts the process,
 * while a bad field read records a non-fatal GoogleTest failure and returns an empty or zero
 * value, so the caller carries on.
 */
#include "common/kat.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace test {

// Stripping '\r' lets files with CRLF line ends parse like the others. Whitespace inside the text
// stays.
static std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string KatBlock::text(const std::string& key) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) {
    ADD_FAILURE() << where() << ": no field '" << key << "'";
    return "";
  }
  // The marks live in this object: a copy takes those made so far, and later reads of the copy
  // don't show in the original.
  used_.insert(key);
  return it->second;
}

Bytes KatBlock::bytes(const std::string& key) const { return FromHex(text(key)); }

uint64_t KatBlock::u64(const std::string& key) const {
  const std::string v = text(key);
  // strtoull would take a sign (and negate) and saturates on overflow: both refused here.
  if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0]))) {
    ADD_FAILURE() << where() << ": '" << key << "' = '" << v << "' is not an unsigned number";
    return 0;
  }
  char* end = nullptr;
  // strtoull sets errno on overflow but doesn't clear it on success, so a stale ERANGE would
  // reject a good number.
  errno = 0;
  const uint64_t n = std::strtoull(v.c_str(), &end, 0);
  if (*end != '\0') {
    ADD_FAILURE() << where() << ": '" << key << "' = '" << v << "' is not an unsigned number";
    return 0;
  }
  if (errno == ERANGE) {
    ADD_FAILURE() << where() << ": '" << key << "' = " << v << " does not fit 64 bits";
    return 0;
  }
  return n;
}

uint32_t KatBlock::u32(const std::string& key) const {
  // When u64() fails it returns 0, which passes the range check, so one bad value is reported
  // once.
  const uint64_t n = u64(key);
  if (n > UINT32_MAX) {
    ADD_FAILURE() << where() << ": '" << key << "' = " << n << " does not fit 32 bits";
    return 0;
  }
  return static_cast<uint32_t>(n);
}

void KatBlock::expect_all_used() const {
  for (const auto& [key, value] : fields_)
    if (key != "name" && !used_.count(key)) ADD_FAILURE() << where() << ": field '" << key << "' was never checked";
}

std::vector<KatBlock> LoadKat(const std::string& file, const std::string& select_key,
                              const std::string& prefix) {
  const std::string path = std::string(KELM_TEST_DATA_DIR) + "/" + file;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot open known-answer file %s\n", path.c_str());
    std::abort();
  }
  std::vector<KatBlock> all;
  std::string line;
  int number = 0;
  // True while the next field belongs to the last block. A comment line leaves it alone, so it
  // can't split a block, and several blank lines in a row create no empty block.
  bool open = false;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = Trim(line);
    if (t.empty()) {
      open = false;
      continue;
    }
    if (t[0] == '#') continue;
    // Only the first '=' splits the line: "a = b=c" gives key "a" and value "b=c".
    const size_t eq = t.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "%s:%d: not a 'key = value' line\n", path.c_str(), number);
      std::abort();
    }
    if (!open) {
      all.emplace_back(file, number);
      open = true;
    }
    const std::string key = Trim(t.substr(0, eq)), value = Trim(t.substr(eq + 1));
    if (!all.back().add(key, value == "-" ? "" : value)) {
      std::fprintf(stderr, "%s:%d: '%s' given twice in one block\n", path.c_str(), number, key.c_str());
      std::abort();
    }
  }
  std::vector<KatBlock> chosen;
  for (auto& b : all) {
    if (select_key.empty()) {
      chosen.push_back(b);
      continue;
    }
    // Looks in fields() because text() would fail the test for a block without the key.
    auto it = b.fields().find(select_key);
    if (it != b.fields().end() && it->second.rfind(prefix, 0) == 0) {
      b.text(select_key);  // selecting by a field counts as reading it
      chosen.push_back(b);
    }
  }
  if (chosen.empty()) {
    std::fprintf(stderr, "%s: no block with %s starting '%s'\n", path.c_str(), select_key.c_str(),
                 prefix.c_str());
    std::abort();
  }
  return chosen;
}

KatBlock FindKat(const std::string& file, const std::string& key, const std::string& value) {
  for (auto& b : LoadKat(file)) {
    // Unlike selection in LoadKat, this match doesn't mark the key as read.
    auto it = b.fields().find(key);
    if (it != b.fields().end() && it->second == value) return b;
  }
  std::fprintf(stderr, "%s: no block with %s = %s\n", file.c_str(), key.c_str(), value.c_str());
  std::abort();
}

std::string KatName::operator()(const testing::TestParamInfo<KatBlock>& info) const {
  const std::string where = info.param.where();
  // Splits "example.txt:7" at its last colon. GoogleTest wants unique names, which the line number
  // helps to give, so "ecb-1" there becomes "ecb_1_example_txt_L7".
  const size_t colon = where.rfind(':');
  std::string name = info.param.has("name") ? info.param.fields().at("name") + "_" : "";
  name += where.substr(0, colon) + "_L" + where.substr(colon + 1);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

void PrintTo(const KatBlock& block, std::ostream* os) { *os << block.where(); }

}  // namespace test
