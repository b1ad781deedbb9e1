#pragma once
// The scene as the painter draws it, as a list of what it draws instead of pixels, from the
// painter's own pieces: the white ground, each waypoint's black square and each stroke of its
// links (a pair of waypoints that link to each other is one stroke, as the painter draws it),
// then the route in blue with its step numbers, the obstacles in their pen's colour and the
// texts, in the painter's order. Drawn in order, the items give the painter's picture, every
// line to within a pixel. Vector files of the scene are written from it.

#include "editor/scene_view.h"
#include "platform/vector_drawing.h"

// With route given, the route's lines and step numbers go there instead, and the list is the
// same view without its route (for pictures that draw over the scene and put the route on top).
VectorDrawing ListSceneDrawing(const SceneView& scene, int width, int height,
                               VectorDrawing* route = nullptr);
