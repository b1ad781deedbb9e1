#pragma once
// The strip of white rows below the client area where a picture writes its caption and legend,
// a line of text at a time.

#include "platform/surface.h"
#include "platform/types.h"

// One line of text in a strip, and the strip's margin.
inline constexpr LONG kStripLine = 20;
inline constexpr LONG kStripMargin = 4;

// The picture with `rows` white rows added below it.
Surface WithStrip(const Surface& picture, LONG rows);
