#include "lab/study/study_plots.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "lab/output_file.h"

namespace {

// Colours of the palette (index 0 is the white ground, 1 black for axes and text).
enum Colour { kGround = 0, kInk = 1, kGreedy = 2, kShortened = 3, kPlacement = 4, kTotal = 5 };

std::unique_ptr<plstream> Open(const std::string& file, int panels) {
  auto pls = std::make_unique<plstream>();
  pls->sdev("pngcairo");
  pls->sfnam(file.c_str());
  pls->setopt("geometry", "1200x800");
  pls->scol0(kGround, 255, 255, 255);
  pls->scol0(kInk, 0, 0, 0);
  pls->scol0(kGreedy, 214, 96, 77);
  pls->scol0(kShortened, 67, 147, 195);
  pls->scol0(kPlacement, 90, 160, 90);
  pls->scol0(kTotal, 140, 90, 170);
  pls->ssub(panels, 1);
  pls->init();
  pls->schr(0.0, 0.7);
  return pls;
}

void Legend(plstream& pls, const std::vector<std::pair<int, std::string>>& entries, bool boxes) {
  const int n = static_cast<int>(entries.size());
  std::vector<PLINT> opts(n, boxes ? PL_LEGEND_COLOR_BOX : PL_LEGEND_SYMBOL);
  std::vector<PLINT> colours, zeros(n, 0), ones(n, 1);
  std::vector<PLFLT> scales(n, 1.0), widths(n, 1.0), boxScales(n, 0.8);
  std::vector<const char*> texts, symbols(n, "#(728)");
  std::vector<PLINT> symbolNumbers(n, 3);
  for (const auto& [c, t] : entries) {
    colours.push_back(c);
    texts.push_back(t.c_str());
  }
  PLFLT width = 0, height = 0;
  pls.legend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_TOP | PL_POSITION_RIGHT | PL_POSITION_INSIDE, 0.02, 0.02, 0.1, kGround,
             kInk, 1, 0, 0, n, opts.data(), 1.0, 1.0, 2.0, 1.0, colours.data(), texts.data(),
             colours.data(), ones.data(), boxScales.data(), widths.data(), colours.data(),
             ones.data(), widths.data(), colours.data(), scales.data(), symbolNumbers.data(),
             symbols.data());
}

struct Histogram {
  double low = 0, high = 1;
  std::vector<double> counts;
};

// One panel: two ratios' histograms, bars side by side, over [low, high] (values above high in
// the last bar).
bool RatioPanel(plstream& pls, const std::string& database, const char* a, const char* b,
                int colourA, int colourB, const Distribution& da, const Distribution& db,
                const char* title, std::string& error) {
  constexpr int kBins = 30;
  const double low = std::min(da.count ? da.min : 1.0, db.count ? db.min : 1.0);
  double high = std::max(da.count ? da.p99 : 1.0, db.count ? db.p99 : 1.0);
  if (!(high > low)) high = low + 1.0;
  std::array<std::vector<double>, 2> counts{std::vector<double>(kBins, 0),
                                            std::vector<double>(kBins, 0)};
  const char* columns[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    if (!ReadColumnPairs(database, "query", columns[k],
                         [&](double, double v) {
                           int bin = static_cast<int>((v - low) / (high - low) * kBins);
                           counts[k][std::clamp(bin, 0, kBins - 1)] += 1;
                         },
                         error))
      return false;
  }
  double top = 1;
  for (const auto& c : counts) top = std::max(top, *std::max_element(c.begin(), c.end()));
  pls.col0(kInk);
  pls.env(low, high, 0, top * 1.1, 0, 0);
  pls.lab("ratio (the last bar: all above the 99th percentile)", "queries", title);
  const double width = (high - low) / kBins;
  for (int k = 0; k < 2; ++k) {
    pls.col0(k == 0 ? colourA : colourB);
    for (int i = 0; i < kBins; ++i) {
      if (counts[k][i] == 0) continue;
      const double x0 = low + width * i + (k == 0 ? 0.05 : 0.5) * width;
      const double x1 = x0 + 0.45 * width;
      PLFLT xs[4] = {x0, x0, x1, x1};
      PLFLT ys[4] = {0, counts[k][i], counts[k][i], 0};
      pls.fill(4, xs, ys);
    }
  }
  Legend(pls, {{colourA, a}, {colourB, b}}, true);
  return true;
}

bool Scatter(plstream& pls, const std::string& database, const char* x,
             const std::vector<std::pair<const char*, int>>& ys, double xMax, double yMin,
             double yMax, bool logY, const char* xLabel, const char* yLabel, const char* title,
             std::string& error) {
  pls.col0(kInk);
  if (logY) {
    pls.env(0, xMax, std::log10(yMin), std::log10(yMax), 0, 20);
  } else {
    pls.env(0, xMax, yMin, yMax, 0, 0);
  }
  pls.lab(xLabel, yLabel, title);
  std::vector<std::pair<int, std::string>> legend;
  for (const auto& [column, colour] : ys) {
    pls.col0(colour);
    std::vector<PLFLT> px, py;
    const auto flush = [&] {
      if (!px.empty()) pls.poin(static_cast<PLINT>(px.size()), px.data(), py.data(), 1);
      px.clear();
      py.clear();
    };
    if (!ReadColumnPairs(database, x, column,
                         [&](double a, double b) {
                           px.push_back(a);
                           py.push_back(logY ? std::log10(std::max(b, yMin)) : std::min(b, yMax));
                           if (px.size() == 65536) flush();
                         },
                         error))
      return false;
    flush();
    legend.emplace_back(colour, column);
  }
  Legend(pls, legend, false);
  return true;
}

}  // namespace

bool WriteStudyPlots(const std::string& database, const StudySummary& summary,
                     const std::string& folder, std::vector<std::string>& written,
                     std::string& error) {
  const auto& c = summary.columns;
  struct Figure {
    const char* name;
    int panels;
    std::function<bool(plstream&)> draw;
  };
  const std::vector<Figure> figures = {
      {"ratios.png", 2,
       [&](plstream& pls) {
         if (!RatioPanel(pls, database, "ratio_greedy", "ratio_shortened", kGreedy, kShortened,
                         c[0], c[1], "search: route / graph optimum", error))
           return false;
         return RatioPanel(pls, database, "ratio_placement", "ratio_total", kPlacement, kTotal,
                           c[2], c[3], "over the geometric optimum", error);
       }},
      {"ratio_by_distance.png", 1,
       [&](plstream& pls) {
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
                        "straight-line distance from start to goal",
                        "ratio (drawn at most at the 99th percentile)",
                        "ratio against straight-line distance", error);
       }},
      {"time_by_visited.png", 1,
       [&](plstream& pls) {
         const double xMax = c[4].count ? c[4].max * 1.02 + 1 : 1;
         const double yMin = c[5].count ? std::max(c[5].min, 1e-3) : 1e-3;
         const double yMax = c[5].count ? std::max(c[5].max, yMin * 10) : 1;
         return Scatter(pls, database, "visited", {{"time_us", kShortened}}, xMax, yMin,
                        yMax * 1.5, true, "entries of the visited set",
                        "microseconds of search and shortening (log scale)",
                        "time against visited entries", error);
       }},
  };
  for (const Figure& f : figures) {
    const std::string path = (std::filesystem::path(folder) / f.name).string();
    auto file = OutputFile::Create(path, error);
    if (!file) return false;
    {
      const auto pls = Open(file->TemporaryPath(), f.panels);
      if (!f.draw(*pls)) return false;
    }  // the stream writes its file as it ends
    if (!file->Commit(error)) return false;
    written.push_back(path);
  }
  return true;
}
