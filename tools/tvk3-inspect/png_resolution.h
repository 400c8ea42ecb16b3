// Adds the resolution to a PNG that Cairo wrote: Cairo's PNG writer leaves
// out the pHYs chunk, so the preview's PNG would not say how large it prints.
#pragma once

#include <cstdint>
#include <vector>

namespace tvk3::inspect {

// Inserts a pHYs chunk with dpi (in pixels per metre) after the IHDR chunk of
// png. Returns false when png is not a PNG with an IHDR chunk.
bool add_png_resolution(std::vector<std::uint8_t>& png, double dpi);

}  // namespace tvk3::inspect
