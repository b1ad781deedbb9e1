#pragma once
// The threads a paint may use: its work split into parts, the first on the calling thread and
// each other on a thread of its own, all finished before the paint goes on.

#include <functional>

// How many threads the machine gives a paint: its cores (at least one), or one in a build
// without threads (the web edition).
int PaintThreads();

// Calls part(0) .. part(parts - 1), the first on the calling thread, the others on threads of
// their own (or on the calling thread, in order, when no thread can be had or the build has
// none); returns once every part has finished. What a part throws is thrown again then.
void RunInParts(int parts, const std::function<void(int part)>& part);
