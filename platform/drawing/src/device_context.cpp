// Device contexts: what is selected into them, and the drawing operations but text.

#include "platform/device_context.h"

#include "device_context_state.h"
#include "gdi_object.h"
#include "platform/drawing.h"
#include "raster.h"

namespace {

// Where dc's pixels are read from by BitBlt.
const Surface* SourcePixels(HDC dc) {
  // The surface comes first because a surface context has no bitmap. Unlike DrawTarget, this
  // accepts a stock bitmap, so a fresh memory context can be read from though not drawn into.
  if (dc->target != nullptr) return dc->target;
  return dc->bitmap != nullptr ? &dc->bitmap->surface : nullptr;
}

// Selections are counted for objects that can be deleted; stock objects never are.
void Hold(HGDIOBJ object) {
  // Atomic because contexts on different threads may select the same object; relaxed because the
  // count publishes no other data.
  if (!object->stock) object->selections.fetch_add(1, std::memory_order_relaxed);
}
void Release(HGDIOBJ object) {
  if (!object->stock) object->selections.fetch_sub(1, std::memory_order_relaxed);
}

// Holds each initial object just as SelectObject would, so the releases in DeleteDC balance. With
// a target, bitmap stays null.
HDC NewDeviceContext(Surface* target) {
  StockObjects& stock = Stock();
  auto* dc = new DeviceContext;
  dc->target = target;
  dc->pen = &stock.blackPen;
  dc->brush = &stock.whiteBrush;
  dc->font = &stock.systemFont;
  if (target == nullptr) dc->bitmap = &stock.defaultBitmap;
  for (HGDIOBJ o : {dc->pen, dc->brush, dc->font, dc->bitmap})
    if (o != nullptr) Hold(o);
  return dc;
}

}  // namespace

// Null for a stock bitmap, which keeps the shared default bitmap untouched. Most operations then
// draw nothing yet report success; CopyChangesOf returns FALSE and ChangeCount 0.
Surface* DrawTarget(HDC dc) {
  if (dc->target != nullptr) return dc->target;
  if (dc->bitmap == nullptr || dc->bitmap->stock) return nullptr;
  return &dc->bitmap->surface;
}

HDC CreateCompatibleDC(HDC) { return NewDeviceContext(nullptr); }

HDC CreateSurfaceDC(Surface* target) {
  if (target == nullptr) return nullptr;
  return NewDeviceContext(target);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (dc == nullptr || !IsObject(object)) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (object->kind) {
    case GdiObject::Kind::pen: slot = &dc->pen; break;
    case GdiObject::Kind::brush: slot = &dc->brush; break;
    case GdiObject::Kind::font: slot = &dc->font; break;
    case GdiObject::Kind::bitmap:
      if (dc->target != nullptr) return nullptr;  // a surface DC draws into its surface only
      slot = &dc->bitmap;
      break;
  }
  HGDIOBJ previous = *slot;
  if (previous == object) return previous;
  // previous is not null here: only a surface context lacks a bitmap, and it has already returned
  // above.
  Hold(object);
  Release(previous);
  *slot = object;
  return previous;
}

BOOL DeleteDC(HDC dc) {
  if (dc == nullptr) return FALSE;
  for (HGDIOBJ o : {dc->pen, dc->brush, dc->font, dc->bitmap})
    if (o != nullptr) Release(o);
  delete dc;
  return TRUE;
}

BOOL MarkAllChanged(HDC dc) {
  if (dc == nullptr) return FALSE;
  if (Surface* target = DrawTarget(dc)) target->MarkAllChanged();
  return TRUE;
}

BOOL CopyChangesOf(HDC destination, HDC source, const RECT* within, std::size_t count) {
  if (destination == nullptr || source == nullptr) return FALSE;
  Surface* target = DrawTarget(destination);
  const Surface* pixels = SourcePixels(source);
  if (target == nullptr || pixels == nullptr) return FALSE;
  // A null list is accepted only together with a count of 0.
  if (within == nullptr && count != 0) return FALSE;
  return CopyChanges(*target, *pixels, within, count) ? TRUE : FALSE;
}

std::uint64_t ChangeCount(HDC dc) {
  if (dc == nullptr) return 0;
  const Surface* target = DrawTarget(dc);
  return target != nullptr ? target->damage.changes.load(std::memory_order_relaxed) : 0;
}

BOOL GetDrawingClip(HDC dc, RECT* clip) {
  if (dc == nullptr || clip == nullptr) return FALSE;
  *clip = dc->clip;
  return TRUE;
}

BOOL SetDrawingClip(HDC dc, const RECT* clip) {
  if (dc == nullptr) return FALSE;
  // Storing kNoClip for null lets the drawing operations pass dc->clip on without a special case.
  dc->clip = clip != nullptr ? *clip : kNoClip;
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  std::uint32_t pixel = 0;
  if (dc == nullptr || rect == nullptr || !BrushPixel(brush, &pixel)) return 0;
  Surface* target = DrawTarget(dc);
  if (target == nullptr) return 1;
  // A window's erase, the whole client filled, is left until something looks at the pixels:
  // the paint that follows usually copies its image over all of them first.
  if (dc->target != nullptr && CoversSurface(*target, dc->clip, *rect)) {
    // Only surface contexts defer, and only when the fill, cut to the clip, covers the whole
    // surface; a band's partial fill and any fill of a memory bitmap run at once.
    DeferFill(*target, pixel);
  } else {
    FillPixels(*target, dc->clip, *rect, pixel);
  }
  return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (dc == nullptr) return FALSE;
  // Saved before the move, so the caller gets the old position and can restore it later.
  if (previous != nullptr) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (dc == nullptr) return FALSE;
  // Every pen draws solid and one pixel wide: the program uses no other kind.
  if (Surface* target = DrawTarget(dc))
    DrawLinePixels(*target, dc->clip, dc->position.x, dc->position.y, x, y,
                   PixelFromColor(dc->pen->penColor));
  // Moves even when there is nothing to draw on. In a chain the next line lights the point this
  // one left out: from (0, 0), LineTo(3, 0) lights x 0 to 2, and LineTo(3, 2) then starts at (3,
  // 0).
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation) {
  if (destination == nullptr || source == nullptr || operation != SRCCOPY) return FALSE;
  Surface* target = DrawTarget(destination);
  const Surface* pixels = SourcePixels(source);
  // Only the destination's clip limits the copy; one set on the source context is not consulted.
  // TRUE is returned even if nothing was copied.
  if (target != nullptr && pixels != nullptr)
    CopyPixels(*target, destination->clip, x, y, width, height, *pixels, sourceX, sourceY);
  return TRUE;
}
