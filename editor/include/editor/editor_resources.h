#pragma once

#include "platform/resources.h"

// The editor's menu, accelerators, About box and icons.
ResourceTable EditorResources();
// Registers EditorResources() for instance.
void RegisterEditorResources(HINSTANCE instance);
