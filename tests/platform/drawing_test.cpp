#include "platform/drawing.h"

#include <gtest/gtest.h>

#include "platform/device_context.h"
#include "platform/gdi_object.h"

namespace {

TEST(DeviceContext, DefaultPenDrawsBlackAndBlueRoutePenDrawsBlue) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 2);
  SelectObject(dc, bitmap);
  RECT all{0, 0, 4, 2};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 4, 0);
  const LOGPEN blue{PS_SOLID, POINT{1, 1}, RGB(0, 0, 255)};
  HPEN pen = CreatePenIndirect(&blue);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, 4, 1);
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(bitmap->surface.At(x, 0), 0x000000u);
    EXPECT_EQ(bitmap->surface.At(x, 1), 0x0000FFu);
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
