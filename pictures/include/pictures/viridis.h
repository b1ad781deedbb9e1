#pragma once
// The viridis colour map (perceptually uniform, readable in grey and by colour-blind readers),
// as the 256 entries its authors published.

#include <cstdint>

inline constexpr int kViridisEntries = 256;

// Entry i as a pixel, 0x00RRGGBB: each published component times 255, rounded to the nearest.
std::uint32_t ViridisEntry(int i);

// The entry for t in [0, 1]: floor(256 t), the last one for t = 1 (values outside are taken as
// the nearest end).
int ViridisIndex(double t);
