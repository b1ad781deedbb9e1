#pragma once

#include "platform/types.h"

// Milliseconds from a steady clock, 32 bits, wrapping.
DWORD timeGetTime();
