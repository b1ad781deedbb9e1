/*
 * Restyles links after the painting is done, telling a link's pixels by comparing the painting
 * with links to the one without. StyleLinks changes a picture that already shows them, or a
 * drawing list, and PutLinksOver adds them to a map drawn on the bare painting.
 */
#include "pictures/link_style.h"

#include <algorithm>

std::optional<LinkStyle> ParseLinkStyle(const std::string& text) {
  if (text == "all") return LinkStyle::all;
  if (text == "faint") return LinkStyle::faint;
  if (text == "none") return LinkStyle::none;
  return std::nullopt;
}

void StyleLinks(Surface& picture, const Surface& withLinks, const Surface& withoutLinks,
                LinkStyle style) {
  if (style == LinkStyle::all) return;
  picture.Settle();
  // Only the part common to the three surfaces is compared, so strip rows below the client area
  // stay untouched.
  const LONG width = std::min({picture.width, withLinks.width, withoutLinks.width});
  const LONG height = std::min({picture.height, withLinks.height, withoutLinks.height});
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      const std::uint32_t link = withLinks.At(x, y), ground = withoutLinks.At(x, y);
      std::uint32_t& p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      // A pixel that no longer has the link's colour has been drawn over since, and is kept.
      if (link == ground || p != link) continue;
      p = style == LinkStyle::none ? ground : kFaintLinkColour;
    }
  }
}

void PutLinksOver(Surface& picture, const Surface& withLinks, const Surface& bare, LinkStyle style) {
  if (style == LinkStyle::none) return;
  picture.Settle();
  const LONG width = std::min({picture.width, withLinks.width, bare.width});
  const LONG height = std::min({picture.height, withLinks.height, bare.height});
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      const std::uint32_t link = withLinks.At(x, y);
      if (link == bare.At(x, y)) continue;
      std::uint32_t& p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      if (style == LinkStyle::all) {
        p = link;
        continue;
      }
      // Two thirds of the colour under it, a third of the link's.
      std::uint32_t shade = 0;
      // Each channel is mixed on its own: a black link over white gives (2 * 255 + 0) / 3 = 170,
      // or 0xAA.
      for (int shift : {16, 8, 0}) {
        const std::uint32_t under = (p >> shift) & 0xFF, over = (link >> shift) & 0xFF;
        shade |= ((2 * under + over) / 3) << shift;
      }
      p = shade;
    }
  }
}

void StyleLinks(VectorDrawing& painting, LinkStyle style) {
  if (style == LinkStyle::all) return;
  auto& items = painting.items;
  // Only black lines count, so texts, fills and lines in other colours pass through unchanged.
  const auto isLink = [](const VectorItem& i) {
    return i.kind == VectorItem::Kind::line && i.colour == 0x000000;
  };
  if (style == LinkStyle::none) {
    // The remaining items keep their order, which decides what lies on top.
    items.erase(std::remove_if(items.begin(), items.end(), isLink), items.end());
    return;
  }
  for (VectorItem& i : items)
    if (isLink(i)) i.colour = kFaintLinkColour;
}
