#pragma once
// What a fuzz target asserts: a false condition stops the run as a crash the fuzzer reports.

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}
