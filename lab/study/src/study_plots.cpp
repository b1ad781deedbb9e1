/*
 * Draws the figures of a study with PLplot, one output file for each. WriteStudyPlots reads what
 * the titles and scenarios need, builds a list of figures with their drawing callbacks, and then
 * opens, draws, closes and commits them one after the other. The callbacks use RatioPanel and
 * Scatter, which read their columns from the database while they draw, so a drawing can fail
 * halfway with the reason in error. The limits of the axes come from the summary, before the rows
 * are read.
 */
#include "lab/study/study_plots.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "lab/number_text.h"
#include "lab/output_file.h"

namespace {

// What the scatter plots draw at each point, and their legends beside each name.
constexpr char kPointSymbol[] = "#(850)";

// Colours of the palette (index 0 is the white ground, 1 black for axes and text).
enum Colour { kGround = 0, kInk = 1, kGreedy = 2, kShortened = 3, kPlacement = 4, kTotal = 5 };

// PLplot's cairo devices: the same drawing as pixels, as SVG paths and text, and as PDF.
const char* Device(PlotFormat format) {
  switch (format) {
    case PlotFormat::png:
      return "pngcairo";
    case PlotFormat::svg:
      return "svgcairo";
    case PlotFormat::pdf:
      return "pdfcairo";
  }
  // A value that no case names falls back to PNG here and in PlotExtension, so the device and the
  // file's extension still agree.
  return "pngcairo";
}

std::unique_ptr<plstream> Open(const std::string& file, PlotFormat format, int across,
                               int down) {
  auto pls = std::make_unique<plstream>();
  // The device, file name, size, colours and subpages are all set before init, which starts the
  // output with them.
  pls->sdev(Device(format));
  pls->sfnam(file.c_str());
  // Pixels for PNG; the vector devices take the same size in points.
  pls->setopt("geometry", "1200x800");
  pls->scol0(kGround, 255, 255, 255);
  pls->scol0(kInk, 0, 0, 0);
  pls->scol0(kGreedy, 214, 96, 77);
  pls->scol0(kShortened, 67, 147, 195);
  pls->scol0(kPlacement, 90, 160, 90);
  pls->scol0(kTotal, 140, 90, 170);
  pls->ssub(across, down);
  pls->init();
  pls->sfont(PL_FCI_SANS, PL_FCI_UPRIGHT, PL_FCI_MEDIUM);
  // A height of 0 keeps PLplot's default and applies only the scale: 0.7 for the 2 by 2 panels,
  // 0.9 for a single plot.
  pls->schr(0.0, across * down > 1 ? 0.7 : 0.9);
  return pls;
}

// PLplot's legend takes parallel arrays with one element for each entry, for boxes and for symbols
// alike; opts decides which of them is drawn. The texts are pointers into the strings of entries,
// so entries must stay unchanged until the call returns.
void Legend(plstream& pls, const std::vector<std::pair<int, std::string>>& entries, bool boxes,
            PLINT corner = PL_POSITION_TOP | PL_POSITION_RIGHT) {
  const int n = static_cast<int>(entries.size());
  std::vector<PLINT> opts(n, boxes ? PL_LEGEND_COLOR_BOX : PL_LEGEND_SYMBOL);
  std::vector<PLINT> colours, zeros(n, 0), ones(n, 1);
  std::vector<PLFLT> scales(n, 1.0), widths(n, 1.0), boxScales(n, 0.8);
  std::vector<const char*> texts, symbols(n, kPointSymbol);
  std::vector<PLINT> symbolNumbers(n, 1);
  for (const auto& [c, t] : entries) {
    colours.push_back(c);
    texts.push_back(t.c_str());
  }
  PLFLT width = 0, height = 0;
  pls.legend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             corner | PL_POSITION_INSIDE, 0.02, 0.02, 0.1, kGround,
             kInk, 1, 0, 0, n, opts.data(), 1.0, 1.0, 2.0, 1.0, colours.data(), texts.data(),
             colours.data(), ones.data(), boxScales.data(), widths.data(), colours.data(),
             ones.data(), widths.data(), colours.data(), scales.data(), symbolNumbers.data(),
             symbols.data());
}

// One ratio's distribution in a panel of its own, over its own range: 30 bars from its smallest
// value to its 99th percentile, the last holding every value above that too. A panel without
// values says so instead.
bool RatioPanel(plstream& pls, const std::string& database, const char* column, int colour,
                const Distribution& d, const std::string& title, const std::string& of,
                std::string& error) {
  constexpr int kBins = 30;
  pls.col0(kInk);
  if (d.count == 0) {
    // The empty panel still calls env, because env moves on to the next subpage; without it the
    // following panels would slip one place forward in the grid. Axis option -2 draws no box.
    pls.env(0, 1, 0, 1, 0, -2);
    pls.lab("", "", (title + ": none" + of).c_str());
    return true;
  }
  const double low = d.min;
  // When the 99th percentile equals the smallest value it gives no range, so the largest value
  // ends the axis instead.
  double high = d.p99 > d.min ? d.p99 : d.max;
  // One value only: a bar of width 1 in a hundredth's range around it.
  if (!(high > low)) high = low + std::max(std::abs(low), 1.0) * 0.01;
  std::vector<double> counts(kBins, 0);
  if (!ReadColumnPairs(database, "query", column,
                       [&](double, double v) {
                         // With low 1 and high 4 a bar is 0.1 wide: 2.25 gives 12.5 and so bar 12,
                         // while 4 gives 30 and 10 gives 90, both clamped to the last bar, 29.
                         const int bin = static_cast<int>((v - low) / (high - low) * kBins);
                         counts[static_cast<std::size_t>(std::clamp(bin, 0, kBins - 1))] += 1;
                       },
                       error))
    return false;
  const double top = *std::max_element(counts.begin(), counts.end());
  // The axis ends a tenth above the highest bar, and the floor of 1 keeps its range from being
  // empty.
  pls.env(low, high, 0, std::max(top, 1.0) * 1.1, 0, 0);
  const std::string axis = d.p99 < d.max
                               ? "ratio (the last bar: all above p99 too, up to " + NumberText(d.max) + ")"
                               : std::string("ratio");
  pls.lab(axis.c_str(), "queries",
          (title + ": " + std::to_string(d.count) + of).c_str());
  const double width = (high - low) / kBins;
  pls.col0(colour);
  for (int i = 0; i < kBins; ++i) {
    if (counts[static_cast<std::size_t>(i)] == 0) continue;
    // A bar fills the middle nine tenths of its bin, which leaves a gap between neighbours: with
    // low 1 and width 0.1, bar 12 runs from 2.205 to 2.295.
    const double x0 = low + width * (i + 0.05);
    const double x1 = low + width * (i + 0.95);
    PLFLT xs[4] = {x0, x0, x1, x1};
    PLFLT ys[4] = {0, counts[static_cast<std::size_t>(i)], counts[static_cast<std::size_t>(i)], 0};
    pls.fill(4, xs, ys);
  }
  return true;
}

// Plots one or more columns against the same x column in a single window, with a pass over the
// database for each y column. With logY, yMin and yMax are given as plain values and must be above
// zero, since their logarithms are taken here.
bool Scatter(plstream& pls, const std::string& database, const char* x,
             const std::vector<std::pair<const char*, int>>& ys, double xMax, double yMin,
             double yMax, bool logY, const char* xLabel, const char* yLabel, const char* title,
             std::string& error) {
  pls.col0(kInk);
  if (logY) {
    // Axis option 20 only labels the y axis as logarithmic; the window and the points must already
    // be given as log10.
    pls.env(0, xMax, std::log10(yMin), std::log10(yMax), 0, 20);
  } else {
    pls.env(0, xMax, yMin, yMax, 0, 0);
  }
  pls.lab(xLabel, yLabel, title);
  std::vector<std::pair<int, std::string>> legend;
  for (const auto& [column, colour] : ys) {
    pls.col0(colour);
    std::vector<PLFLT> px, py;
    // Points go to PLplot in batches of at most 65536, so memory stays bounded however many
    // queries the study has. The vectors keep their capacity for the next batch.
    const auto flush = [&] {
      if (!px.empty()) pls.string(static_cast<PLINT>(px.size()), px.data(), py.data(), kPointSymbol);
      px.clear();
      py.clear();
    };
    if (!ReadColumnPairs(database, x, column,
                         [&](double a, double b) {
                           px.push_back(a);
                           // Outliers are moved to the edge of the window rather than lost. On a
                           // log axis with yMin 0.001 a time of 0 is drawn at -3, which also
                           // avoids the logarithm of zero; on a linear axis with yMax 1.5 a ratio
                           // of 2.3 is drawn at 1.5.
                           py.push_back(logY ? std::log10(std::max(b, yMin)) : std::min(b, yMax));
                           if (px.size() == 65536) flush();
                         },
                         error))
      return false;
    // The last batch is seldom full, so what remains is drawn here, before the colour changes for
    // the next column.
    flush();
    legend.emplace_back(colour, column);
  }
  Legend(pls, legend, false);
  return true;
}

}  // namespace

const char* PlotExtension(PlotFormat format) {
  switch (format) {
    case PlotFormat::png:
      return ".png";
    case PlotFormat::svg:
      return ".svg";
    case PlotFormat::pdf:
      return ".pdf";
  }
  return ".png";
}

// Stops at the first figure that fails. Figures committed before it stay in place and their paths
// stay in written, so a false result can still come with some files.
bool WriteStudyPlots(const std::string& database, const StudySummary& summary,
                     const std::string& folder, std::vector<std::string>& written,
                     std::string& error, PlotFormat format) {
  const auto info = ReadStudyInfo(database, error);
  if (!info) return false;
  const auto scenarios = SummarizeScenarios(database, error);
  if (!scenarios) return false;
  // Every title names the scene and the query set.
  const std::string scene =
      info->graphFile.empty() ? std::string("the scene")
                              : std::filesystem::path(info->graphFile).filename().string();
  const std::string of = " of " + std::to_string(summary.queries) + " queries (" + info->pairs +
                         ") on " + scene;
  const auto& c = summary.columns;
  // One output file: the stem of its name, its grid of subpages and the callback that draws it,
  // which returns false with error set when it fails.
  struct Figure {
    const char* name;
    int across, down;
    std::function<bool(plstream&)> draw;
  };
  // The callbacks hold references to locals and parameters of this function, so they may run only
  // before it returns, as the loop at its end does.
  std::vector<Figure> figures = {
      {"ratios", 2, 2,
       [&](plstream& pls) {
         // The order must follow summary.columns: panel k takes its range and count from c[k] but
         // its bars from the named column, so swapped rows would draw one ratio over the range of
         // another.
         const struct {
           const char* column;
           int colour;
           const char* title;
         } panels[] = {{"ratio_greedy", kGreedy, "greedy / graph optimum"},
                       {"ratio_shortened", kShortened, "shortened / graph optimum"},
                       {"ratio_placement", kPlacement, "placement: graph / geometric optimum"},
                       {"ratio_total", kTotal, "total: shortened / geometric optimum"}};
         for (std::size_t k = 0; k < 4; ++k) {
           if (!RatioPanel(pls, database, panels[k].column, panels[k].colour, c[k],
                           panels[k].title, of, error))
             return false;
         }
         return true;
       }},
      {"ratio_by_distance", 1, 1,
       [&](plstream& pls) {
         // Both limits start at 1, so a ratio of 1 stays in view. With top 1.5 and bottom 0.9 the
         // window runs from 0.888 to 1.53.
         double top = 1.0;
         for (int k : {0, 1, 2, 3})
           if (c[k].count) top = std::max(top, c[k].p99);
         double bottom = 1.0;
         for (int k : {0, 1, 2, 3})
           if (c[k].count) bottom = std::min(bottom, c[k].min);
         return Scatter(pls, database, "straight",
                        {{"ratio_greedy", kGreedy}, {"ratio_shortened", kShortened},
                         {"ratio_total", kTotal}},
                        summary.largestStraight * 1.02, bottom - 0.02 * (top - bottom),
                        top + 0.05 * (top - bottom), false,
                        "straight-line distance from start to goal (pixels)",
                        "ratio (drawn at most at the 99th percentile)",
                        ("Ratios against distance" + of).c_str(), error);
       }},
      {"time_by_visited", 1, 1,
       [&](plstream& pls) {
         // The added 1 keeps the axis from being empty when the largest visited count is 0.
         const double xMax = c[4].count ? c[4].max * 1.02 + 1 : 1;
         const double yMin = c[5].count ? std::max(c[5].min, 1e-3) : 1e-3;
         // The axis spans at least a factor of ten before the margin: times from 0.5 to 2 give 5
         // here and 7.5 after the factor of 1.5.
         const double yMax = c[5].count ? std::max(c[5].max, yMin * 10) : 1;
         return Scatter(pls, database, "visited", {{"time_us", kShortened}}, xMax, yMin,
                        yMax * 1.5, true, "entries of the visited set",
                        "microseconds of search and shortening (log scale)",
                        ("Search time against visited entries" + of).c_str(), error);
       }},
  };
  if (scenarios->all.queries > 0) {
    // A scenario study: each route's mean length over the published optimum, by bucket.
    figures.push_back({"published_by_bucket", 1, 1, [&](plstream& pls) {
      const auto& groups = scenarios->buckets;
      double low = 1.0, high = 1.0;
      for (const ScenarioGroup& g : groups)
        for (const auto& m : g.meanRatio)
          if (m) low = std::min(low, *m), high = std::max(high, *m);
      // The margin is at least 0.02, so the window has height even when every mean is 1. Means
      // from 1 to 1.5 get 0.025 on each side.
      const double margin = std::max(0.02, (high - low) * 0.05);
      pls.col0(kInk);
      // Half a bucket on either side keeps the outer points off the frame and gives a single
      // bucket a width of 1. This relies on the groups being in ascending order of bucket.
      pls.env(static_cast<double>(groups.front().bucket) - 0.5,
              static_cast<double>(groups.back().bucket) + 0.5, low - margin, high + margin, 0, 0);
      pls.lab("the scenarios' bucket", "mean length / published optimum",
              ("Routes against the published optimum, by bucket, of " +
               std::to_string(scenarios->all.queries) + " scenarios on " + scene)
                  .c_str());
      PLFLT ones[2] = {1.0, 1.0};
      PLFLT ends[2] = {static_cast<double>(groups.front().bucket) - 0.5,
                       static_cast<double>(groups.back().bucket) + 0.5};
      // The level of the optimum, 1, is a broken line; the style is set back before the routes are
      // drawn.
      pls.lsty(2);
      pls.line(2, ends, ones);
      pls.lsty(1);
      // Colours and names share the index r with meanRatio, so the three orders must change
      // together.
      const int colours[4] = {kGreedy, kShortened, kPlacement, kTotal};
      const char* names[4] = {"greedy", "shortened", "graph optimum", "geometric optimum"};
      std::vector<std::pair<int, std::string>> legend;
      for (std::size_t r = 0; r < 4; ++r) {
        std::vector<PLFLT> xs, ys;
        for (const ScenarioGroup& g : groups) {
          // A bucket without a mean for this route is left out, and the line joins its neighbours
          // directly.
          if (!g.meanRatio[r]) continue;
          xs.push_back(static_cast<double>(g.bucket));
          ys.push_back(*g.meanRatio[r]);
        }
        pls.col0(colours[r]);
        if (!xs.empty()) {
          pls.line(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
          pls.string(static_cast<PLINT>(xs.size()), xs.data(), ys.data(), kPointSymbol);
        }
        legend.emplace_back(colours[r], names[r]);
      }
      // The ratios lie near 1 and the greedy route's peaks to the right: the top left is free.
      Legend(pls, legend, false, PL_POSITION_TOP | PL_POSITION_LEFT);
      return true;
    }});
  }
  for (const Figure& f : figures) {
    const std::string path =
        (std::filesystem::path(folder) / (std::string(f.name) + PlotExtension(format))).string();
    auto file = OutputFile::Create(path, error);
    if (!file) return false;
    {
      const auto pls = Open(file->TemporaryPath(), format, f.across, f.down);
      // Leaving here skips Commit, so a half-drawn figure is never committed under its final name.
      if (!f.draw(*pls)) return false;
    }  // the stream writes its file as it ends
    if (!file->Commit(error)) return false;
    written.push_back(path);
  }
  return true;
}
