// What every fuzz target shares: the decoder that turns the fuzzer's bytes into call arguments,
// buffers of exact size (so AddressSanitizer sees any access past them), and the checks of the
// library's promises, which abort with a message so that libFuzzer records the input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

[[noreturn]] inline void broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "broken promise: %s (%s:%d)\n", what, file, line);
  std::abort();
}
#define FUZZ_CHECK(cond) \
  do {                   \
    if (!(cond)) ::fuzz::broken(#cond, __FILE__, __LINE__); \
  } while (0)

// With KELM_FUZZ_TRACE set, a target prints each step it decodes (for reading a crash input).
inline void trace(const char* target, unsigned step) {
  static const bool on = std::getenv("KELM_FUZZ_TRACE") != nullptr;
  if (on) std::fprintf(stderr, "%s: step %u\n", target, step);
}

// Reads arguments from the fuzzer's input; past its end every value is 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) noexcept : p_(data), end_(data + size) {}

  bool done() const noexcept { return p_ == end_; }

  uint8_t u8() noexcept { return p_ == end_ ? 0 : *p_++; }
  uint32_t u32() noexcept {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{u8()} << (8 * i);
    return v;
  }
  uint64_t u64() noexcept { return u32() | uint64_t{u32()} << 32; }

  // A value below n (n > 0).
  uint32_t below(uint32_t n) noexcept { return (n <= 256 ? u8() : u32()) % n; }
  bool flag() noexcept { return (u8() & 1) != 0; }
  template <typename T, size_t N>
  T pick(const T (&choices)[N]) noexcept {
    return choices[below(N)];
  }

  // A length, mostly small: up to 64 bytes, sometimes up to `max`.
  uint32_t length(uint32_t max) noexcept {
    const uint8_t kind = u8();
    const uint32_t v = (kind & 0x80) ? u32() % (max + 1) : u8() % 65;
    return v > max ? max : v;
  }

  // n bytes of input (zeros once it runs out).
  Bytes bytes(size_t n) {
    Bytes b(n, 0);
    for (size_t i = 0; i < n && p_ != end_; ++i) b[i] = *p_++;
    return b;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// A heap buffer of exactly `size` bytes (also for size 0, never null).
class Buffer {
 public:
  // new[] of 0 bytes is a distinct allocation whose every access AddressSanitizer reports.
  explicit Buffer(size_t size) : size_(size), p_(new uint8_t[size]) {}
  Buffer() : Buffer(0) {}
  Buffer(const Bytes& b) : Buffer(b.size()) {
    if (!b.empty()) std::memcpy(p_.get(), b.data(), b.size());
  }
  uint8_t* data() noexcept { return p_.get(); }
  const uint8_t* data() const noexcept { return p_.get(); }
  size_t size() const noexcept { return size_; }
  Bytes bytes() const { return Bytes(p_.get(), p_.get() + size_); }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> p_;
};

// The raw bytes of a state record, to check that a refused call left it as it was.
template <typename T>
Bytes record_bytes(const T* s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s);
  return Bytes(p, p + sizeof(T));
}

}  // namespace fuzz

namespace fuzz {

// Runs `call` and, when it returns 0, checks that `snapshot()` and every buffer in `outs` are as
// they were before it. Returns what the call returned.
template <typename Snapshot, typename Call>
int32_t refusal_keeps(const Snapshot& snapshot, std::initializer_list<const Buffer*> outs,
                      const Call& call) {
  const Bytes before = snapshot();
  std::vector<Bytes> out_before;
  for (const Buffer* b : outs) out_before.push_back(b->bytes());
  const int32_t r = call();
  if (r == 0) {
    FUZZ_CHECK(snapshot() == before);
    size_t i = 0;
    for (const Buffer* b : outs) FUZZ_CHECK(b->bytes() == out_before[i++]);
  }
  return r;
}

// The bytes of b split at k into two exact-size buffers.
inline std::pair<Buffer, Buffer> split(const Bytes& b, size_t k) {
  return {Buffer(Bytes(b.begin(), b.begin() + k)), Buffer(Bytes(b.begin() + k, b.end()))};
}

inline Bytes concat(const Buffer& x, const Buffer& y) {
  Bytes r = x.bytes();
  const Bytes t = y.bytes();
  r.insert(r.end(), t.begin(), t.end());
  return r;
}

// Bits [from, from + count) of b (bit 0 the most significant of byte 0) as a string of their own,
// starting at the most significant bit of its first byte; the bits past count are zero.
inline Bytes bit_slice(const Bytes& b, uint64_t from, uint64_t count) {
  Bytes r((count + 7) / 8, 0);
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t j = from + i;
    if ((b[j / 8] >> (7 - j % 8)) & 1) r[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
  }
  return r;
}

// The body of LLVMFuzzerTestOneInput: a fresh Context (the target's states), then up to
// max_steps steps decoded from the input until it runs out.
template <typename Context, typename Step>
int run(const uint8_t* data, size_t size, int max_steps, const Step& step) {
  Input in(data, size);
  Context context;
  for (int n = 0; n < max_steps && !in.done(); ++n) step(context, in);
  return 0;
}

}  // namespace fuzz
