// The image files of a run, each decoded once however many actions name it,
// also when the picture file is read twice (checked whole, then drawn, for a
// job sent to standard output, a device or a pipe). A file is known by its
// resolved path, size and modification time, so a file replaced during the
// run is decoded anew. The decoded files kept together hold at most
// max_cached_image_pixels; beyond that the longest kept are let go first.
// One cache per process; not for use from several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/image_sources.h"

namespace tvk3_plot {

// Two files of the largest size an image file may have (400 MB decoded).
inline constexpr std::int64_t max_cached_image_pixels = 2 * HD_Image_File_Max_Pixels;

// The decoded image file at path (UTF-8). Throws HT_Image_Source_Error as
// HD_Open_Image_File does.
std::shared_ptr<const HT_Pixel_Source> cached_image_file(const std::string& path);

// How many image files this process has decoded (tests count on it).
long image_files_decoded();

}  // namespace tvk3_plot
