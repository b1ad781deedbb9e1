// Writes the glyph table of the web edition: the desktop's system font (the font fontconfig
// finds, rendered by FreeType through platform/text) drawn glyph by glyph into its cell, as
// text drawing cuts it, and kept as C++ source.
// Usage: quorvane_glyph_table_generator OUTPUT.cpp

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/font_file.h"
#include "platform/surface.h"
#include "platform/system_font.h"

namespace {

constexpr std::uint32_t kPaper = 0x00FFFFFF;
constexpr std::uint32_t kInk = 0x00000000;

// The cell of one glyph as the desktop draws it, row by row: '#' drawn, '.' not.
std::string CellInk(const GlyphFont& font, char c, LONG advance) {
  Surface cell;
  cell.Resize(advance, font.LineHeight(), kPaper);
  font.Draw(cell, kNoClip, 0, 0, std::string(1, c), kInk, nullptr);
  std::string ink;
  for (std::uint32_t pixel : cell.pixels) ink += pixel == kInk ? '#' : '.';
  return ink;
}

std::string TableSource(const GlyphFont& font, const std::string& fontName) {
  std::ostringstream out;
  out << "// Written by quorvane_glyph_table_generator from the desktop's system font (" << fontName
      << ");\n// do not edit: the build writes it again.\n\n"
      << "#include \"glyph_table.h\"\n\n"
      << "const GlyphTable kGlyphTable = {\n"
      << "    " << font.LineHeight() << ",  // line height\n"
      << "    {\n";
  for (int code = GlyphFont::kFirst; code <= GlyphFont::kLast; ++code) {
    const char c = static_cast<char>(code);
    const LONG advance = font.Width(std::string(1, c));
    const std::string ink = advance > 0 ? CellInk(font, c, advance) : std::string();
    char comment[32];
    std::snprintf(comment, sizeof comment, "0x%02X", code);
    out << "        // " << comment;
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) out << ' ' << c;
    out << "\n        {" << advance << ",\n";
    if (ink.empty()) out << "         \"\"";
    for (std::size_t row = 0; row * advance < ink.size(); ++row) {
      out << (row == 0 ? "" : "\n") << "         \"" << ink.substr(row * advance, advance) << '"';
    }
    out << "},\n";
  }
  out << "    }};\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quorvane_glyph_table_generator OUTPUT.cpp\n";
    return 2;
  }
  const std::filesystem::path output = argv[1];
  const GlyphFont& font = SystemFont();
  if (!font.Loaded()) {
    std::cerr << "quorvane_glyph_table_generator: no font for text: the table is not written\n";
    return 1;
  }
  std::string path;
  int faceIndex = 0;
  std::string error;
  const std::string fontName = FindSansSerifFont(&path, &faceIndex, &error)
                                   ? std::filesystem::path(path).filename().string() + ", face " +
                                         std::to_string(faceIndex)
                                   : "the font fontconfig finds";

  // Written whole under another name first, so a failed run leaves no half table behind.
  const std::filesystem::path partial = output.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << TableSource(font, fontName);
    out.flush();
    if (!out) {
      std::cerr << "quorvane_glyph_table_generator: could not write " << partial.string() << '\n';
      return 1;
    }
  }
  std::error_code renamed;
  std::filesystem::rename(partial, output, renamed);
  if (renamed) {
    std::cerr << "quorvane_glyph_table_generator: could not write " << output.string() << ": "
              << renamed.message() << '\n';
    return 1;
  }
  return 0;
}
