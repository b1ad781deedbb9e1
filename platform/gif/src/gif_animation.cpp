/*
 * Encodes a looping GIF through giflib into a byte vector held by the State object. Create writes
 * the header and the loop extension, Add reduces a frame to palette indices for the rectangle that
 * changed and writes those, and Finish closes the stream and hands over the bytes. State also
 * keeps the last frame written, which the next one is compared with. A frame refused for its size
 * or a colour writes nothing, so other frames can still follow; a giflib failure inside Add makes
 * later calls of Add and Finish fail. Finish must come last, because it closes the handle Add
 * writes through.
 */
#include "platform/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>

namespace {

// The write callback for giflib. UserData is the pointer passed to EGifOpen, here State::bytes,
// and returning the full length tells giflib that the block was taken.
int Collect(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// Six digits, from bits 20-23 down to bits 0-3; the top byte is left out. 0x00FF8000 gives
// #FF8000.
std::string Hex(std::uint32_t pixel) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (int shift = 20; shift >= 0; shift -= 4) text += digits[(pixel >> shift) & 15];
  return text;
}

}  // namespace

// While gif is open giflib holds the address of bytes, so a State must not move. Living behind a
// unique_ptr, it stays put when its owner changes.
struct GifAnimation::State {
  // Covers a failed Create and an animation dropped before Finish. Closing may still write through
  // Collect, which works because bytes is destroyed only after this body.
  ~State() {
    if (gif) EGifCloseFile(gif, nullptr);
  }

  GifFileType* gif = nullptr;
  std::vector<std::uint8_t> bytes;
  LONG width = 0;
  LONG height = 0;
  std::unordered_map<std::uint32_t, GifPixelType> index;
  // The whole last frame, not just its rectangle; replaced only once a frame is completely
  // written.
  Surface previous;
  // Palette indices of the changed rectangle, row after row without gaps. Kept between frames to
  // reuse its memory.
  std::vector<GifPixelType> line;
  // Set once giflib failed part way through a frame: the stream is then no GIF.
  bool broken = false;

  std::string Failed(const char* what) const {
    return std::string("could not make the GIF animation (") + what + "): " +
           GifErrorString(gif ? gif->Error : E_GIF_ERR_NOT_ENOUGH_MEM);
  }
};

GifAnimation::GifAnimation(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defaulted here because unique_ptr needs the complete State to delete it.
GifAnimation::~GifAnimation() = default;

std::unique_ptr<GifAnimation> GifAnimation::Create(LONG width, LONG height,
                                                   std::vector<std::uint32_t> palette,
                                                   std::string& error) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535) {
    error = "a GIF picture is 1 to 65535 pixels a side";
    return nullptr;
  }
  if (palette.empty() || palette.size() > 256) {
    error = "a GIF palette holds 1 to 256 colours, not " + std::to_string(palette.size());
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->width = width;
  state->height = height;
  // The colour table's size is a power of two, at least 2; the entries past the palette are
  // black and never used.
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  // Five colours, for example, take size through 2 and 4 to 8, leaving three black entries.
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(palette[i] >> 16),
                  static_cast<GifByteType>(palette[i] >> 8), static_cast<GifByteType>(palette[i])};
    // emplace leaves an existing key alone and returns false, which is how a repeated colour is
    // found. The limit of 256 keeps i within a GifPixelType.
    if (!state->index.emplace(palette[i], static_cast<GifPixelType>(i)).second) {
      error = "the GIF palette holds " + Hex(palette[i]) + " twice";
      return nullptr;
    }
  }
  int code = 0;
  state->gif = EGifOpen(&state->bytes, Collect, &code);
  if (!state->gif) {
    error = std::string("could not make the GIF animation: ") + GifErrorString(code);
    return nullptr;
  }
  // Extension blocks belong to GIF89, and the version must be chosen before EGifPutScreenDesc
  // writes the file's signature.
  EGifSetGifVersion(state->gif, true);
  // giflib copies the map into its own handle, so this one is freed whether or not the call
  // succeeded.
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  const bool described =
      map && EGifPutScreenDesc(state->gif, width, height, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // The application extension that makes viewers loop for ever.
  static const GifByteType kLoop[3] = {1, 0, 0};
  if (!described || EGifPutExtensionLeader(state->gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(state->gif, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(state->gif, 3, kLoop) != GIF_OK ||
      EGifPutExtensionTrailer(state->gif) != GIF_OK) {
    error = state->Failed("header");
    return nullptr;
  }
  state->previous.Resize(width, height, 0);
  return std::unique_ptr<GifAnimation>(new GifAnimation(std::move(state)));
}

bool GifAnimation::Add(const Surface& frame, int delay, std::string& error) {
  State& s = *state_;
  if (s.broken) {
    error = s.Failed("frame");
    return false;
  }
  if (frame.width != s.width || frame.height != s.height) {
    error = "a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
            " in an animation of " + std::to_string(s.width) + " x " + std::to_string(s.height);
    return false;
  }
  // The rectangle that differs from the frame before (all of the first frame); a frame equal to
  // the one before is stored as its top-left pixel.
  LONG left = 0, top = 0, right = s.width, bottom = s.height;
  if (frames_ > 0) {
    // The bounds start inside out so that min and max take over the first differing row. If rows
    // 10 and 12 differ in columns 5-7 and 6-20, the result is left 5, top 10, right 21, bottom 13.
    left = s.width;
    top = s.height;
    right = bottom = 0;
    for (LONG y = 0; y < s.height; ++y) {
      const std::uint32_t* now = frame.pixels.data() + static_cast<std::size_t>(y) * s.width;
      const std::uint32_t* was = s.previous.pixels.data() + static_cast<std::size_t>(y) * s.width;
      if (std::equal(now, now + s.width, was)) continue;
      // The row is known to differ, so both scans stop within it without a bounds check.
      LONG first = 0;
      while (now[first] == was[first]) ++first;
      LONG last = s.width - 1;
      while (now[last] == was[last]) --last;
      left = std::min(left, first);
      right = std::max(right, last + 1);
      top = std::min(top, y);
      bottom = y + 1;
    }
    // right is still 0 only if no row differed. The one-pixel image keeps the repeated picture's
    // delay in the animation.
    if (right == 0) {
      left = top = 0;
      right = bottom = 1;
    }
  }

  // Every pixel is looked up before anything of the frame is written.
  const std::size_t w = static_cast<std::size_t>(right - left);
  s.line.resize(w * static_cast<std::size_t>(bottom - top));
  // Neighbouring pixels often share a colour, so the last lookup is remembered and a run costs one
  // search of the map.
  std::uint32_t lastPixel = 0;
  GifPixelType lastIndex = 0;
  bool known = false;
  for (LONG y = top; y < bottom; ++y) {
    for (LONG x = left; x < right; ++x) {
      const std::uint32_t p = frame.At(x, y);
      if (!known || p != lastPixel) {
        const auto found = s.index.find(p);
        if (found == s.index.end()) {
          error = "frame " + std::to_string(frames_ + 1) + " holds the colour " + Hex(p) +
                  " at (" + std::to_string(x) + ", " + std::to_string(y) +
                  "), which the GIF palette lacks";
          return false;
        }
        lastPixel = p;
        lastIndex = found->second;
        known = true;
      }
      s.line[static_cast<std::size_t>(y - top) * w + static_cast<std::size_t>(x - left)] =
          lastIndex;
    }
  }

  GraphicsControlBlock control{};
  // Later frames hold only what changed, so the viewer must leave this one in place beneath them.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  // The file stores the delay in 16 bits: -5 becomes 0 and 70000 becomes 65535.
  control.DelayTime = std::clamp(delay, 0, 65535);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  // The graphics control extension applies to the image that follows it, so it goes first. The
  // null map makes the image use the global palette.
  bool written =
      EGifPutExtension(s.gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
      EGifPutImageDesc(s.gif, left, top, right - left, bottom - top, false, nullptr) == GIF_OK;
  for (LONG y = top; written && y < bottom; ++y)
    written = EGifPutLine(s.gif, s.line.data() + static_cast<std::size_t>(y - top) * w,
                          right - left) == GIF_OK;
  // What giflib has already put into bytes cannot be taken back, hence the lasting flag.
  if (!written) {
    s.broken = true;
    error = s.Failed("frame");
    return false;
  }
  s.previous.pixels = frame.pixels;
  ++frames_;
  return true;
}

bool GifAnimation::Finish(std::vector<std::uint8_t>& bytes, std::string& error) {
  State& s = *state_;
  if (s.broken) {
    error = s.Failed("end");
    return false;
  }
  // The handle is given up whatever the result, so that ~State does not close it again. Closing
  // also writes the end of the stream, so bytes may be moved out only afterwards.
  int code = 0;
  const int closed = EGifCloseFile(s.gif, &code);
  s.gif = nullptr;
  if (closed != GIF_OK) {
    error = std::string("could not make the GIF animation: ") + GifErrorString(code);
    return false;
  }
  bytes = std::move(s.bytes);
  return true;
}
