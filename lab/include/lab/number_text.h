#pragma once
// Numbers as the tool prints them and the pictures write them: the shortest text that reads back
// as the same value.

#include <cstdint>
#include <string>

// "100", "0.1", "-0", "1e+39", "nan", "inf".
std::string NumberText(double value);
std::string NumberText(float value);
// The double that prints as the float's shortest text (0.1f gives 0.1, not 0.10000000149...),
// for JSON written with doubles.
double ShortestDouble(float value);

// "1 waypoint", "2 waypoints", "0 waypoints": a count with its noun.
std::string Counted(std::uint64_t count, const std::string& noun);
// The same with a plural of its own: "1 query", "2 queries".
std::string Counted(std::uint64_t count, const std::string& noun, const std::string& plural);
