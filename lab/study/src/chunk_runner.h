#pragma once
// The machinery every study shares: chunks of consecutive queries handed to worker threads in
// order, their rows written to the sink in order by the calling thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "lab/study/study.h"

// The rows of queries [begin, end), by one worker on its own thread.
using ChunkRows = std::function<std::vector<StudyRow>(std::uint64_t begin, std::uint64_t end)>;

// The chunks of the shard: the chunk whose number, from 0, leaves index - 1 divided by count.
// bounds holds each chunk's first query and, last, the number of queries.
std::vector<std::size_t> ShardChunks(const std::vector<std::uint64_t>& bounds, const Shard& shard);

// Runs the chunks on `threads` workers, each made by makeWorker on its
// own thread (so makeWorker must be safe to call on several at once); false
// when the sink stopped it. progress, when set, gets the queries written and the chunks' total.
bool RunChunks(const std::vector<std::uint64_t>& bounds, const std::vector<std::size_t>& chunks,
               int threads, const std::function<void(std::uint64_t, std::uint64_t)>& progress,
               const std::function<ChunkRows()>& makeWorker, StudySink& sink);
