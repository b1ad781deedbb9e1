#pragma once
// A one-line progress bar for long runs, drawn over itself on a terminal.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

class ProgressBar {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Nothing is drawn unless enabled (the stream is a terminal), nor before the run has taken
  // delay; then the bar is redrawn when its percentage changes, at most every kInterval.
  ProgressBar(std::ostream& out, std::string label, std::uint64_t total, bool enabled,
              Clock clock = std::chrono::steady_clock::now,
              std::chrono::milliseconds delay = kDelay);
  ~ProgressBar() { Finish(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(std::uint64_t done);
  // Clears the bar's line, if one was drawn.
  void Finish();

  static constexpr std::chrono::milliseconds kDelay{500};
  static constexpr std::chrono::milliseconds kInterval{100};
  static constexpr int kWidth = 30;

 private:
  std::ostream& out_;
  std::string label_;
  std::uint64_t total_;
  bool enabled_;
  Clock clock_;
  std::chrono::milliseconds delay_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
  int lastPercent_ = -1;
  std::size_t drawnLength_ = 0;
};
