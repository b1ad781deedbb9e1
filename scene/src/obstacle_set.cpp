/*
 * Pairs successive points into segments, with the last obstacle's x2 as the only state: (3, 4)
 * then (8, 9) gives one obstacle.
 */
#include "scene/obstacle_set.h"

namespace {

HPEN CreateObstaclePen() {
  const LOGPEN description{PS_SOLID, POINT{1, 1}, RGB(0, 255, 0)};
  return CreatePenIndirect(&description);
}

}  // namespace

ObstacleSet::ObstacleSet() : pen(CreateObstaclePen()) {}

ObstacleSet::~ObstacleSet() { DeleteObject(pen); }

void ObstacleSet::PlaceSegmentPoint(float x, float y) {
  if (!items.empty() && items.back()->IsOpen()) {
    items.back()->x2 = x;
    items.back()->y2 = y;
    return;
  }
  Obstacle* obstacle = Create();
  obstacle->x1 = x;
  obstacle->y1 = y;
  obstacle->x2 = -1.0f;
  obstacle->y2 = -1.0f;
}

void ObstacleSet::RemoveLast() {
  if (items.empty()) return;
  // nextId stays as it is, so the removed id is not reused.
  items.pop_back();
}
