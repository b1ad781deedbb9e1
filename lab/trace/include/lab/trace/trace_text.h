#pragma once
// The events of a trace in words, as the trace's text lines and its frames' captions give them:
// waypoints by their file ids, distances as their shortest text.

#include <string>

#include "lab/lab_scene.h"
#include "lab/trace/search_trace.h"

// "look from 3 over link 2 to 7, distance 12.5", "back from 7 to 3", "goal: reached 9 from 4",
// "give-up: no route from 3 to 9".
std::string TraceEventText(const LabScene& scene, const TraceEvent& event);
