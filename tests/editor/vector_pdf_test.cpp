// The PDF of a scene's drawing list, made by cairo: apart from the other vector tests because
// cairo's font loading (fontconfig's) leaks under the sanitizers, as PLplot's does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/scene_drawing.h"
#include "platform/vector_files.h"
#include "tests/editor/medium_scene.h"

namespace {

TEST(VectorPdf, ADrawingListMakesAPdf) {
  MediumScene scene;
  const VectorDrawing d = ListSceneDrawing(scene.View(), 640, 480);
  std::vector<std::uint8_t> pdf;
  std::string error;
  ASSERT_TRUE(PdfBytes(d, pdf, error)) << error;
  ASSERT_GT(pdf.size(), 5u);
  EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
  EXPECT_EQ(std::string(pdf.end() - 6, pdf.end() - 1), "%%EOF");
}

}  // namespace
