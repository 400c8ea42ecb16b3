// The host calls the driver through its virtual slots, so each operation must
// sit in its slot. With GCC's C++ ABI a pointer to a virtual member holds
// 1 + the byte offset of its vtable entry; the virtual destructor takes the
// first two entries, so slot n (n >= 1) is vtable entry n + 1.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "driver/hpgl2_driver.h"

namespace {

// Turns a pointer to a virtual member of HPGL2_Driver into its vtable index and compares that
// index with a hand-numbered table. The SLOT macro builds one slot_case per operation, pairing the
// expected slot with the index computed here, and the single test walks the table in order. The
// adjust half of the pointer plays no part in the result. On a 64-bit platform slot 1 is stored as
// 17, and (17 - 1) / 8 gives entry 2.
template <class F>
long vtable_entry(F f) {
  struct representation {
    std::uintptr_t ptr;
    std::ptrdiff_t adjust;
  } rep;
  // Fails the build where a member pointer is not two words, since the copy below would then read
  // the wrong layout.
  static_assert(sizeof(F) == sizeof(representation));
  // The bytes are copied because the language offers no conversion from a member pointer to an
  // integer.
  std::memcpy(&rep, &f, sizeof rep);
  return static_cast<long>((rep.ptr - 1) / sizeof(void*));
}

// Keeps slot and entry apart, so that a mistake in the table's numbering and a mistake in the
// class layout give different messages.
struct slot_case {
  const char* name;
  int slot;
  long entry;
};

// The member must be accessible and not overloaded, or the compiler cannot deduce which pointer
// type to pass to vtable_entry. The name is taken from the same token, so a failure message cannot
// drift from the member tested.
#define SLOT(n, member) slot_case{#member, n, vtable_entry(&HPGL2_Driver::member)}

TEST(DriverSlotOrder, EveryOperationSitsInItsSlot) {
  const slot_case cases[] = {
      SLOT(1, renderer_query), SLOT(2, get_requested_options),
      SLOT(3, get_requested_renderer_options), SLOT(4, optimize_current_options),
      SLOT(5, optimize_current_renderer_options), SLOT(6, get_device_option_table),
      SLOT(7, establish), SLOT(8, establish_all), SLOT(9, begin_picture),
      SLOT(10, begin_picture_all), SLOT(11, end_picture), SLOT(12, end_picture_all),
      SLOT(13, update), SLOT(14, update_all), SLOT(15, is_pen_indexed_device),
      SLOT(16, set_plotter_definition), SLOT(17, set_error_handler),
      SLOT(18, create_plotter_definition), SLOT(19, begin_banding), SLOT(20, next_band),
      SLOT(21, is_preplot_pass), SLOT(22, can_alpha_blend), SLOT(23, truetype_text_info),
      SLOT(24, set_true_bounds), SLOT(25, set_current_viewport_bounds), SLOT(26, device_query),
      SLOT(27, set_plot_transparency), SLOT(28, get_plot_transparency),
      SLOT(29, write_output), SLOT(30, encode_pe_7bit), SLOT(31, encode_pe_8bit),
      SLOT(32, read_custom_properties), SLOT(33, setup_color_system),
      SLOT(34, pen_widths_from_configuration), SLOT(35, prepare_pen_table),
      SLOT(36, send_pen_palette), SLOT(37, default_line_attributes),
      SLOT(38, merge_and_transparency), SLOT(39, cancel_requested), SLOT(40, abort_picture),
      SLOT(41, job_header), SLOT(42, page_setup), SLOT(43, replot), SLOT(44, end_page),
      SLOT(45, pen_down), SLOT(46, pen_up), SLOT(47, select_pen), SLOT(48, line_type),
      SLOT(49, plot_point), SLOT(50, relative_rectangle), SLOT(51, circle),
      SLOT(52, edge_rectangle), SLOT(53, arc_absolute), SLOT(54, anchor_corner),
      SLOT(55, begin_polygon), SLOT(56, polygon_vertex), SLOT(57, close_and_fill_polygon),
      SLOT(58, terminate_encoded), SLOT(59, line_attributes), SLOT(60, user_line_type),
      SLOT(61, number_of_pens), SLOT(62, pen_color), SLOT(63, pen_width), SLOT(64, width_unit),
      SLOT(65, raster_fill), SLOT(66, fill_solid), SLOT(67, fill_cross_hatch),
      SLOT(68, fill_hatch_0), SLOT(69, fill_hatch_45), SLOT(70, fill_hatch_135),
      SLOT(71, fill_hatch_90), SLOT(72, begin_raster), SLOT(73, send_raster_row),
      SLOT(74, send_raster_row32), SLOT(75, end_raster), SLOT(76, move_to_image_corner),
      SLOT(77, build_dither_masks), SLOT(78, row_to_grey), SLOT(79, next_packbits_run),
      SLOT(80, dither_row), SLOT(81, packbits_encode), SLOT(82, set_raster_palette_entry),
      SLOT(83, emulation), SLOT(84, select_raster_format), SLOT(85, select_media_source),
      SLOT(86, select_roll_standard), SLOT(87, apply_line_width), SLOT(88, apply_line_type),
      SLOT(89, apply_fill_type), SLOT(90, apply_user_fill), SLOT(91, apply_pen),
      SLOT(92, reset_attribute_cache), SLOT(93, pen_for_color),
      SLOT(94, pen_for_contrast_color), SLOT(95, allocate_row_buffer),
      SLOT(96, free_row_buffer), SLOT(97, choose_image_method),
      SLOT(98, prepare_band_request), SLOT(99, count_palette_entries_in_use),
      SLOT(100, no_transparent_index), SLOT(101, raster_images_supported),
  };
  // Counts along with the rows, so a skipped, repeated or swapped slot number in the table fails
  // even if the members themselves are laid out correctly.
  int expected_slot = 1;
  for (const slot_case& c : cases) {
    EXPECT_EQ(c.slot, expected_slot++) << "table out of order at " << c.name;
    // The last row, slot 101, must therefore be entry 102. The check does not stop at the first
    // failure: a virtual inserted in the middle of the class shows up as a run of failures that
    // starts at the slot where it was inserted.
    EXPECT_EQ(c.entry, c.slot + 1) << c.name << " is not in slot " << c.slot;
  }
}

}  // namespace
