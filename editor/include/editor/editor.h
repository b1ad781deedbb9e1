#pragma once

#include "editor/editor_scene.h"
#include "editor/scene_folder.h"
#include "editor/scene_painter.h"

// One editor as its main window runs it: the scene it edits, the folder of its files, and the
// painter that keeps its picture between paints. The window is given it at creation and finds
// it through the window's user value, so several editors can run in one process, each over its
// own scene and folder.
struct Editor {
  EditorScene scene;
  SceneFolder folder;
  ScenePainter painter;
};

// The program's editor: its static scene objects, in the working folder.
Editor& ProgramEditor();
