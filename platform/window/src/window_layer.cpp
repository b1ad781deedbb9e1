// The layer as a whole: its state, the back end it runs on, and its reset between runs.

#include "window_layer.h"

#include <cstdint>

#include "platform/drawing.h"
#include "platform/entry_point.h"
#include "resource_store.h"
#include "window_class.h"

Layer& TheLayer() {
  static Layer* const layer = new Layer;
  return *layer;
}

void ResetWindowSystem() {
  Layer& l = TheLayer();
  if (l.backend != nullptr)
    for (const auto& [id, w] : l.windows) l.backend->DestroySurface(id);
  l.windows.clear();
  l.destroyed.clear();
  for (HDC dc : l.openPaints) DeleteDC(dc);
  l.openPaints.clear();
  ResetWindowClasses();
  l.queue.clear();
  l.quitPending = false;
  l.quitCode = 0;
  l.keys.Clear();
  l.input.Clear();
  l.modalDialogs.clear();
  l.menuButtons = 0;
  l.takenText.reset();
  l.creationAsked = false;
  l.creationSucceeded = false;
  ResetResources();
}

void InstallBackend(Backend* backend) {
  ResetWindowSystem();
  TheLayer().backend = backend;
}

Backend* InstalledBackend() { return TheLayer().backend; }

HINSTANCE ProgramInstance() {
  // Any fixed token serves: resources are registered under and looked up by it.
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
}
