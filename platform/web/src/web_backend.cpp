// Translates the page's events into back-end events and shows frames on canvases. The DOM side
// lives in web_backend.js; this file only passes values across.

#include "platform/web_backend.h"

#include <algorithm>
#include <cstddef>

#include "web_imports.h"

namespace {

// The fields of one event as web_backend.js writes them.
enum EventField { kKind, kSurface, kKey, kFlags, kButton, kX, kY, kWidth, kHeight, kFieldCount };
// Event kinds as web_backend.js numbers them.
constexpr int kJsKeyDown = 0, kJsKeyUp = 1, kJsMouseMove = 2, kJsButtonDown = 3, kJsButtonUp = 4,
              kJsClose = 5, kJsResize = 6, kJsExpose = 7, kJsFilesNotKept = 8;
// Bits of the one kFlags field, so 3 means both.
constexpr int kFlagRepeat = 1, kFlagRightHand = 2;

// False for a kind it does not know, and Pump then drops the event. Surface, key, button, position
// and size are copied whatever the kind, so a receiver should read only the fields BackendEvent
// lists for that kind.
bool Translate(const int (&in)[kFieldCount], BackendEvent* out) {
  using Kind = BackendEvent::Kind;
  switch (in[kKind]) {
    case kJsKeyDown: out->kind = Kind::keyDown; break;
    case kJsKeyUp: out->kind = Kind::keyUp; break;
    case kJsMouseMove: out->kind = Kind::mouseMove; break;
    case kJsButtonDown: out->kind = Kind::buttonDown; break;
    case kJsButtonUp: out->kind = Kind::buttonUp; break;
    case kJsClose: out->kind = Kind::close; break;
    case kJsResize: out->kind = Kind::resize; break;
    case kJsExpose: out->kind = Kind::expose; break;
    case kJsFilesNotKept: {
      out->kind = Kind::filesNotKept;
      char text[512];
      // Must be read before the next quorvane_web_next_event call, since the page gives only the
      // text of the latest event; text beyond 511 bytes is cut.
      quorvane_web_event_text(text, sizeof text);
      out->text = text;
      break;
    }
    default: return false;
  }
  out->surface = static_cast<SurfaceId>(in[kSurface]);
  out->key = in[kKey];
  out->repeat = (in[kFlags] & kFlagRepeat) != 0;
  out->rightHand = (in[kFlags] & kFlagRightHand) != 0;
  switch (in[kButton]) {
    case 1: out->button = MouseButton::middle; break;
    case 2: out->button = MouseButton::right; break;
    default: out->button = MouseButton::left; break;
  }
  out->position = {in[kX], in[kY]};
  out->width = in[kWidth];
  out->height = in[kHeight];
  return true;
}

// 0x00RRGGBB to the canvas's bytes red, green, blue and an opaque alpha, as one little-endian
// word.
constexpr std::uint32_t CanvasPixel(std::uint32_t pixel) {
  // Red and blue change places and green stays: 0x123456 becomes 0xFF563412, in memory the bytes
  // 12 34 56 FF. The source's top byte is ignored.
  return 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu);
}
static_assert(CanvasPixel(0x00123456u) == 0xFF563412u);

}  // namespace

WebBackend::~WebBackend() { Stop(); }

void WebBackend::Start() {
  if (started_) return;
  quorvane_web_start();
  started_ = true;
}

// Clearing the copies makes each surface's first present after a new Start a whole one. The
// started_ test lets the destructor call this again after an explicit Stop.
void WebBackend::Stop() {
  if (!started_) return;
  quorvane_web_stop();
  canvasPixels_.clear();
  started_ = false;
}

RECT WebBackend::ScreenArea() {
  int size[2] = {0, 0};
  quorvane_web_screen(size);
  return {0, 0, size[0], size[1]};
}

bool WebBackend::CreateSurface(SurfaceId id, const SurfaceDescription& wanted, std::string* error) {
  if (!started_) {
    *error = "the web back end is not started";
    return false;
  }
  if (!quorvane_web_create(static_cast<int>(id), wanted.title.c_str(), wanted.x, wanted.y,
                           wanted.width, wanted.height, wanted.clientTop, wanted.resizable ? 1 : 0)) {
    *error = "the page has no stage for the program's canvases";
    return false;
  }
  return true;
}

void WebBackend::ShowSurface(SurfaceId id, bool visible) {
  quorvane_web_show(static_cast<int>(id), visible ? 1 : 0);
}

void WebBackend::MoveSurface(SurfaceId id, LONG x, LONG y, LONG width, LONG height) {
  quorvane_web_move(static_cast<int>(id), x, y, width, height);
}

void WebBackend::DestroySurface(SurfaceId id) {
  quorvane_web_destroy(static_cast<int>(id));
  canvasPixels_.erase(id);
}

void WebBackend::Pump(EventSink& sink, bool) {
  if (!started_) return;
  int fields[kFieldCount];
  while (quorvane_web_next_event(fields) != 0) {
    // A new event each round, so that text from the one before cannot carry over.
    BackendEvent event;
    if (Translate(fields, &event)) sink.Deliver(event);
  }
}

void WebBackend::Wait(int timeoutMs) {
  if (started_) quorvane_web_wait(timeoutMs);
}

// The box starts inside out, so the first rectangle replaces it: in a 100x100 frame {10,10,20,20}
// and {50,5,60,8} give {10,5,60,20}. With no damage it stays inside out, and CopyFrameToCanvas
// clamps it to nothing unless the size changed.
void WebBackend::Present(SurfaceId id, const Surface& pixels, const std::vector<RECT>& damage) {
  // The one rectangle that holds every damaged one.
  RECT area{pixels.width, pixels.height, 0, 0};
  for (const RECT& r : damage) {
    area.left = std::min(area.left, r.left);
    area.top = std::min(area.top, r.top);
    area.right = std::max(area.right, r.right);
    area.bottom = std::max(area.bottom, r.bottom);
  }
  CopyFrameToCanvas(id, pixels, area);
}

void WebBackend::CopyFrameToCanvas(SurfaceId id, const Surface& pixels, RECT area) {
  if (!started_ || pixels.width <= 0 || pixels.height <= 0) return;
  std::vector<std::uint32_t>& canvas = canvasPixels_[id];
  const std::size_t size = static_cast<std::size_t>(pixels.width) * pixels.height;
  // Only pixel counts are compared: going from 100x50 to 50x100 passes as unchanged. The copy is
  // still whole then, because the damage given to Present must cover the full frame whenever the
  // size changed.
  if (canvas.size() != size) {
    canvas.assign(size, 0);
    area = {0, 0, pixels.width, pixels.height};
  }
  // left is clamped before right because it is right's lower bound, and top before bottom
  // likewise; an inside-out area so ends up empty, never negative.
  area.left = std::clamp<LONG>(area.left, 0, pixels.width);
  area.right = std::clamp<LONG>(area.right, area.left, pixels.width);
  area.top = std::clamp<LONG>(area.top, 0, pixels.height);
  area.bottom = std::clamp<LONG>(area.bottom, area.top, pixels.height);
  if (area.left == area.right || area.top == area.bottom) return;
  for (LONG y = area.top; y < area.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * pixels.width;
    for (std::size_t i = row + area.left; i < row + area.right; ++i)
      canvas[i] = CanvasPixel(pixels.pixels[i]);
  }
  // The whole frame is passed along with the rectangle, since the page takes all of it when its
  // canvas has another size; that is why a full copy is kept.
  quorvane_web_present(static_cast<int>(id), canvas.data(), pixels.width, pixels.height,
                       area.left, area.top, area.right - area.left, area.bottom - area.top);
}

POINT WebBackend::CursorPosition() {
  int at[2] = {0, 0};
  quorvane_web_cursor(at);
  return {at[0], at[1]};
}

POINT WebBackend::ClientOrigin(SurfaceId id) {
  int at[2] = {0, 0};
  // Asked of the page, not worked out from the last MoveSurface: the page may put a canvas
  // slightly off the place asked for, to fit device pixels.
  quorvane_web_client_origin(static_cast<int>(id), at);
  return {at[0], at[1]};
}
