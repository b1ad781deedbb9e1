#pragma once
// How a picture shows the scene's links: as the editor paints them (all), faint, or not at all,
// so that a route or a map over a scene of many links can be seen. The editor's painting is
// restyled, not painted anew: a link's pixels are those where the painting of the view differs
// from the painting of the same view without links, and only the pixels where the picture still
// shows such a link change.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"
#include "platform/vector_drawing.h"

enum class LinkStyle { all, faint, none };

// "all", "faint" or "none".
std::optional<LinkStyle> ParseLinkStyle(const std::string& text);

// The colour a faint link is drawn in.
inline constexpr std::uint32_t kFaintLinkColour = 0xC8C8C8;

// In picture (which shows the painting withLinks at its top, perhaps with more drawn over it),
// each pixel of a link that still shows the link becomes withoutLinks' pixel (none) or faint.
void StyleLinks(Surface& picture, const Surface& withLinks, const Surface& withoutLinks,
                LinkStyle style);
// For a map drawn over the painting without links (bare, at picture's top): the links put back
// over it as the style asks: black (all), a shade of what the map shows there (faint), or not at
// all (none).
void PutLinksOver(Surface& picture, const Surface& withLinks, const Surface& bare, LinkStyle style);
// The same for the painting's list (editor/scene_drawing.h), whose black lines are its links.
void StyleLinks(VectorDrawing& painting, LinkStyle style);
