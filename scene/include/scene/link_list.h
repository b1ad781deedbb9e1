#pragma once

#include "scene/link.h"
#include "scene/numbered_list.h"

// A waypoint's outgoing links; ids are numbered per list.
class LinkList final : public NumberedList<Link> {};
