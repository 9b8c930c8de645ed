// Titled separators and group frames drawn into a picture box: an optional
// icon from the menu image list, a caption, and an etched line from the
// caption to the right edge; framed, the etched line runs around the box with
// the caption set into its top edge.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/picbox.h"

// Colours of the etched lines: button shadow and button highlight.
inline constexpr int32_t kEtchShadow = static_cast<int32_t>(0x80000010);
inline constexpr int32_t kEtchHighlight = static_cast<int32_t>(0x80000014);

// Draws the heading into box (see above). The box first takes the colour of
// the panel it sits on (recording it for the controls placed on the box).
// captionColour -1 prints in the box's fore colour. A failure (an icon key
// that the menu image list lacks) ends the routine with a fault report
// (logged, the user notified, no box).
void SetSeparator(PicBox& box, std::string_view caption, bool noLine, bool noIcon, bool framed,
                  std::string_view iconKey, int32_t captionColour);
