/*
 * Plays scripted input to the layer and records what it shows, without a display. The script calls
 * append steps to a vector; once Start has installed the back end, an idle Pump takes the next
 * step and Hand turns it into an event for the sink or calls its function. Surfaces live in one
 * list whose order gives both their index and their stacking, the newest on top. Destroyed
 * surfaces stay in the list, marked dead, so indices hold and their last pixels remain readable.
 * After the last step, EndOfScript asks windows to close and finally delivers quit.
 */
#include "platform/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <utility>


// ---- The script ----

HeadlessScript::Step& HeadlessScript::Add(Kind kind) {
  // The reference is good only until the next Add, which may reallocate the vector.
  steps.emplace_back();
  steps.back().kind = kind;
  return steps.back();
}

HeadlessScript& HeadlessScript::Key(Kind kind, int key, bool rightHand) {
  Step& step = Add(kind);
  step.key = key;
  step.rightHand = rightHand;
  return *this;
}

HeadlessScript& HeadlessScript::Button(Kind kind, MouseButton button, ScriptPoint point) {
  Step& step = Add(kind);
  step.button = button;
  step.point = point;
  return *this;
}

// With repeats 2 this adds three steps, the first with repeat false and the others true. A
// negative count adds none.
HeadlessScript& HeadlessScript::KeyDown(int key, int repeats) {
  for (int i = 0; i <= repeats; ++i) {
    Key(Kind::keyDown, key, false);
    steps.back().repeat = i > 0;
  }
  return *this;
}

HeadlessScript& HeadlessScript::KeyUp(int key) { return Key(Kind::keyUp, key, false); }

HeadlessScript& HeadlessScript::Press(int key) { return KeyDown(key).KeyUp(key); }

HeadlessScript& HeadlessScript::RightHandKeyDown(int key) { return Key(Kind::keyDown, key, true); }

HeadlessScript& HeadlessScript::RightHandKeyUp(int key) { return Key(Kind::keyUp, key, true); }

HeadlessScript& HeadlessScript::MoveTo(ScriptPoint point) {
  Add(Kind::move).point = point;
  return *this;
}

HeadlessScript& HeadlessScript::ButtonDown(MouseButton button, ScriptPoint point) {
  return Button(Kind::buttonDown, button, point);
}

HeadlessScript& HeadlessScript::ButtonUp(MouseButton button, ScriptPoint point) {
  return Button(Kind::buttonUp, button, point);
}

// Two separate steps, so the press is handled before the release is handed over.
HeadlessScript& HeadlessScript::Click(MouseButton button, ScriptPoint point) {
  return ButtonDown(button, point).ButtonUp(button, point);
}

HeadlessScript& HeadlessScript::Close() {
  Add(Kind::close);
  return *this;
}

HeadlessScript& HeadlessScript::ResizeClient(LONG width, LONG height) {
  Step& resize = Add(Kind::resize);
  resize.width = width;
  resize.height = height;
  return *this;
}

HeadlessScript& HeadlessScript::Run(std::function<void()> step) {
  Add(Kind::run).run = std::move(step);
  return *this;
}

// Affects one step only: after Click it joins the release to the press, not the click to what came
// before. On an empty script it does nothing.
HeadlessScript& HeadlessScript::Together() {
  if (!steps.empty()) steps.back().together = true;
  return *this;
}

// ---- The back end ----

HeadlessBackend::HeadlessBackend(HeadlessScript s, HeadlessOptions o)
    : script(std::move(s)), options(o) {}

// Keeps the layer from holding a pointer to a destroyed back end.
HeadlessBackend::~HeadlessBackend() { Stop(); }

// The script position and the surface list are not rewound, so replaying a script takes a new back
// end.
void HeadlessBackend::Start() {
  InstallBackend(this);
  started = true;
}

// A repeated call does nothing, and a different back end installed since Start is left in place.
void HeadlessBackend::Stop() {
  if (!started) return;
  started = false;
  if (InstalledBackend() == this) InstallBackend(nullptr);
}

HWND HeadlessBackend::WindowAt(std::size_t index) const {
  const ScreenSurface& s = surfaces.at(index);
  return s.alive ? WindowOfSurface(s.id) : nullptr;
}

POINT HeadlessBackend::Origin(std::size_t index) const {
  const ScreenSurface& s = surfaces.at(index);
  return {s.x, s.y};
}

// Uses the size last presented, which can differ from the surface's current size just after a
// resize. The height is held at 0 or more in case the picture is shorter than clientTop.
Surface HeadlessBackend::ClientPixels(std::size_t index) const {
  const ScreenSurface& s = surfaces.at(index);
  Surface client;
  LONG height = std::max<LONG>(s.shown.height - s.clientTop, 0);
  client.Resize(s.shown.width, height, 0);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < s.shown.width; ++x)
      client.pixels[static_cast<std::size_t>(y) * client.width + x] = s.shown.At(x, y + s.clientTop);
  return client;
}

RECT HeadlessBackend::ScreenArea() { return {0, 0, options.screenWidth, options.screenHeight}; }

// error must not be null when surfaces are refused. A new surface stays invisible until
// ShowSurface, so it gets no mouse or close events before then.
bool HeadlessBackend::CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) {
  if (options.refuseSurfaces) {
    *error = "the headless screen refuses new surfaces";
    return false;
  }
  ScreenSurface s;
  s.id = id;
  s.title = wanted.title;
  s.x = wanted.x;
  s.y = wanted.y;
  s.width = wanted.width;
  s.height = wanted.height;
  s.clientTop = wanted.clientTop;
  s.hasIcon = wanted.icon != nullptr;
  surfaces.push_back(std::move(s));
  return true;
}

// Finds live surfaces only, so show, move, destroy and present requests for a dead or unknown id
// are ignored. The pointer must not be kept across CreateSurface, which may reallocate the list.
HeadlessBackend::ScreenSurface* HeadlessBackend::Find(SurfaceId id) {
  for (ScreenSurface& s : surfaces)
    if (s.id == id && s.alive) return &s;
  return nullptr;
}

void HeadlessBackend::ShowSurface(SurfaceId id, bool visible) {
  if (ScreenSurface* s = Find(id)) s->visible = visible;
}

void HeadlessBackend::MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) {
  if (ScreenSurface* s = Find(id)) {
    s->x = x;
    s->y = y;
    s->width = width;
    s->height = height;
  }
}

void HeadlessBackend::DestroySurface(SurfaceId id) {
  if (ScreenSurface* s = Find(id)) {
    s->alive = false;
    s->visible = false;
  }
}

void HeadlessBackend::Present(SurfaceId id, const Surface& pixels,
                              const std::vector<RECT>& damage) {
  ScreenSurface* s = Find(id);
  if (s == nullptr) return;
  ++s->presents;
  // With nothing shown yet, or a picture of another size, there is nothing to patch, so the whole
  // picture is taken and damage is ignored.
  if (s->presents == 1 || s->shown.width != pixels.width || s->shown.height != pixels.height) {
    s->shown = pixels;
    return;
  }
  // What the frame shows apart from the damage is what was shown before.
  for (const RECT& r : damage) {
    // Rectangles are not clipped and must lie within the picture. In a picture 100 wide, row 2 of
    // a rectangle from 10 to 20 copies pixels 210 to 219. A change outside the damage does not
    // reach shown, so a test can notice it.
    for (LONG y = r.top; y < r.bottom; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width);
      std::copy(pixels.pixels.begin() + static_cast<std::ptrdiff_t>(row + r.left),
                pixels.pixels.begin() + static_cast<std::ptrdiff_t>(row + r.right),
                s->shown.pixels.begin() + static_cast<std::ptrdiff_t>(row + r.left));
    }
  }
}

// Unlike Find, this also answers for a destroyed surface, with its last position; an unknown id
// gives 0, 0.
POINT HeadlessBackend::ClientOrigin(SurfaceId id) {
  for (const ScreenSurface& s : surfaces)
    if (s.id == id) return {s.x, s.y + s.clientTop};
  return {0, 0};
}

// For a surface at (100, 50) with clientTop 24, client point (10, 8) becomes (110, 82) and frame
// point (10, 8) becomes (110, 58). It fails when the surface has not been made yet; a destroyed
// one still resolves.
bool HeadlessBackend::Resolve(const ScriptPoint& p, POINT* screen) const {
  if (p.space == ScriptPoint::Space::screen) {
    *screen = {p.x, p.y};
    return true;
  }
  if (p.surface >= surfaces.size()) return false;
  const ScreenSurface& s = surfaces[p.surface];
  LONG top = p.space == ScriptPoint::Space::client ? s.clientTop : 0;
  *screen = {s.x + p.x, s.y + top + p.y};
  return true;
}

// Searches from the newest surface back. Right and bottom edges are outside, so adjoining surfaces
// never both claim a point.
HeadlessBackend::ScreenSurface* HeadlessBackend::SurfaceAt(POINT p) {
  for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
    ScreenSurface& s = *it;
    if (s.alive && s.visible && p.x >= s.x && p.x < s.x + s.width && p.y >= s.y &&
        p.y < s.y + s.height)
      return &s;
  }
  return nullptr;
}

void HeadlessBackend::Hand(EventSink& sink, const HeadlessScript::Step& step) {
  using Kind = HeadlessScript::Kind;
  BackendEvent e;
  switch (step.kind) {
    case Kind::keyDown:
    case Kind::keyUp:
      e.kind = step.kind == Kind::keyDown ? BackendEvent::Kind::keyDown : BackendEvent::Kind::keyUp;
      e.key = step.key;
      e.repeat = step.repeat;
      e.rightHand = step.rightHand;
      sink.Deliver(e);
      return;
    case Kind::move:
    case Kind::buttonDown:
    case Kind::buttonUp: {
      POINT screen;
      // The step is dropped with a note and the run goes on; the cursor stays where it was.
      if (!Resolve(step.point, &screen)) {
        std::fprintf(stderr, "headless script: no surface %zu for a mouse event\n",
                     step.point.surface);
        return;
      }
      // Set before delivery so that a handler asking for the cursor sees the event's position. It
      // moves even when no surface lies there and no event is sent.
      cursor = screen;
      ScreenSurface* s = SurfaceAt(screen);
      if (s == nullptr) return;
      e.kind = step.kind == Kind::move         ? BackendEvent::Kind::mouseMove
               : step.kind == Kind::buttonDown ? BackendEvent::Kind::buttonDown
                                               : BackendEvent::Kind::buttonUp;
      e.surface = s->id;
      e.button = step.button;
      // Relative to the surface that was hit, which may be another one lying over the surface the
      // script named. The origin is its whole top-left corner, so with clientTop 24 client row 8
      // arrives as 32.
      e.position = {screen.x - s->x, screen.y - s->y};
      sink.Deliver(e);
      return;
    }
    case Kind::close:
      for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
        if (!it->alive || !it->visible) continue;
        e.kind = BackendEvent::Kind::close;
        e.surface = it->id;
        sink.Deliver(e);
        return;
      }
      return;
    case Kind::resize: {
      // The record changes before the event goes out, so both agree. The event carries the whole
      // height: a client height of 600 with clientTop 24 gives 624.
      if (surfaces.empty() || !surfaces[0].alive) return;
      ScreenSurface& s = surfaces[0];
      s.width = step.width;
      s.height = step.height + s.clientTop;
      e.kind = BackendEvent::Kind::resize;
      e.surface = s.id;
      e.width = s.width;
      e.height = s.height;
      sink.Deliver(e);
      return;
    }
    case Kind::run:
      if (step.run) step.run();
      return;
  }
}

// One action per call. By default eight calls send a close request and the ninth delivers quit
// with code 1; once no visible surface is left, quit goes out at once with code 0. Hidden windows
// do not count, as a close step would pass them over too.
void HeadlessBackend::EndOfScript(EventSink& sink) {
  bool anyAlive = false;
  for (const ScreenSurface& s : surfaces) anyAlive = anyAlive || (s.alive && s.visible);
  if (anyAlive && closeRequests < options.closeRequestsAtEnd) {
    ++closeRequests;
    HeadlessScript::Step close;
    close.kind = HeadlessScript::Kind::close;
    Hand(sink, close);
    return;
  }
  if (anyAlive)
    std::fprintf(stderr, "headless run: the script has ended and the program did not quit\n");
  BackendEvent quit;
  quit.kind = BackendEvent::Kind::quit;
  quit.key = anyAlive ? 1 : 0;
  sink.Deliver(quit);
}

void HeadlessBackend::Pump(EventSink& sink, bool idle) {
  if (!idle) return;
  const auto& steps = script.Steps();
  if (next >= steps.size()) {
    EndOfScript(sink);
    return;
  }
  // next moves on before Hand runs, so a run step that reads StepsHandedOver finds itself counted.
  Hand(sink, steps[next++]);
  while (next < steps.size() && steps[next].together) Hand(sink, steps[next++]);
}

// Returns at once: input comes only from the script, so there is nothing to wait for.
void HeadlessBackend::Wait(int) {}
