#pragma once

// One fuzz target: a function of a byte buffer that must neither crash nor
// break the property it checks. The same source builds two ways:
//  - with libFuzzer (RV_LIBFUZZER defined): the target is the program's
//    LLVMFuzzerTestOneInput;
//  - without it: the target registers itself under its name with the replay
//    program, which feeds it the seed corpus and every kept regression input.
//
//   RV_FUZZ_TARGET(ini_text) {
//     ...
//     FUZZ_CHECK(a == b);
//     return 0;
//   }

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace rvfuzz {
using TargetFn = int (*)(const uint8_t* data, size_t size);
bool Register(const char* name, TargetFn fn);
// A broken property: says which and where, then aborts (a crash to libFuzzer).
[[noreturn]] void Fail(const char* what, const char* file, int line);
}  // namespace rvfuzz

#define FUZZ_CHECK(cond) \
  ((cond) ? (void)0 : ::rvfuzz::Fail(#cond, __FILE__, __LINE__))

#ifdef RV_LIBFUZZER
#define RV_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define RV_FUZZ_TARGET(name)                                                       \
  static int RvFuzz_##name(const uint8_t* data, size_t size);                      \
  [[maybe_unused]] static const bool RvFuzzRegistered_##name =                     \
      ::rvfuzz::Register(#name, &RvFuzz_##name);                                   \
  static int RvFuzz_##name(const uint8_t* data, size_t size)
#endif
