#pragma once
// The back end for a real desktop, through SDL2 (whose headers only sdl_backend.cpp sees).

#include <memory>
#include <string>

#include "platform/backend.h"

class SdlBackend final : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the display; false with the reason in error when there is none.
  bool Start(std::string* error);
  // Closes every surface and the display.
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
  struct State;
  std::unique_ptr<State> state;
};
