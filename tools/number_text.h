#pragma once
// Numbers as the tool prints them: the shortest text that reads back as the same value.

#include <string>

// "100", "0.1", "-0", "1e+39", "nan", "inf".
std::string NumberText(double value);
std::string NumberText(float value);
// The double that prints as the float's shortest text (0.1f gives 0.1, not 0.10000000149...),
// for JSON written with doubles.
double ShortestDouble(float value);
