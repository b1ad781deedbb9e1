#pragma once
// The random numbers of scenes made by seeded clicks and of sampled queries: the same seed gives
// the same numbers on every machine and with every standard library.

#include <cstdint>
#include <random>

class SceneRandom {
 public:
  explicit SceneRandom(std::uint64_t seed) : engine_(seed) {}

  // A whole number from 0 to bound - 1 (bound > 0): the next 64-bit output modulo bound, drawn
  // again while it falls in the incomplete block at the top of the range, so every value is
  // equally likely. (The standard's distributions differ between libraries; the engine does not.)
  std::uint64_t Below(std::uint64_t bound) {
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t value = engine_();
    while (value >= limit) value = engine_();
    return value % bound;
  }

 private:
  std::mt19937_64 engine_;
};
