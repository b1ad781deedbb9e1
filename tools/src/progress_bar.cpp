/*
 * Draws a text progress bar that rewrites one line in place, and wipes it at the end. Update draws
 * nothing until the delay has passed, and after the first drawing it waits for a new percentage
 * and for kInterval to go by.
 */
#include "tools/progress_bar.h"

#include <algorithm>

ProgressBar::ProgressBar(std::ostream& out, std::string label, std::uint64_t total, bool enabled,
                         Clock clock, std::chrono::milliseconds delay)
    : out_(out),
      label_(std::move(label)),
      total_(total),
      enabled_(enabled),
      clock_(std::move(clock)),
      delay_(delay),
      start_(enabled_ ? clock_() : std::chrono::steady_clock::time_point{}) {}

void ProgressBar::Update(std::uint64_t done) {
  if (!enabled_ || total_ == 0) return;
  const auto now = clock_();
  if (now - start_ < delay_) return;
  if (done > total_) done = total_;
  // Rounds down: 199 of 200 gives 99, so 100 appears only once done reaches the total.
  const int percent = static_cast<int>(done * 100 / total_);
  if (percent == lastPercent_ || (drawnLength_ > 0 && now - lastDrawn_ < kInterval)) return;
  const int filled = static_cast<int>(done * kWidth / total_);
  std::string line = label_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kWidth - filled), ' ') + "] " +
                     std::to_string(percent) + "% (" + std::to_string(done) + " of " +
                     std::to_string(total_) + ")";
  const std::size_t length = line.size();
  // Spaces cover the tail of a longer earlier line: after 40 characters, a line of 38 gets 2.
  if (length < drawnLength_) line += std::string(drawnLength_ - length, ' ');
  out_ << '\r' << line << std::flush;
  drawnLength_ = std::max(drawnLength_, length);
  lastPercent_ = percent;
  lastDrawn_ = now;
}

void ProgressBar::Finish() {
  // Without a drawing there is nothing to wipe, and no control character reaches the output.
  if (drawnLength_ == 0) return;
  out_ << '\r' << std::string(drawnLength_, ' ') << '\r' << std::flush;
  drawnLength_ = 0;
}
