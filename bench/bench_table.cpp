// Turns Google Benchmark JSON reports into the Markdown page docs/benchmarks.md.
//
// Benchmarks are named "<case>/<variant>" (for example "click/medium/W1000/O300/fast"), the
// variant being reference, fast or floor; each case becomes one row with the variants'
// medians and their ratios. Any other variant is a peer's time for the same case (another
// program's, from a report of its own): it gets a column of its own, after the others, with its
// ratio to fast. Context entries named "legend.<word>" (set by the benchmark
// program with benchmark::AddCustomContext) become the page's legend, in name order.
// Usage: bench_table OUTPUT.md REPORT.json [REPORT.json...]; rows keep the reports' order.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Row {
  std::string name;
  std::optional<double> reference, fast, floor;  // medians in milliseconds
  std::map<std::string, double> peers;
};

double ToMilliseconds(double value, const std::string& unit) {
  if (unit == "ns") return value / 1e6;
  if (unit == "us") return value / 1e3;
  if (unit == "s") return value * 1e3;
  return value;
}

// The case and variant of a benchmark's run name, without the suffixes the library adds
// ("iterations:1", "repeats:5", "manual_time").
bool SplitName(const std::string& runName, std::string& name, std::string& variant) {
  std::vector<std::string> parts;
  std::stringstream in(runName);
  for (std::string part; std::getline(in, part, '/');) {
    if (part.find(':') != std::string::npos || part == "manual_time" || part == "real_time") {
      continue;
    }
    parts.push_back(part);
  }
  if (parts.size() < 2) return false;
  variant = parts.back();
  parts.pop_back();
  name.clear();
  for (const std::string& part : parts) name += (name.empty() ? "" : "/") + part;
  return true;
}

// Three significant digits, in microseconds below one millisecond.
std::string Milliseconds(std::optional<double> ms) {
  if (!ms) return "";
  char text[64];
  const bool micro = *ms < 1.0;
  const double v = micro ? *ms * 1e3 : *ms;
  const int decimals = v < 10 ? 2 : v < 100 ? 1 : 0;
  std::snprintf(text, sizeof text, "%.*f %s", decimals, v, micro ? "µs" : "ms");
  return text;
}

std::string Ratio(std::optional<double> numerator, std::optional<double> denominator) {
  if (!numerator || !denominator || *denominator <= 0) return "";
  char text[64];
  const double r = *numerator / *denominator;
  std::snprintf(text, sizeof text, r < 10 ? "%.2fx" : r < 100 ? "%.1fx" : "%.0fx", r);
  return text;
}

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
  }
  return "unknown CPU";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: bench_table OUTPUT.md REPORT.json [REPORT.json...]\n";
    return 2;
  }
  std::vector<Row> rows;
  std::map<std::string, std::size_t> rowOf;
  std::map<std::string, std::string> legend;
  std::string date = "unknown date";
  std::vector<std::string> peers;  // in the order they first appear
  for (int a = 2; a < argc; ++a) {
    nlohmann::json report;
    try {
      std::ifstream in(argv[a]);
      if (!in) {
        std::cerr << "bench_table: cannot open " << argv[a] << "\n";
        return 1;
      }
      // The library writes a counter's statistics that are not numbers (the spread of a
      // counter that is 0 in every repetition) as bare NaN or inf, which JSON has no word for.
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      static const std::regex notANumber(R"(:\s*-?(nan|NaN|inf|Infinity)\b)");
      report = nlohmann::json::parse(std::regex_replace(text, notANumber, ": null"));
    } catch (const std::exception& e) {
      std::cerr << "bench_table: " << argv[a] << " is not a benchmark report: " << e.what() << "\n";
      return 1;
    }
    const auto context = report.value("context", nlohmann::json::object());
    if (a == 2) date = context.value("date", date);
    for (const auto& [key, value] : context.items()) {
      if (key.rfind("legend.", 0) == 0 && value.is_string()) legend[key] = value;
    }
    for (const auto& b : report.value("benchmarks", nlohmann::json::array())) {
      // A case run once has no aggregates: its one run is its median.
      const bool median =
          b.value("run_type", "") == "aggregate" && b.value("aggregate_name", "") == "median";
      const bool single = b.value("run_type", "") == "iteration" && b.value("repetitions", 0) == 1;
      if (!median && !single) continue;
      std::string name, variant;
      if (!SplitName(b.value("run_name", b.value("name", "")), name, variant)) continue;
      const double ms = ToMilliseconds(b.value("real_time", 0.0), b.value("time_unit", "ns"));
      auto [it, added] = rowOf.try_emplace(name, rows.size());
      if (added) rows.push_back({name, {}, {}, {}, {}});
      Row& row = rows[it->second];
      if (variant == "reference") {
        row.reference = ms;
      } else if (variant == "fast") {
        row.fast = ms;
      } else if (variant == "floor") {
        row.floor = ms;
      } else {
        row.peers[variant] = ms;
        if (std::find(peers.begin(), peers.end(), variant) == peers.end()) peers.push_back(variant);
      }
    }
  }
  if (rows.empty()) {
    std::cerr << "bench_table: no medians in the reports (run with repetitions)\n";
    return 1;
  }

  std::ostringstream out;
  out << "# Benchmarks\n\n"
      << "Written by `scripts/bench.sh` (Release build); do not edit by hand.\n\n"
      << "- Date: " << date << "\n"
      << "- Machine: " << CpuModel() << ", " << std::thread::hardware_concurrency()
      << " cores; every case runs on one thread unless its name says how many.\n\n"
      << "Each figure is the median over repetitions of one operation, timed alone; each "
      << "repetition's input is set up outside the timed region. The ratio is the reference's "
      << "median over the fast path's, both measured in the same binary in the same run.\n\n";
  for (const auto& [key, text] : legend) out << "- " << text << "\n";
  out << "\n| case | reference | fast | ratio | floor | fast / floor |";
  for (const std::string& p : peers) out << " " << p << " | " << p << " / fast |";
  out << "\n|---|---:|---:|---:|---:|---:|";
  for (std::size_t i = 0; i < peers.size(); ++i) out << "---:|---:|";
  out << "\n";
  for (const Row& row : rows) {
    out << "| " << row.name << " | " << Milliseconds(row.reference) << " | "
        << Milliseconds(row.fast) << " | " << Ratio(row.reference, row.fast) << " | "
        << Milliseconds(row.floor) << " | " << Ratio(row.fast, row.floor) << " |";
    for (const std::string& p : peers) {
      std::optional<double> peer;
      if (const auto it = row.peers.find(p); it != row.peers.end()) peer = it->second;
      out << " " << Milliseconds(peer) << " | " << Ratio(peer, row.fast) << " |";
    }
    out << "\n";
  }

  // The scale series: the fast path's medians of each operation, scene kind and obstacle count
  // across the waypoint counts, with the growth exponent fitted to them.
  static const std::regex seriesName(R"(^(click|editor/click|paint/click|graphfile/read)/(open|medium|dense)/W(\d+)/O(300|900)$)");
  struct Series {
    std::string op, kind, obstacles;
    std::map<int, double> fast;
  };
  std::vector<Series> series;
  std::map<std::string, std::size_t> seriesOf;
  std::set<int> sizes;
  for (const Row& row : rows) {
    std::smatch m;
    if (!row.fast || !std::regex_match(row.name, m, seriesName)) continue;
    const std::string key = m[1].str() + "/" + m[2].str() + "/O" + m[4].str();
    auto [it, added] = seriesOf.try_emplace(key, series.size());
    if (added) series.push_back({m[1].str(), m[2].str(), m[4].str(), {}});
    const int w = std::stoi(m[3].str());
    series[it->second].fast[w] = *row.fast;
    sizes.insert(w);
  }
  if (!series.empty()) {
    out << "\n## Scale series\n\n"
        << "The fast path's median at each waypoint count W, and the growth exponent: the slope "
        << "of the least-squares line through (log W, log time), so time grows about as "
        << "W^exponent.\n\n| operation | scene | obstacles |";
    for (int w : sizes) out << " W" << w << " |";
    out << " exponent |\n|---|---|---:|";
    for (std::size_t k = 0; k < sizes.size(); ++k) out << "---:|";
    out << "---:|\n";
    for (const Series& s : series) {
      out << "| " << s.op << " | " << s.kind << " | " << s.obstacles << " |";
      for (int w : sizes) {
        const auto it = s.fast.find(w);
        out << " " << (it != s.fast.end() ? Milliseconds(it->second) : "") << " |";
      }
      std::string exponent = "absent: fewer than two sizes";
      if (s.fast.size() >= 2) {
        double mx = 0.0, my = 0.0;
        for (const auto& [w, t] : s.fast) {
          mx += std::log(static_cast<double>(w));
          my += std::log(t);
        }
        mx /= static_cast<double>(s.fast.size());
        my /= static_cast<double>(s.fast.size());
        double sxy = 0.0, sxx = 0.0;
        for (const auto& [w, t] : s.fast) {
          const double dx = std::log(static_cast<double>(w)) - mx;
          sxy += dx * (std::log(t) - my);
          sxx += dx * dx;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", sxy / sxx);
        exponent = text;
      }
      out << " " << exponent << " |\n";
    }
  }

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out.str();
  file.close();
  if (!file) {
    std::cerr << "bench_table: could not write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
