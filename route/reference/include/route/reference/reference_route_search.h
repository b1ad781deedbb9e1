#pragma once

#include "route/route_search.h"

// The route search and the route shortening written step by step on a RouteSearch's public
// fields, with no shortcut: every link of the current waypoint is looked up in the visited set,
// kept as an ordered map during the search and handed to the search's own set at its end (in
// the order the keys were first looked up), and the shortening scans every later step's links
// in full. They are the baseline of the
// benchmarks and the oracle of the equivalence tests; keep them plain.
bool ReferenceFindRoute(RouteSearch& search);
void ReferenceShortenRoute(RouteSearch& search);
