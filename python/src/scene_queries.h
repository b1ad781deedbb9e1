#pragma once
// One query on a scene, as a dict with the keys and values of the tool's JSON for it: route,
// compare and trace. Waypoints are file ids; a number that is not finite is None (null there).

#include <cstdint>

#include <pybind11/pybind11.h>

#include "python_scene.h"

namespace py = pybind11;

// The editor's search between two waypoints (and its shortening when asked), as route --json.
py::dict RouteDict(const SceneSnapshot& snapshot, std::int32_t from, std::int32_t to, bool shorten);

// The four routes, their ratios and the reasons for any below 1, as compare --json.
py::dict CompareDict(const SceneSnapshot& snapshot, std::int32_t from, std::int32_t to);

// Every event of the search and the shortening's jumps, as trace --json.
py::dict TraceDict(const SceneSnapshot& snapshot, std::int32_t from, std::int32_t to);
