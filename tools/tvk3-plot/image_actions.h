// The picture file's image actions: "image" (a pixel-buffer image, bitonal,
// Index8 or RGB32, from an image file, a generator or a fill colour, scaled
// to the rectangle from start to end) and "shared_image"
// (a shared image from an image file or a generator, which the device pulls
// band by band). Image files are decoded when the action is read, so that a
// file that cannot be used stops the run before any job is written, and
// only once per run however many actions name them (image_file_cache.h).
#pragma once

#include <functional>
#include <string>

#include "action_tree.h"
#include "actions.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/smart_pointer.h"

namespace tvk3_plot {

// The folder that "file" names are relative to (the picture file's folder;
// empty: the working folder). Set before the actions are read.
void set_image_folder(const std::string& folder_of_picture_file);

// Whether "file" may be opened (true unless turned off). The fuzz target
// turns it off so that its inputs never open the machine's files.
void set_image_files_allowed(bool allowed);

// The folder a picture file lies in ("" when its path names no folder).
std::string folder_of(const std::string& picture_path);

// Told about every band a shared image hands out: its number and the count.
// One observer for the process; empty: none.
void set_band_observer(std::function<void(int band_number, int band_count)> observer);

// Checks and prepares an "image" or "shared_image" action (op says which),
// with the rendition the action's "rendition" gave; throws usage_error naming
// the action (`where`) and the field when it is unusable.
// `buffer_image`: an "image" action, otherwise a "shared_image".
std::function<void(HT_Renderer_Data&)> prepare_image_action(
    const value_ref& action, bool buffer_image, const action_place& where,
    const HT_Smart_Pointer<HT_Rendition>& rendition);

}  // namespace tvk3_plot
