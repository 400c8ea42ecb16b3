// The media and finishing instructions of a job: where the paper comes from
// (source index and its classes), whether a standard roll is loaded, and the
// sequence of media, margin, placement, colour, tray, size, cut and custom
// size commands that the job header sends. Pure functions of the driver's
// property copies and the media selection, so they are easy to check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "description/custom_property_copies.h"

namespace tvk3 {

// 1 when the media type is one of the roll standard names of the model group.
int roll_standard_flag(int device_id, std::u16string_view media_type_name);

// The size name as the printer sees it: a name beginning with "User-" is "UserDefined".
std::u16string printer_size_name(std::u16string_view size_name);

// The name begins with "UserDefined", "A1_x_2", "A0_x_2", "A1x2" or "A0x2".
bool is_irregular_size(std::u16string_view size_name);

// Source classes of a source index (false for -1 and for indices outside the lists).
bool is_roll_source(const custom_property_copies& p, int source);
bool is_sheet_source(const custom_property_copies& p, int source);
bool is_cut_source(const custom_property_copies& p, int source);
bool is_custom_size_source(const custom_property_copies& p, int source);

// Width and length of the selected media size, each truncated toward zero
// (and clamped to the 32-bit range).
struct size_dimensions {
  std::int32_t width = 0;
  std::int32_t length = 0;
};

struct media_selection {
  int source_index = -1;
  int roll_standard = 0;
  std::u16string_view size_name;              // as the configuration delivers it
  std::optional<size_dimensions> dimensions;  // none when the model does not list the size
};

// The media and finishing sequence, in the printer's order.
std::u16string media_finishing_sequence(const custom_property_copies& p, const media_selection& m);

// The whole job header with the media sequence inside.
std::u16string job_header_text(const custom_property_copies& p, const media_selection& m);

// The end of the job after the page end and the copies: the QOLVE close when
// the emulation entry is QOLVE, the PJL end, and the emulation to switch to.
std::u16string job_end_text(const custom_property_copies& p);

}  // namespace tvk3
