/*
 * Turns a drawing list into the bytes of an SVG or PDF file: the SVG is put together as text, the
 * PDF is drawn with cairo, which hands its output to a callback. Both writers walk the items once
 * in list order, so later items cover earlier ones. Text cells are sized with the system font's
 * TextWidth and TextLineHeight, so a string gets the same box in both formats. The two loops
 * mirror each other: a change to the geometry in one needs the same change in the other.
 */
#include "platform/vector_files.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/system_font.h"

namespace {

// The family the desktop's font comes from (fontconfig's sans-serif), for a reader to draw the
// text with; its size fills the line as the raster's does.
constexpr char kFontFamily[] = "DejaVu Sans, sans-serif";

// The mask drops the top byte, so '#', six digits and the NUL fill the 8 bytes exactly.
std::string Hex(std::uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFFu);
  return text;
}

// Works byte by byte, so a two-byte UTF-8 character becomes two '?' and the result is plain ASCII.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The raster draws every byte outside printable ASCII as '?'.
    if (u < 0x20 || u > 0x7E) {
      out += '?';
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The text's size in pixels: a line height's worth of the font, its baseline four fifths down.
double FontSize(LONG lineHeight) { return lineHeight * 0.8; }
// For a line height of 20 the font size is 16 and the baseline lies 15.6 below the cell's top.
double Baseline(LONG lineHeight) { return lineHeight * 0.78; }

}  // namespace

bool VectorFormatOf(const std::string& path, VectorFormat& format) {
  const std::size_t dot = path.find_last_of('.');
  // A '/' after the last dot means the dot belongs to a directory: "out.d/plan" has no extension.
  // format keeps its value whenever the answer is false.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "svg") format = VectorFormat::svg;
  else if (ext == "pdf") format = VectorFormat::pdf;
  else return false;
  return true;
}

std::string SvgText(const VectorDrawing& d) {
  const LONG lineHeight = TextLineHeight();
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         std::to_string(d.width) + "\" height=\"" + std::to_string(d.height) + "\" viewBox=\"0 0 " +
         std::to_string(d.width) + " " + std::to_string(d.height) + "\">\n";
  // Lines and fills on whole pixels, as the raster draws them; text smooth.
  out += "<g shape-rendering=\"crispEdges\" stroke-linecap=\"square\">\n";
  char number[64];
  const auto half = [&](LONG v) {
    std::snprintf(number, sizeof number, "%lld.5", static_cast<long long>(v));
    // Returned as a copy, because the next call overwrites number and a line element joins four
    // results in one expression.
    return std::string(number);
  };
  for (const VectorItem& i : d.items) {
    switch (i.kind) {
      case VectorItem::Kind::fill:
        if (i.x1 <= i.x0 || i.y1 <= i.y0) break;
        // x1 and y1 are exclusive: x0 = 2 and x1 = 5 give width 3. Subtracting in 64 bits keeps
        // far-apart corners from overflowing a 32-bit LONG.
        out += "<rect x=\"" + std::to_string(i.x0) + "\" y=\"" + std::to_string(i.y0) +
               "\" width=\"" + std::to_string(std::int64_t{i.x1} - i.x0) + "\" height=\"" +
               std::to_string(std::int64_t{i.y1} - i.y0) + "\" fill=\"" + Hex(i.colour) + "\"/>\n";
        break;
      case VectorItem::Kind::line:
        out += "<line x1=\"" + half(i.x0) + "\" y1=\"" + half(i.y0) + "\" x2=\"" + half(i.x1) +
               "\" y2=\"" + half(i.y1) + "\" stroke=\"" + Hex(i.colour) + "\"" +
               (i.width != 1 ? " stroke-width=\"" + std::to_string(i.width) + "\"" : "") + "/>\n";
        break;
      case VectorItem::Kind::text: {
        const LONG width = TextWidth(i.text);
        if (i.opaque && width > 0)
          out += "<rect x=\"" + std::to_string(i.x0) + "\" y=\"" + std::to_string(i.y0) +
                 "\" width=\"" + std::to_string(width) + "\" height=\"" +
                 std::to_string(lineHeight) + "\" fill=\"" + Hex(i.background) + "\"/>\n";
        if (i.text.empty()) break;
        std::snprintf(number, sizeof number, "%.2f", i.y0 + Baseline(lineHeight));
        const std::string y = number;
        std::snprintf(number, sizeof number, "%.2f", FontSize(lineHeight));
        // textLength with spacingAndGlyphs asks the reader to stretch or squeeze the glyphs to the
        // raster's width, whichever font it finds.
        out += "<text x=\"" + std::to_string(i.x0) + "\" y=\"" + y + "\" font-family=\"" +
               kFontFamily + "\" font-size=\"" + number + "\" fill=\"" + Hex(i.colour) +
               "\" textLength=\"" + std::to_string(width) +
               "\" lengthAdjust=\"spacingAndGlyphs\" shape-rendering=\"auto\">" + Escaped(i.text) +
               "</text>\n";
        break;
      }
    }
  }
  out += "</g>\n</svg>\n";
  return out;
}

bool PdfBytes(const VectorDrawing& d, std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  // The page is at least one point each way. On failure cairo returns an object in an error state,
  // not null, so the calls below do nothing and the status is checked once at the end.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      write, &bytes, std::max<LONG>(d.width, 1), std::max<LONG>(d.height, 1));
  cairo_t* cr = cairo_create(surface);
  const LONG lineHeight = TextLineHeight();
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, FontSize(lineHeight));
  const auto colour = [cr](std::uint32_t c) {
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
  };
  cairo_rectangle(cr, 0, 0, d.width, d.height);
  cairo_clip(cr);
  for (const VectorItem& i : d.items) {
    switch (i.kind) {
      case VectorItem::Kind::fill:
        if (i.x1 <= i.x0 || i.y1 <= i.y0) break;
        colour(i.colour);
        cairo_rectangle(cr, i.x0, i.y0, double(i.x1) - i.x0, double(i.y1) - i.y0);
        cairo_fill(cr);
        break;
      case VectorItem::Kind::line:
        colour(i.colour);
        cairo_set_line_width(cr, i.width);
        // A square cap reaches half the width past each end: a one-pixel line from x 2 to 5 runs
        // between the centres 2.5 and 5.5 and so covers 2 to 6, both end pixels in full.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_move_to(cr, i.x0 + 0.5, i.y0 + 0.5);
        cairo_line_to(cr, i.x1 + 0.5, i.y1 + 0.5);
        cairo_stroke(cr);
        break;
      case VectorItem::Kind::text: {
        const LONG width = TextWidth(i.text);
        if (i.opaque && width > 0) {
          colour(i.background);
          cairo_rectangle(cr, i.x0, i.y0, width, lineHeight);
          cairo_fill(cr);
        }
        if (i.text.empty()) break;
        std::string shown = i.text;
        // Done before measuring, so that extents describe the string shown; it also leaves only
        // ASCII, which is valid as the UTF-8 cairo expects.
        for (char& c : shown)
          if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
        // As wide as the raster's text: the font's advance scaled across.
        cairo_text_extents_t extents;
        cairo_text_extents(cr, shown.c_str(), &extents);
        cairo_save(cr);
        // The start point is set before scaling, which would otherwise multiply x as well. A
        // raster width of 120 over an advance of 100 stretches the glyphs by 1.2; an advance of 0
        // is never divided by. Restoring afterwards keeps the scale from later items.
        cairo_move_to(cr, i.x0, i.y0 + Baseline(lineHeight));
        if (extents.x_advance > 0) cairo_scale(cr, width / extents.x_advance, 1.0);
        colour(i.colour);
        cairo_show_text(cr, shown.c_str());
        cairo_restore(cr);
        break;
      }
    }
  }
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF through the callback, so the status is read after it, and
  // before the surface is released.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo could not make the PDF: ") + cairo_status_to_string(status);
    bytes.clear();
    return false;
  }
  return true;
}

bool VectorFileBytes(const VectorDrawing& drawing, VectorFormat format,
                     std::vector<std::uint8_t>& bytes, std::string& error) {
  if (format == VectorFormat::pdf) return PdfBytes(drawing, bytes, error);
  const std::string text = SvgText(drawing);
  bytes.assign(text.begin(), text.end());
  return true;
}
