#pragma once

#include "platform/drawing.h"
#include "scene/numbered_list.h"
#include "scene/obstacle.h"

// The scene's obstacles and the green pen they are drawn with.
class ObstacleSet final : public NumberedList<Obstacle> {
 public:
  // Solid, one pixel wide, pure green; owned by the set.
  HPEN pen;

  ObstacleSet();
  // Deletes the pen, then destroys the obstacles.
  ~ObstacleSet();
  ObstacleSet(const ObstacleSet&) = delete;
  ObstacleSet& operator=(const ObstacleSet&) = delete;

  // Completes the last obstacle when it is open; otherwise begins a new open one at (x, y).
  void PlaceSegmentPoint(float x, float y);
  // Destroys the last obstacle, open or complete; nothing when the set is empty.
  void RemoveLast();
};
