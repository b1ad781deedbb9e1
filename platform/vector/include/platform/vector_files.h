#pragma once
// A drawing list as an SVG or PDF file, in memory: width x height (pixels, or points in the PDF),
// every item in order, so that the file looks like the surface the same drawing fills: fills as
// rectangles, each line as one line through its pixels' centres (width pixels wide; a one-pixel
// line crisp), text in the system font's family at its cell, as wide as the raster draws it, on
// its opaque cell.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vector_drawing.h"

enum class VectorFormat { svg, pdf };

// The format a file name asks for by its extension (.svg or .pdf, in any case); none for
// another one.
bool VectorFormatOf(const std::string& path, VectorFormat& format);

std::string SvgText(const VectorDrawing& drawing);
// False (error says why) when cairo cannot make the PDF.
bool PdfBytes(const VectorDrawing& drawing, std::vector<std::uint8_t>& bytes, std::string& error);
// Either, by format.
bool VectorFileBytes(const VectorDrawing& drawing, VectorFormat format,
                     std::vector<std::uint8_t>& bytes, std::string& error);
