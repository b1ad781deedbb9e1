#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/drawing.h"
#include "stroke.h"

// Drawing onto one bitmap in horizontal bands of rows, each band on a thread of its own; every
// thread has finished before Draw returns. Each band is drawn through its own device context
// clipped to its rows, so the bands write different pixels.
class BandedDrawing {
 public:
  // How many bands a drawing whose lines light about `pixels` pixels is split into: setting
  // 0 chooses by those pixels, at most four and at most the machine's cores (a small drawing
  // stays on the calling thread); 1 draws on the calling thread alone; more asks for that many.
  // Never more than the height, never fewer than one.
  static int ChooseBands(int setting, std::uint64_t pixels, int height);

  // Splits the rows [0, height) into `bands` bands of about equal work, each stroke's pixels
  // spread evenly over the rows it spans (a row holds at most `width` of them) and `rowFill`
  // for each row besides, and calls drawBand(top, bottom) for each: the first on the calling
  // thread, the others on threads of their own (or on the calling thread when no thread can be
  // had). What a band throws is thrown again once every band has finished.
  void Draw(int bands, const std::vector<Stroke>& strokes, double rowFill, int width, int height,
            const std::function<void(LONG top, LONG bottom)>& drawBand);

 private:
  // The top row of each band, and the height after the last.
  void SplitRows(int bands, const std::vector<Stroke>& strokes, double rowFill, int width,
                 int height);

  std::vector<LONG> tops_;
  // The estimated work of drawing each row.
  std::vector<double> rowWork_;
};
