// Animated GIF images: frames read back with giflib are the frames given, pixel for pixel, each
// stored as the rectangle where it changed; colours outside the palette are refused.
#include "platform/gif_animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/gif_frames.h"

namespace {

// Writes the animation's bytes to a temporary file and reads it back.
GifFrames RoundTrip(const std::vector<std::uint8_t>& bytes) {
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("gif_test_" + std::to_string(::getpid()) + ".gif"))
          .string();
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before it is read.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  GifFrames frames = ReadGifFrames(path);
  // The frames are in memory by now, so the file can go.
  std::filesystem::remove(path);
  return frames;
}

Surface Filled(LONG width, LONG height, std::uint32_t pixel) {
  Surface s;
  s.Resize(width, height, pixel);
  return s;
}

constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xE41A1C, kBlue = 0x0000FF;

TEST(GifAnimation, FramesComeBackWholeFromTheRectanglesThatChanged) {
  std::string error;
  auto gif = GifAnimation::Create(5, 4, {kWhite, kRed, kBlue}, error);
  ASSERT_TRUE(gif) << error;
  Surface a = Filled(5, 4, kWhite);
  Surface b = a;
  b.pixels[1 * 5 + 3] = kRed;  // (3, 1)
  b.pixels[2 * 5 + 1] = kBlue;  // (1, 2)
  ASSERT_TRUE(gif->Add(a, 10, error)) << error;
  ASSERT_TRUE(gif->Add(b, 20, error)) << error;
  ASSERT_TRUE(gif->Add(b, 30, error)) << error;  // unchanged
  EXPECT_EQ(gif->Frames(), 3u);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(gif->Finish(bytes, error)) << error;
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");

  const GifFrames read = RoundTrip(bytes);
  ASSERT_TRUE(read.read);
  ASSERT_EQ(read.frames.size(), 3u);
  EXPECT_TRUE(read.loops);
  EXPECT_EQ(read.frames[0].pixels, a.pixels);
  EXPECT_EQ(read.frames[1].pixels, b.pixels);
  EXPECT_EQ(read.frames[2].pixels, b.pixels);
  EXPECT_EQ(read.delays, (std::vector<int>{10, 20, 30}));
  // Later frames store just a rectangle, so the frame before has to stay on the canvas underneath
  // it.
  for (int d : read.disposals) EXPECT_EQ(d, DISPOSE_DO_NOT);
  const auto rect = [](const GifImageDesc& d) {
    return std::vector<int>{d.Left, d.Top, d.Width, d.Height};
  };
  EXPECT_EQ(rect(read.rectangles[0]), (std::vector<int>{0, 0, 5, 4}));
  // Frame b differs from a at (3, 1) and (1, 2); the smallest rectangle around both starts at (1,
  // 1) and is 3 wide and 2 high.
  EXPECT_EQ(rect(read.rectangles[1]), (std::vector<int>{1, 1, 3, 2}));  // (1..3, 1..2)
  // A frame without changes is still stored, as it carries its own delay; one pixel stands for it.
  EXPECT_EQ(rect(read.rectangles[2]), (std::vector<int>{0, 0, 1, 1}));  // nothing changed
}

TEST(GifAnimation, EveryColourOfAFullPaletteComesBackExactly) {
  std::vector<std::uint32_t> palette;
  Surface all = Filled(16, 16, 0);
  for (std::uint32_t i = 0; i < 256; ++i) {
    // Create refuses duplicates, so the 256 colours must differ. The low byte is 3 * i modulo 256,
    // which takes a different value for each i because 3 is odd; i = 1 gives 0x010203 ^ 0x010000 =
    // 0x000203.
    palette.push_back(i * 0x010203u % 0x1000000u ^ (i << 16));
    all.pixels[i] = palette.back();
  }
  std::string error;
  auto gif = GifAnimation::Create(16, 16, palette, error);
  ASSERT_TRUE(gif) << error;
  ASSERT_TRUE(gif->Add(all, 0, error)) << error;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(gif->Finish(bytes, error));
  const GifFrames read = RoundTrip(bytes);
  ASSERT_EQ(read.frames.size(), 1u);
  EXPECT_EQ(read.frames[0].pixels, all.pixels);
}

TEST(GifAnimation, RefusesWhatItCannotHoldExactly) {
  std::string error;
  EXPECT_FALSE(GifAnimation::Create(5, 4, {}, error));
  EXPECT_EQ(error, "a GIF palette holds 1 to 256 colours, not 0");
  EXPECT_FALSE(GifAnimation::Create(5, 4, std::vector<std::uint32_t>(257), error));
  EXPECT_FALSE(GifAnimation::Create(5, 4, {kRed, kWhite, kRed}, error));
  EXPECT_EQ(error, "the GIF palette holds #E41A1C twice");
  EXPECT_FALSE(GifAnimation::Create(0, 4, {kRed}, error));
  // GIF stores width and height in 16 bits each, so 65535 is the largest size and 65536 the first
  // that does not fit.
  EXPECT_FALSE(GifAnimation::Create(65536, 4, {kRed}, error));

  auto gif = GifAnimation::Create(5, 4, {kWhite, kRed}, error);
  ASSERT_TRUE(gif);
  Surface odd = Filled(5, 4, kWhite);
  odd.pixels[7] = 0x00FF00;  // (2, 1)
  EXPECT_FALSE(gif->Add(odd, 0, error));
  // Messages count frames from 1 but pixels from 0: index 7 in a frame 5 wide is column 2 of row
  // 1.
  EXPECT_EQ(error, "frame 1 holds the colour #00FF00 at (2, 1), which the GIF palette lacks");
  EXPECT_FALSE(gif->Add(Filled(4, 4, kWhite), 0, error));
  EXPECT_EQ(error, "a frame of 4 x 4 in an animation of 5 x 4");
  // A refused frame writes nothing: the animation goes on with the good ones.
  ASSERT_TRUE(gif->Add(Filled(5, 4, kRed), 0, error)) << error;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(gif->Finish(bytes, error));
  const GifFrames read = RoundTrip(bytes);
  ASSERT_EQ(read.frames.size(), 1u);
  EXPECT_EQ(read.frames[0].pixels, Filled(5, 4, kRed).pixels);
}

}  // namespace
