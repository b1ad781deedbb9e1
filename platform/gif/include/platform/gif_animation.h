#pragma once
// An animated GIF made frame by frame with giflib, in memory. One palette, given at the start,
// holds every colour of every frame exactly (at most 256); a pixel of another colour is refused,
// never approximated. Each frame after the first is stored as the rectangle where it differs
// from the frame before and is drawn over it (nothing is disposed), so reading the frames in
// turn gives every picture whole. The animation loops for ever.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"

class GifAnimation {
 public:
  // palette: the colours 0x00RRGGBB, each once, 1 to 256 of them; width and height from 1 to
  // 65535. Nothing, and error says why, otherwise.
  static std::unique_ptr<GifAnimation> Create(LONG width, LONG height,
                                              std::vector<std::uint32_t> palette,
                                              std::string& error);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // A frame of the animation's size, shown for delay hundredths of a second (0 to 65535).
  bool Add(const Surface& frame, int delay, std::string& error);
  std::size_t Frames() const { return frames_; }
  // Ends the animation; its bytes.
  bool Finish(std::vector<std::uint8_t>& bytes, std::string& error);

 private:
  struct State;
  explicit GifAnimation(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  std::size_t frames_ = 0;
};
