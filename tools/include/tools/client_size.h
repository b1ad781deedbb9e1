#pragma once
// The client areas the tool's editors run in and its clicks fall in.

#include "platform/types.h"
#include "scene/generator/clicked_scene.h"

// When none is given.
inline constexpr LONG kDefaultClientWidth = 800;
inline constexpr LONG kDefaultClientHeight = 600;
// The largest either way.
inline constexpr LONG kMaxClientSide = kMaxClickedSceneSide;
