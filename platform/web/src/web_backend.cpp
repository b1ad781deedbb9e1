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
              kJsClose = 5, kJsResize = 6, kJsExpose = 7;
constexpr int kFlagRepeat = 1, kFlagRightHand = 2;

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
    BackendEvent event;
    if (Translate(fields, &event)) sink.Deliver(event);
  }
}

void WebBackend::Wait(int timeoutMs) {
  if (started_) quorvane_web_wait(timeoutMs);
}

void WebBackend::Present(SurfaceId id, const Surface& pixels) {
  CopyFrameToCanvas(id, pixels, 0, pixels.height);
}

void WebBackend::CopyFrameToCanvas(SurfaceId id, const Surface& pixels, LONG firstRow,
                                   LONG endRow) {
  if (!started_ || pixels.width <= 0 || pixels.height <= 0) return;
  firstRow = std::clamp<LONG>(firstRow, 0, pixels.height);
  endRow = std::clamp<LONG>(endRow, firstRow, pixels.height);
  if (endRow == firstRow) return;
  std::vector<std::uint32_t>& canvas = canvasPixels_[id];
  const std::size_t size = static_cast<std::size_t>(pixels.width) * pixels.height;
  // A canvas of another size is drawn whole.
  if (canvas.size() != size) {
    canvas.assign(size, 0);
    firstRow = 0;
    endRow = pixels.height;
  }
  const std::size_t from = static_cast<std::size_t>(firstRow) * pixels.width;
  const std::size_t to = static_cast<std::size_t>(endRow) * pixels.width;
  for (std::size_t i = from; i < to; ++i) canvas[i] = CanvasPixel(pixels.pixels[i]);
  quorvane_web_present(static_cast<int>(id), canvas.data(), pixels.width, pixels.height, firstRow,
                       endRow);
}

POINT WebBackend::CursorPosition() {
  int at[2] = {0, 0};
  quorvane_web_cursor(at);
  return {at[0], at[1]};
}

POINT WebBackend::ClientOrigin(SurfaceId id) {
  int at[2] = {0, 0};
  quorvane_web_client_origin(static_cast<int>(id), at);
  return {at[0], at[1]};
}
