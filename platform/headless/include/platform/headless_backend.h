#pragma once
// A back end with no display, for tests and tools: a fixed screen, input from a script, and
// every window's pixels readable afterwards.
//
// How a test scripts a run:
//
//   HeadlessScript script;
//   script.Press('P')                               // key down, then key up
//       .KeyDown('O', 2)                            // key down and two automatic repeats
//       .KeyUp('O')
//       .Click(MouseButton::left, 100, 200)         // press and release at client (100, 200)
//       .Click(MouseButton::left, ScriptPoint::Frame(10, 8))  // on the menu bar
//       .Run([&] { /* look at the state between two events */ });
//   HeadlessBackend backend(std::move(script));
//   backend.Start();                                // resets the layer, then runs on this
//   char commandLine[] = "";
//   int result = WinMain(ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
//   const Surface& pixels = backend.ClientPixels(0);  // the main window, as last shown
//   backend.Stop();
//
// Timing: both GetMessageA and PeekMessageA pump the back end, and it hands over the next
// scripted step only when the layer's queue is empty and no paint is pending, so the program
// has handled everything the step before caused. An event with a position moves the live
// cursor there (GetCursorPos) at that moment. A step marked Together() is handed over with the
// step before it, without waiting (for example a cursor move right after a click, before the
// click is handled).
//
// When the script has run out, each further hand-over is a close request to the topmost
// window (a running dialog first, then the main window), so WinMain returns; should the
// program ignore those, the back end gives up after a few and posts the quit message (code 1)
// with a note on standard error.
//
// Positions: ScriptPoint::Client (the default) is in the client area of surface index 0 (the
// first window made in the run, usually the main window); Frame is in that window's whole
// surface, the menu bar included (the bar is the top kMenuBarHeight rows); Screen is absolute;
// InClient names another surface by index (a dialog made second is index 1). Surfaces are
// numbered in the order windows are made, destroyed ones included. The screen is 1280 x 1024
// unless the options say otherwise.
//
// Several runs may follow one another in one process: Start resets the layer (every window,
// class, message, resource and key state of the run before is dropped), Stop resets it again.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/surface.h"

struct ScriptPoint {
  enum class Space { client, frame, screen };
  Space space = Space::client;
  std::size_t surface = 0;
  LONG x = 0;
  LONG y = 0;

  static ScriptPoint Client(LONG x, LONG y) { return {Space::client, 0, x, y}; }
  static ScriptPoint InClient(std::size_t surface, LONG x, LONG y) {
    return {Space::client, surface, x, y};
  }
  static ScriptPoint Frame(LONG x, LONG y) { return {Space::frame, 0, x, y}; }
  static ScriptPoint Screen(LONG x, LONG y) { return {Space::screen, 0, x, y}; }
};

class HeadlessScript {
 public:
  enum class Kind { keyDown, keyUp, move, buttonDown, buttonUp, close, resize, run };
  struct Step {
    Kind kind = Kind::run;
    int key = 0;
    bool repeat = false;
    bool rightHand = false;
    MouseButton button = MouseButton::left;
    ScriptPoint point;
    LONG width = 0;
    LONG height = 0;
    std::function<void()> run;
    bool together = false;  // handed over with the step before, without waiting
  };

  // A key press, followed by repeats automatic repeats (each a step of its own).
  HeadlessScript& KeyDown(int key, int repeats = 0);
  HeadlessScript& KeyUp(int key);
  HeadlessScript& Press(int key);  // KeyDown then KeyUp
  // The right-hand Shift, Control or Alt key (VK_SHIFT, VK_CONTROL or VK_MENU); the plain calls
  // above press the left-hand one.
  HeadlessScript& RightHandKeyDown(int key);
  HeadlessScript& RightHandKeyUp(int key);
  HeadlessScript& MoveTo(ScriptPoint point);
  HeadlessScript& MoveTo(LONG x, LONG y) { return MoveTo(ScriptPoint::Client(x, y)); }
  HeadlessScript& ButtonDown(MouseButton button, ScriptPoint point);
  HeadlessScript& ButtonUp(MouseButton button, ScriptPoint point);
  // ButtonDown then ButtonUp at point.
  HeadlessScript& Click(MouseButton button, ScriptPoint point);
  HeadlessScript& Click(MouseButton button, LONG x, LONG y) {
    return Click(button, ScriptPoint::Client(x, y));
  }
  // A close request to the topmost window.
  HeadlessScript& Close();
  // The user resizes surface index 0 so that its client area is width x height.
  HeadlessScript& ResizeClient(LONG width, LONG height);
  // Calls step at its turn (the layer is idle then).
  HeadlessScript& Run(std::function<void()> step);
  // Marks the step added last to be handed over with the one before it.
  HeadlessScript& Together();

  const std::vector<Step>& Steps() const { return steps; }

 private:
  Step& Add(Kind kind);
  HeadlessScript& Key(Kind kind, int key, bool rightHand);
  HeadlessScript& Button(Kind kind, MouseButton button, ScriptPoint point);

  std::vector<Step> steps;
};

struct HeadlessOptions {
  LONG screenWidth = 1280;
  LONG screenHeight = 1024;
  bool refuseSurfaces = false;  // every CreateSurface fails, as with a broken display
  int closeRequestsAtEnd = 8;   // close requests after the script before giving up
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(HeadlessScript script, HeadlessOptions options = {});
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // Resets the layer and makes this its back end; Stop resets it and leaves it with none.
  void Start();
  void Stop();

  // Surfaces in the order they were made, destroyed ones included.
  std::size_t SurfaceCount() const { return surfaces.size(); }
  HWND WindowAt(std::size_t index) const;  // null once destroyed
  bool Alive(std::size_t index) const { return surfaces.at(index).alive; }
  bool Visible(std::size_t index) const { return surfaces.at(index).visible; }
  const std::string& Title(std::size_t index) const { return surfaces.at(index).title; }
  bool HasIcon(std::size_t index) const { return surfaces.at(index).hasIcon; }
  POINT Origin(std::size_t index) const;  // the surface's top-left corner on the screen
  LONG ClientTop(std::size_t index) const { return surfaces.at(index).clientTop; }
  // The pixels last presented: the whole surface, or its client area alone.
  const Surface& FramePixels(std::size_t index) const { return surfaces.at(index).shown; }
  Surface ClientPixels(std::size_t index) const;
  // How many times the surface was presented.
  int PresentCount(std::size_t index) const { return surfaces.at(index).presents; }
  // How many script steps are handed over so far.
  std::size_t StepsHandedOver() const { return next; }

  RECT ScreenArea() override;
  bool CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) override;
  void ShowSurface(SurfaceId id, bool visible) override;
  void MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) override;
  void DestroySurface(SurfaceId id) override;
  void Pump(EventSink& sink, bool idle) override;
  void Wait(int timeoutMs) override;
  void Present(SurfaceId id, const Surface& pixels, const std::vector<RECT>& damage) override;
  POINT CursorPosition() override { return cursor; }
  POINT ClientOrigin(SurfaceId id) override;

 private:
  struct ScreenSurface {
    SurfaceId id = 0;
    std::string title;
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    LONG clientTop = 0;
    bool visible = false;
    bool alive = true;
    bool hasIcon = false;
    Surface shown;
    int presents = 0;
  };

  ScreenSurface* Find(SurfaceId id);
  bool Resolve(const ScriptPoint& point, POINT* screen) const;
  // The topmost live visible surface under a screen point.
  ScreenSurface* SurfaceAt(POINT screen);
  void Hand(EventSink& sink, const HeadlessScript::Step& step);
  void EndOfScript(EventSink& sink);

  HeadlessScript script;
  HeadlessOptions options;
  std::vector<ScreenSurface> surfaces;
  std::size_t next = 0;
  int closeRequests = 0;
  POINT cursor{0, 0};
  bool started = false;
};
