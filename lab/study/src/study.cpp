/*
 * Chooses a study's queries, divides them into chunks and shards, and runs them on threads. A
 * QuerySet turns a query number into a pair; ChunkBounds groups consecutive numbers with the same
 * start, ShardChunks picks every count-th chunk, and RunStudy prepares the sightings those chunks
 * need before RunChunks starts the workers. Workers compute rows in whatever order they finish,
 * but the calling thread hands them to the sink in chunk order. The cutting depends on the set
 * alone, not on threads or shard, so the shards together cover each query once.
 */
#include "lab/study/study.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "chunk_runner.h"
#include "lab/comparison/route_lab.h"
#include "scene/scene_random.h"

QuerySet QuerySet::AllPairs(std::size_t waypoints) {
  QuerySet set;
  set.all_ = waypoints;
  return set;
}

// Needs at least two waypoints, as the goal is redrawn until it differs from the start. Pairs may
// repeat. Query numbers are positions after the sort, which brings equal starts together so that
// ChunkBounds can put them in one chunk.
QuerySet QuerySet::Sampled(std::size_t waypoints, std::uint64_t count, std::uint64_t seed) {
  SceneRandom random(seed);
  std::vector<QueryPair> pairs;
  pairs.reserve(count);
  for (std::uint64_t k = 0; k < count; ++k) {
    QueryPair p;
    p.start = static_cast<std::uint32_t>(random.Below(waypoints));
    do p.goal = static_cast<std::uint32_t>(random.Below(waypoints));
    while (p.goal == p.start);
    pairs.push_back(p);
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const QueryPair& a, const QueryPair& b) { return a.start < b.start; });
  return Listed(std::move(pairs));
}

QuerySet QuerySet::Listed(std::vector<QueryPair> pairs) {
  QuerySet set;
  set.listed_ = true;
  set.pairs_ = std::move(pairs);
  return set;
}

std::uint64_t QuerySet::Size() const {
  if (listed_) return pairs_.size();
  return all_ < 2 ? 0 : static_cast<std::uint64_t>(all_) * (all_ - 1);
}

// All pairs are numbered start by start, each start having all_ - 1 goals; goals from the start
// upwards move up one to skip the start itself. With 4 waypoints, query 7 is start 2, goal 1, and
// query 8 is start 2, goal 2 raised to 3. The query must be below Size().
QueryPair QuerySet::At(std::uint64_t query) const {
  if (listed_) return pairs_[query];
  const std::uint64_t others = all_ - 1;
  const auto start = static_cast<std::uint32_t>(query / others);
  auto goal = static_cast<std::uint32_t>(query % others);
  if (goal >= start) ++goal;
  return {start, goal};
}

// Accepts "K/N" with 1 <= K <= N and nothing else around the numbers: "2/5" is shard 2 of 5, while
// "0/5", "6/5", "2/" and "1/2/3" give nothing. N = 0 fails too, since K would exceed it.
std::optional<Shard> ParseShard(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const auto number = [](const char* first, const char* last) -> std::optional<std::uint32_t> {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || end != last || *first == '+') return std::nullopt;
    return value;
  };
  const auto k = number(text.data(), text.data() + slash);
  const auto n = number(text.data() + slash + 1, text.data() + text.size());
  if (!k || !n || *k < 1 || *k > *n) return std::nullopt;
  return Shard{*k, *n};
}

namespace {

// The first query of every chunk, and the set's size at the end.
std::vector<std::uint64_t> ChunkBounds(const QuerySet& set) {
  std::vector<std::uint64_t> bounds;
  const std::uint64_t n = set.Size();
  std::uint64_t begin = 0;
  while (begin < n) {
    bounds.push_back(begin);
    // A chunk ends where the start changes or at kChunkQueries, whichever comes first, so a start
    // with many goals spans several chunks. An empty set skips the loop and leaves the single
    // bound 0.
    const std::uint32_t start = set.At(begin).start;
    std::uint64_t end = begin + 1;
    while (end < n && end - begin < kChunkQueries && set.At(end).start == start) ++end;
    begin = end;
  }
  bounds.push_back(n);
  return bounds;
}

StudyRow::Route RouteRow(const EditorRoute& r) {
  StudyRow::Route row;
  row.found = r.found;
  row.length = r.length;
  row.steps = static_cast<std::uint32_t>(r.steps.size());
  row.crossings = static_cast<std::uint32_t>(r.crossesObstacle.size());
  row.reversed = static_cast<std::uint32_t>(r.reversedJump.size());
  return row;
}

}  // namespace

StudyRow MakeStudyRow(std::uint64_t query, const LabScene& scene, const RouteComparison& c) {
  StudyRow row;
  row.query = query;
  const Waypoint& s = *scene.At(c.start);
  const Waypoint& g = *scene.At(c.goal);
  // The file ids: a fresh graph's ids are record indices, and the records keep the file ids.
  row.start = scene.FileId(c.start);
  row.goal = scene.FileId(c.goal);
  row.straight = Distance(s.position, g.position);
  row.greedy = RouteRow(c.editor.greedy);
  row.shortened = RouteRow(c.editor.shortened);
  row.graph.found = c.graph.found;
  row.graph.length = c.graph.length;
  row.graph.steps = static_cast<std::uint32_t>(c.graph.steps.size());
  row.graph.crossings = static_cast<std::uint32_t>(c.graphCrossesObstacle.size());
  row.geometricFound = c.geometric.found;
  row.geometricLength = c.geometric.length;
  row.geometricPoints = static_cast<std::uint32_t>(c.geometric.points.size());
  row.geometricReason = c.geometric.reason;
  // The order is a contract with the column table, which reads indices 0 to 3 as greedy,
  // shortened, placement and total.
  for (std::size_t i = 0; i < c.ratios.size(); ++i) row.ratios[i] = c.ratios[i].value;
  row.visited = c.editor.visited;
  row.taken = c.editor.taken;
  row.backups = c.editor.backups;
  row.timeUs = c.editor.microseconds;
  return row;
}

// Uses the same bounds and chunks as RunStudy, so it tells beforehand the total that run will
// report.
std::uint64_t ShardQueries(const QuerySet& set, const Shard& shard) {
  const std::vector<std::uint64_t> bounds = ChunkBounds(set);
  std::uint64_t total = 0;
  for (std::size_t c : ShardChunks(bounds, shard)) total += bounds[c + 1] - bounds[c];
  return total;
}

bool RunStudy(const LabScene& scene, const QuerySet& set, const StudyRun& run, StudySink& sink) {
  const std::vector<std::uint64_t> bounds = ChunkBounds(set);
  const std::vector<std::size_t> chunks = ShardChunks(bounds, run.shard);
  const int threads = std::clamp(run.threads, 1, 256);

  // Only the waypoints the shard's queries name need their sightings.
  RouteLab lab(scene, threads);
  std::vector<bool> needed(scene.Size(), false);
  for (std::size_t c : chunks) {
    for (std::uint64_t q = bounds[c]; q < bounds[c + 1]; ++q) {
      const QueryPair p = set.At(q);
      needed[p.start] = needed[p.goal] = true;
    }
  }
  // Has to be done before the workers start, as they all share this one lab.
  lab.PrepareSightings(needed, threads);

  return RunChunks(bounds, chunks, threads, run.progress, [&]() -> ChunkRows {
    // A std::function must be copyable, so the worker is held by a shared_ptr; copies of the
    // function then use the same worker.
    auto worker = std::make_shared<QueryWorker>(lab);
    return [&set, &scene, worker](std::uint64_t begin, std::uint64_t end) {
      std::vector<StudyRow> rows;
      rows.reserve(end - begin);
      for (std::uint64_t q = begin; q < end; ++q) {
        const QueryPair p = set.At(q);
        rows.push_back(MakeStudyRow(q, scene, worker->Compare(p.start, p.goal)));
      }
      return rows;
    };
  }, sink);
}

// The last bound is the end of the set and not a chunk, hence c + 1. Shard 2 of 3 over 8 chunks
// takes chunks 1, 4 and 7. A shard numbered above the number of chunks gets none, and index must
// be at least 1 for the subtraction.
std::vector<std::size_t> ShardChunks(const std::vector<std::uint64_t>& bounds, const Shard& shard) {
  std::vector<std::size_t> chunks;
  for (std::size_t c = shard.index - 1; c + 1 < bounds.size(); c += shard.count) chunks.push_back(c);
  return chunks;
}

bool RunChunks(const std::vector<std::uint64_t>& bounds, const std::vector<std::size_t>& chunks,
               int threads, const std::function<void(std::uint64_t, std::uint64_t)>& progress,
               const std::function<ChunkRows()>& makeWorker, StudySink& sink) {
  std::uint64_t total = 0;
  for (std::size_t c : chunks) total += bounds[c + 1] - bounds[c];
  threads = std::clamp(threads, 1, 256);
  // Workers take chunks in order; the calling thread writes them in order. At most `window`
  // chunks are done or in work and not yet written, which bounds the memory.
  const std::size_t window = static_cast<std::size_t>(threads) * 2;
  // Guards nextChunk, written, stop, done and ready. One condition variable serves both sides, so
  // every change is followed by notify_all and each waiter checks its own condition.
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t nextChunk = 0;  // to hand out
  std::size_t written = 0;    // chunks written
  bool stop = false;
  std::vector<std::vector<StudyRow>> done(window);
  std::vector<bool> ready(window, false);

  const auto work = [&](ChunkRows rowsOf) {
    for (;;) {
      std::size_t k;
      {
        std::unique_lock lock(mutex);
        // The window also keeps slots apart: with 4 threads it is 8, and chunk 8 is handed out
        // only after chunk 0, which used the same slot, has been written.
        changed.wait(lock, [&] { return stop || nextChunk >= chunks.size() ||
                                        nextChunk < written + window; });
        if (stop || nextChunk >= chunks.size()) return;
        k = nextChunk++;
      }
      const std::size_t c = chunks[k];
      // Computed without the lock, so that workers run side by side.
      std::vector<StudyRow> rows = rowsOf(bounds[c], bounds[c + 1]);
      {
        std::lock_guard lock(mutex);
        done[k % window] = std::move(rows);
        ready[k % window] = true;
      }
      changed.notify_all();
    }
  };

  std::vector<std::thread> pool;
  // makeWorker is called inside the new thread, so costly workers are built in parallel.
  for (int t = 0; t < threads; ++t) pool.emplace_back([&] { work(makeWorker()); });
  bool ok = true;
  std::uint64_t queriesDone = 0;
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    std::vector<StudyRow> rows;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return ready[k % window]; });
      // Moved out under the lock and written without it, so a slow sink does not keep workers from
      // storing their rows.
      rows = std::move(done[k % window]);
      ready[k % window] = false;
    }
    if (!sink.Write(rows)) {
      ok = false;
      std::lock_guard lock(mutex);
      // Workers see this when they next ask for a chunk; one in the middle of a chunk finishes it,
      // and its rows are dropped.
      stop = true;
    }
    {
      std::lock_guard lock(mutex);
      written = k + 1;
    }
    changed.notify_all();
    if (!ok) break;
    queriesDone += rows.size();
    if (progress) progress(queriesDone, total);
  }
  // Needed on both ways out: the threads use this function's local variables by reference.
  for (std::thread& t : pool) t.join();
  return ok;
}
