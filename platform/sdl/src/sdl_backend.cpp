// Translates SDL2 events into back-end events and shows pixels through a streaming texture.
// It keeps no input state of its own.

#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// One window with the renderer and texture that draw into it. It has no destructor and is copied
// by value into the map, so the SDL handles are released only through Free.
struct SdlSurface {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  // Copied from the description when the surface is created; ClientOrigin adds it to the window's
  // y.
  LONG clientTop = 0;
};

// The virtual-key code of an SDL key, 0 for keys the program has no use for.
int VirtualKey(SDL_Keycode key) {
  // SDL's letter keycodes are lowercase ASCII while virtual keys use uppercase, so SDLK_c gives
  // 'A' + 2 = 'C'. The range tests work because letters, digits and F1 to F12 are each consecutive
  // on both sides.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  switch (key) {
    // Left and right modifiers fold into one code here; Pump keeps the side apart in rightHand.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
  }
}

// False for other buttons, such as the extra side ones, with *button left as it was; Pump then
// drops the event.
bool Button(Uint8 sdl, MouseButton* button) {
  switch (sdl) {
    case SDL_BUTTON_LEFT: *button = MouseButton::left; return true;
    case SDL_BUTTON_RIGHT: *button = MouseButton::right; return true;
    case SDL_BUTTON_MIDDLE: *button = MouseButton::middle; return true;
    default: return false;
  }
}

// Goes in reverse order of creation, since the texture belongs to the renderer and the renderer to
// the window. Null handles are skipped, so CreateSurface can pass a half-built surface.
void Free(SdlSurface& s) {
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s = SdlSurface{};
}

}  // namespace

// The two maps describe the same windows, one by surface id and one by SDL window ID.
// CreateSurface fills both, DestroySurface and Stop clear both; a change to one needs the matching
// change to the other.
struct SdlBackend::State {
  bool running = false;
  std::map<SurfaceId, SdlSurface> surfaces;
  std::map<Uint32, SurfaceId> byWindowId;

  SdlSurface* Find(SurfaceId id) {
    auto it = surfaces.find(id);
    return it == surfaces.end() ? nullptr : &it->second;
  }
  // Gives 0 for a window it does not know, for instance when an event is still queued for a window
  // already destroyed. Pump reads 0 as no surface, so 0 cannot serve as the id of a real one.
  SurfaceId Of(Uint32 windowId) const {
    auto it = byWindowId.find(windowId);
    return it == byWindowId.end() ? 0 : it->second;
  }
};

namespace {

// A variable that is set but empty counts as unset.
bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

SdlBackend::SdlBackend() : state(std::make_unique<State>()) {}

SdlBackend::~SdlBackend() { Stop(); }

bool SdlBackend::Start(std::string* error) {
  if (state->running) return true;
  // Ctrl+C in a terminal ends the program as usual; a click that focuses a window still counts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const char* driverAsked = std::getenv("SDL_VIDEODRIVER");
  const bool asked = driverAsked != nullptr && *driverAsked != '\0';
  // Tested before SDL_Init so that the message names the real cause. A driver named in
  // SDL_VIDEODRIVER lifts the test, because it may need neither variable.
  if (!asked && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) {
    *error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that show nothing; a window nobody can see is no window.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // With SDL_VIDEODRIVER=dummy the dummy driver is accepted, as it was asked for by name; reached
  // as a fallback, it is refused. SDL_Quit has to be called here because running is still false
  // and Stop would return at once.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == driverAsked)) {
    SDL_Quit();
    const char* display = std::getenv(HasEnv("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
    *error = std::string("none answers at ") + (display ? display : "the default place");
    return false;
  }
  // Pump translates key events, not text events, so SDL's text input is turned off.
  SDL_StopTextInput();
  state->running = true;
  return true;
}

void SdlBackend::Stop() {
  if (!state->running) return;
  // The windows go before SDL_Quit, while their handles are still valid.
  for (auto& [id, s] : state->surfaces) Free(s);
  state->surfaces.clear();
  state->byWindowId.clear();
  SDL_Quit();
  state->running = false;
}

RECT SdlBackend::ScreenArea() {
  SDL_Rect r;
  // Prefers the first display's area without task bars and docks, then its full area. The fixed
  // size is the answer when SDL can give neither, as before Start.
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0)
    return {0, 0, 1024, 768};
  // Right and bottom are one past the last pixel: x 1920 with width 1280 gives left 1920 and right
  // 3200.
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

bool SdlBackend::CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) {
  if (!state->running) {
    *error = "the SDL back end is not started";
    return false;
  }
  // The window starts hidden and appears only when ShowSurface asks for it.
  Uint32 flags = SDL_WINDOW_HIDDEN | (wanted.resizable ? SDL_WINDOW_RESIZABLE : 0);
  SdlSurface s;
  s.clientTop = wanted.clientTop;
  s.window = SDL_CreateWindow(wanted.title.c_str(), wanted.x, wanted.y, wanted.width, wanted.height, flags);
  if (s.window != nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  // One test covers both failures, because the renderer stays null when the window could not be
  // made. The error text is copied before Free makes further SDL calls.
  if (s.renderer == nullptr) {
    *error = SDL_GetError();
    Free(s);
    return false;
  }
  // SDL will read width x height words through a bare pointer, so an icon whose pixel count
  // differs is ignored and the window is still created.
  if (const IconResource* icon = wanted.icon; icon != nullptr && icon->width > 0 &&
                                            icon->height > 0 &&
                                            icon->pixels.size() ==
                                                static_cast<std::size_t>(icon->width) * icon->height) {
    // This surface only borrows the icon's pixels. SDL_SetWindowIcon makes its own copy, so the
    // surface can be freed straight after.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(icon->pixels.data()), icon->width, icon->height, 32,
        icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (pixels != nullptr) {
      SDL_SetWindowIcon(s.window, pixels);
      SDL_FreeSurface(pixels);
    }
  }
  // Reached only when window and renderer exist, so a failed creation leaves nothing in either
  // map.
  state->byWindowId[SDL_GetWindowID(s.window)] = id;
  state->surfaces[id] = s;
  return true;
}

void SdlBackend::ShowSurface(SurfaceId id, bool visible) {
  if (SdlSurface* s = state->Find(id)) {
    if (visible) SDL_ShowWindow(s->window);
    else SDL_HideWindow(s->window);
  }
}

void SdlBackend::MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) {
  if (SdlSurface* s = state->Find(id)) {
    SDL_SetWindowPosition(s->window, x, y);
    SDL_SetWindowSize(s->window, width, height);
  }
}

void SdlBackend::DestroySurface(SurfaceId id) {
  auto it = state->surfaces.find(id);
  if (it == state->surfaces.end()) return;
  // The focus and the window ID must both be read before Free destroys the window.
  bool hadFocus = SDL_GetKeyboardFocus() == it->second.window;
  state->byWindowId.erase(SDL_GetWindowID(it->second.window));
  Free(it->second);
  state->surfaces.erase(it);
  // With no window manager, X gives the focus to no one when its window goes (SDL focuses each
  // window it shows there); hand it to the newest window left, as a window manager would.
  if (!hadFocus) return;
  // The map is sorted by id, so walking it backwards tries the highest id first. Hidden windows
  // are passed over.
  for (auto other = state->surfaces.rbegin(); other != state->surfaces.rend(); ++other) {
    if ((SDL_GetWindowFlags(other->second.window) & SDL_WINDOW_SHOWN) == 0) continue;
    SDL_RaiseWindow(other->second.window);
    SDL_SetWindowInputFocus(other->second.window);
    break;
  }
}

// Empties SDL's queue without waiting. Each event gets a fresh BackendEvent, so no field carries
// over from the one before, and the idle flag is not used.
void SdlBackend::Pump(EventSink& sink, bool) {
  if (!state->running) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    BackendEvent out;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.key = VirtualKey(e.key.keysym.sym);
        if (out.key == 0) break;
        out.kind = e.type == SDL_KEYDOWN ? BackendEvent::Kind::keyDown : BackendEvent::Kind::keyUp;
        out.repeat = e.key.repeat != 0;
        out.rightHand = e.key.keysym.sym == SDLK_RSHIFT || e.key.keysym.sym == SDLK_RCTRL ||
                        e.key.keysym.sym == SDLK_RALT;
        // Unlike mouse and window events, a key is delivered even when its window is unknown and
        // surface is 0.
        out.surface = state->Of(e.key.windowID);
        sink.Deliver(out);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (!Button(e.button.button, &out.button)) break;
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::Kind::buttonDown
                                                 : BackendEvent::Kind::buttonUp;
        out.surface = state->Of(e.button.windowID);
        out.position = {e.button.x, e.button.y};
        if (out.surface != 0) sink.Deliver(out);
        break;
      case SDL_MOUSEMOTION:
        out.kind = BackendEvent::Kind::mouseMove;
        out.surface = state->Of(e.motion.windowID);
        out.position = {e.motion.x, e.motion.y};
        if (out.surface != 0) sink.Deliver(out);
        break;
      case SDL_WINDOWEVENT:
        out.surface = state->Of(e.window.windowID);
        if (out.surface == 0) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out.kind = BackendEvent::Kind::close;
            sink.Deliver(out);
            break;
          // SDL sends this for size changes made by the program as well as by the user, so a
          // resize through MoveSurface is reported too.
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = BackendEvent::Kind::resize;
            out.width = e.window.data1;
            out.height = e.window.data2;
            sink.Deliver(out);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            out.kind = BackendEvent::Kind::expose;
            sink.Deliver(out);
            break;
          default: break;
        }
        break;
      default: break;  // SDL_QUIT too: every window's own close request is handled instead
    }
  }
}

void SdlBackend::Wait(int timeoutMs) {
  // With a null event pointer SDL leaves the event in its queue, where the next Pump finds it.
  if (state->running) SDL_WaitEventTimeout(nullptr, timeoutMs);
}

void SdlBackend::Present(SurfaceId id, const Surface& pixels, const std::vector<RECT>& damage) {
  SdlSurface* s = state->Find(id);
  if (s == nullptr || pixels.width <= 0 || pixels.height <= 0) return;
  // The rows to upload: those the damage touches, in runs, or every row of a new texture.
  std::vector<std::pair<LONG, LONG>> rows;
  // A new texture has undefined content, so the damage list is ignored and all rows are uploaded.
  if (s->texture == nullptr || s->textureWidth != pixels.width ||
      s->textureHeight != pixels.height) {
    if (s->texture != nullptr) SDL_DestroyTexture(s->texture);
    // 0x00RRGGBB words, exactly as the layer keeps them.
    s->texture = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, pixels.width, pixels.height);
    // The next Present sees the null texture and tries again.
    if (s->texture == nullptr) return;
    SDL_SetTextureBlendMode(s->texture, SDL_BLENDMODE_NONE);
    s->textureWidth = pixels.width;
    s->textureHeight = pixels.height;
    rows.emplace_back(0, pixels.height);
  } else {
    for (const RECT& r : damage) rows.emplace_back(r.top, r.bottom);
    // Sorting by top lets one pass join runs that overlap or touch: (10,20), (5,12), (30,40)
    // become (5,20), (30,40). Merging in place works because kept never passes the run being read.
    std::sort(rows.begin(), rows.end());
    std::size_t kept = 0;
    for (const auto& run : rows) {
      if (kept > 0 && run.first <= rows[kept - 1].second) {
        rows[kept - 1].second = std::max(rows[kept - 1].second, run.second);
      } else {
        rows[kept++] = run;
      }
    }
    rows.resize(kept);
  }
  for (const auto& [top, bottom] : rows) {
    // A locked part of a streaming texture is written whole: its old content is not kept.
    const SDL_Rect part{0, top, pixels.width, bottom - top};
    void* target = nullptr;
    int pitch = 0;
    // The target points at the first row of the locked part, hence y - top below. Rows are copied
    // one at a time because pitch may be larger than width * 4.
    if (SDL_LockTexture(s->texture, &part, &target, &pitch) != 0) return;
    for (LONG y = top; y < bottom; ++y)
      SDL_memcpy(static_cast<Uint8*>(target) + static_cast<std::ptrdiff_t>(y - top) * pitch,
                 pixels.pixels.data() + static_cast<std::size_t>(y) * pixels.width,
                 static_cast<std::size_t>(pixels.width) * 4);
    SDL_UnlockTexture(s->texture);
  }
  // White fills whatever part of the window the pixels do not cover. The whole texture is drawn
  // each time, even for small damage, since SDL does not keep the back buffer after a present.
  SDL_SetRenderDrawColor(s->renderer, 255, 255, 255, 255);
  SDL_RenderClear(s->renderer);
  SDL_Rect where{0, 0, pixels.width, pixels.height};
  SDL_RenderCopy(s->renderer, s->texture, nullptr, &where);
  SDL_RenderPresent(s->renderer);
}

POINT SdlBackend::CursorPosition() {
  int x = 0;
  int y = 0;
  if (state->running) SDL_GetGlobalMouseState(&x, &y);
  return {x, y};
}

POINT SdlBackend::ClientOrigin(SurfaceId id) {
  SdlSurface* s = state->Find(id);
  if (s == nullptr) return {0, 0};
  int x = 0;
  int y = 0;
  // A window at (100, 50) with clientTop 20 gives (100, 70).
  SDL_GetWindowPosition(s->window, &x, &y);
  return {x, y + s->clientTop};
}
