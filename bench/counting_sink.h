#pragma once
// A study's sink for the benchmarks: counts the rows and drops them.

#include <cstdint>
#include <span>

#include "lab/study/study.h"

class CountingSink final : public StudySink {
 public:
  bool Write(std::span<const StudyRow> rows) override {
    count += rows.size();
    return true;
  }
  std::uint64_t count = 0;
};
