#pragma once
// A study of scenario queries on an imported map: each query clicked into a scene of the
// thread's own and put back (see ScenarioScene), with the four routes of the picked waypoints
// and the scenario's own columns.

#include <cstdint>
#include <vector>

#include "files/obstacle_record.h"
#include "files/waypoint_record.h"
#include "lab/comparison/route_comparison.h"
#include "lab/grid/scenario_scene.h"
#include "lab/lab_scene.h"
#include "lab/study/study.h"

// Adds the scenario's columns to a row: its bucket and published optimum, and the bounds.
void AddScenarioColumns(StudyRow& row, const ScenarioQuery& query, const RouteComparison& c,
                        const LabScene& scene);

// Every query of the shard, in order, into the sink; false when the sink stopped it. Each
// thread runs its queries on a scene of its own.
bool RunScenarioStudy(const std::vector<WaypointRecord>& waypoints,
                      const std::vector<ObstacleRecord>& obstacles,
                      const std::vector<ScenarioQuery>& queries, const StudyRun& run,
                      StudySink& sink);

// Scenario queries are cut into chunks of at most this many consecutive ones.
inline constexpr std::uint64_t kScenarioChunkQueries = 16;

// How many of that many scenario queries the shard holds.
std::uint64_t ScenarioShardQueries(std::uint64_t queries, const Shard& shard);
