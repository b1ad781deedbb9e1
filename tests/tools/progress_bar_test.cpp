// The progress bar: drawn only on a terminal, only for long runs, and cleared at the end.
#include "tools/progress_bar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;

class FakeClock {
 public:
  std::chrono::steady_clock::time_point now{};
  ProgressBar::Clock Function() {
    return [this] { return now; };
  }
};

TEST(ProgressBar, DrawsAfterTheDelayWhenThePercentageChangesAndClearsItsLine) {
  FakeClock clock;
  std::ostringstream out;
  {
    ProgressBar bar(out, "generate", 10, true, clock.Function());
    bar.Update(1);  // too early
    EXPECT_EQ(out.str(), "");
    clock.now += ProgressBar::kDelay;
    bar.Update(5);
    const std::string half =
        "\rgenerate [" + std::string(15, '#') + std::string(15, ' ') + "] 50% (5 of 10)";
    EXPECT_EQ(out.str(), half);
    clock.now += 1ms;
    bar.Update(6);  // within the interval
    EXPECT_EQ(out.str(), half);
    clock.now += ProgressBar::kInterval;
    bar.Update(10);
    const std::string full = "\rgenerate [" + std::string(30, '#') + "] 100% (10 of 10)";
    EXPECT_EQ(out.str(), half + full);
  }
  // Gone when the bar is: blanks over the longest line drawn.
  const std::string full = "generate [" + std::string(30, '#') + "] 100% (10 of 10)";
  EXPECT_EQ(out.str().substr(out.str().size() - full.size() - 2),
            "\r" + std::string(full.size(), ' ') + "\r");
}

TEST(ProgressBar, OffATerminalNothingIsWritten) {
  FakeClock clock;
  std::ostringstream out;
  {
    ProgressBar bar(out, "generate", 10, false, clock.Function());
    clock.now += 10s;
    for (int i = 0; i <= 10; ++i) bar.Update(i);
  }
  EXPECT_EQ(out.str(), "");
}

}  // namespace
