#include "platform/drawing.h"

#include "platform/gdi_object.h"

HPEN CreatePenIndirect(const LOGPEN* description) {
  if (description == nullptr) return nullptr;
  auto* pen = new GdiObject{GdiObject::Kind::pen};
  pen->penStyle = description->lopnStyle;
  pen->penWidth = description->lopnWidth.x;
  pen->penColor = description->lopnColor;
  return pen;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (object == nullptr) return FALSE;
  if (object->stock) return TRUE;
  delete object;
  return TRUE;
}
