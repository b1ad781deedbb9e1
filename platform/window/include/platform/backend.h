#pragma once
// The one interface between the window layer and a back end (a real desktop, or a scripted
// test screen). A back end only translates: events in, pixels out. Every piece of state (key
// table, message queue, windows, menus) lives in the layer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "platform/window_system.h"

// A top-level surface is named by the id of the window it shows; ids are never reused.
using SurfaceId = std::uint32_t;

struct SurfaceDescription {
  std::string title;
  LONG x = 0;  // screen position of the surface's top-left corner
  LONG y = 0;
  LONG width = 0;  // the whole surface: menu bar and client area
  LONG height = 0;
  LONG clientTop = 0;  // the client area starts this many rows below the surface's top
  bool resizable = false;
  const IconResource* icon = nullptr;  // the window icon, or none; only read during the call
};

enum class MouseButton { left, right, middle };

struct BackendEvent {
  enum class Kind {
    keyDown,      // key; repeat for an automatic repeat
    keyUp,        // key
    mouseMove,    // position
    buttonDown,   // button, position
    buttonUp,     // button, position
    close,        // the user asks to close the surface
    resize,       // width, height: the surface's new size
    expose,       // the surface's pixels must be shown again
    quit,         // the back end has nothing more to give: end the program (code in key)
    filesNotKept,  // text: the place that keeps the program's files (a browser's storage)
                   // did not keep what the program saved, and why
  };
  Kind kind = Kind::expose;
  SurfaceId surface = 0;  // 0: not tied to a surface (keys then go to the active window)
  int key = 0;            // a virtual-key code, both Control keys as VK_CONTROL and so on
  bool repeat = false;
  bool rightHand = false;  // the right one of the two Shift, Control or Alt keys
  MouseButton button = MouseButton::left;
  POINT position{};  // surface coordinates (the surface's top-left corner is 0, 0)
  LONG width = 0;
  LONG height = 0;
  std::string text;
};

class EventSink {
 public:
  virtual void Deliver(const BackendEvent& event) = 0;

 protected:
  ~EventSink() = default;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The part of the screen windows may take, in screen coordinates.
  virtual RECT ScreenArea() = 0;
  // A hidden surface; false with the reason in error when it cannot be made.
  virtual bool CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) = 0;
  virtual void ShowSurface(SurfaceId id, bool visible) = 0;
  virtual void MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) = 0;
  virtual void DestroySurface(SurfaceId id) = 0;
  // Hands the waiting events to sink without blocking. idle tells whether the layer's queue is
  // empty with no paint pending (the headless back end hands over its next event only then).
  virtual void Pump(EventSink& sink, bool idle) = 0;
  // Blocks until an event may be waiting, at most timeoutMs milliseconds.
  virtual void Wait(int timeoutMs) = 0;
  // Shows pixels (the whole surface) on the surface. damage lists rectangles of pixels, inside
  // the frame, that together cover every pixel that differs from the frame this surface was
  // last presented with; it covers the whole frame at the first present and whenever the size
  // changed. A back end that keeps what it showed (a texture, a canvas, a copy) may copy only
  // those rectangles into it; copying the whole frame is always correct.
  virtual void Present(SurfaceId id, const Surface& pixels, const std::vector<RECT>& damage) = 0;
  // The live cursor position in screen coordinates.
  virtual POINT CursorPosition() = 0;
  // The screen position of the surface's client area's top-left corner.
  virtual POINT ClientOrigin(SurfaceId id) = 0;
};

// Makes backend (not owned; null for none) the one the layer runs on. Resets the layer first:
// every window, class, message, resource and key state of an earlier run is dropped without
// messages, so a program can run again from a clean start in the same process.
void InstallBackend(Backend* backend);
Backend* InstalledBackend();
// Drops every window, class, queued message, registered resource and key state.
void ResetWindowSystem();

// The window a surface shows (null when it is gone).
HWND WindowOfSurface(SurfaceId id);
// True when a top-level window was asked for since the last reset and none was ever made.
bool NoWindowCouldBeCreated();
