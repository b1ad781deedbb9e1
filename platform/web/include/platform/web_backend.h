#pragma once
// The back end for a web browser: each surface is a canvas on the page's stage (the element the
// page gives the program as its screen, its top-left corner the screen's origin). Input comes
// from the canvases, pixels go to them as they are; the nested loops sleep in Wait, which
// yields to the browser (Emscripten's Asyncify) until an event arrives. Emscripten's headers are
// seen by web_backend.cpp alone; the canvases and their events are handled by the back end's
// JavaScript part (web_backend.js), which this class calls.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/types.h"

#include "platform/backend.h"

class WebBackend final : public Backend {
 public:
  WebBackend() = default;
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Takes the stage: its input starts to count. Stop gives it back, every canvas removed.
  void Start();
  void Stop();

  RECT ScreenArea() override;
  bool CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) override;
  void ShowSurface(SurfaceId id, bool visible) override;
  void MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) override;
  void DestroySurface(SurfaceId id) override;
  void Pump(EventSink& sink, bool idle) override;
  void Wait(int timeoutMs) override;
  void Present(SurfaceId id, const Surface& pixels, const std::vector<RECT>& damage) override;
  POINT CursorPosition() override;
  POINT ClientOrigin(SurfaceId id) override;

 private:
  // Copies the part of the frame inside area to the surface's canvas, as it is (all of it when
  // the canvas had another size).
  void CopyFrameToCanvas(SurfaceId id, const Surface& pixels, RECT area);

  bool started_ = false;
  // Each canvas's pixels as the canvas takes them (bytes red, green, blue, alpha).
  std::map<SurfaceId, std::vector<std::uint32_t>> canvasPixels_;
};
