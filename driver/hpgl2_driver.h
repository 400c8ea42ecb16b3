// HPGL2_Driver: the output device the host renders into. It turns the host's
// drawing calls for one picture into one print job (PJL framing, HP-GL/2
// vectors, RTL raster), caches what it already told the printer, and sends
// every byte through one write path to the host's output channel, which does
// the buffering. The host calls one driver from one thread at a time.
//
// The virtual operations are declared in slot order: 0 to 28 are the host's
// (renderer.h), 29 to 101 the driver's own.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "description/custom_property_copies.h"
#include "driver/attribute_cache.h"
#include "driver/command.h"
#include "driver/image_geometry.h"
#include "driver/rt_row_buffers.h"
#include "host/plotter_io.h"
#include "host/plotter_objects.h"
#include "host/progress.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/shared_image.h"

namespace tvk3 {
struct vector_drawing;
struct image_worker;
// The clip polygon of a band request: points as x, y pairs and the sizes of
// its contours, kept by the image worker until the image is done.
struct band_clip {
  std::vector<std::int32_t> points;
  std::vector<std::int32_t> contour_sizes;
};
}  // namespace tvk3

class HPGL2_Driver : public HT_Plotter_Device_Data {
  // The drawing callbacks record the pen position where a primitive leaves it.
  friend struct tvk3::vector_drawing;
  // The shared-image worker reads the image state and the options.
  friend struct tvk3::image_worker;

 public:
  HPGL2_Driver();

  // --- Host-declared slots 0 to 28 -------------------------------------------
  ~HPGL2_Driver() override;                                                      // 0
  int renderer_query() const override;                                           // 1
  HT_Renderer_Options& get_requested_options() override;                         // 2
  HT_Renderer_Options& get_requested_renderer_options() override;                // 3
  HT_Device_Option_Table& get_device_option_table() override;                    // 6
  int establish() override;                                                      // 7
  void begin_picture(const HT_Document_Info& document) override;                 // 9
  void end_picture() override;                                                   // 11
  void update() override;                                                        // 13
  bool is_pen_indexed_device() const override;                                   // 15
  bool set_plotter_definition(HT_Plotter_Definition* definition) override;       // 16
  void set_error_handler(const HT_Smart_Pointer<HT_Error_Handler>& h) override;  // 17
  HT_Plotter_Definition* create_plotter_definition() override;                   // 18
  int begin_banding() override;                                                  // 19
  bool next_band(HT_Int_Rectangle& band) override;                               // 20
  bool device_query() const override;                                            // 26

  // --- The driver's own slots ---------------------------------------------------
  // Write path: bytes and length; 0 when written (or dropped after an abort),
  // 1 when this write failed.
  virtual int write_output(const unsigned char* bytes, int length);  // 29
  // HP-GL/2 encoded-number digits of value, then a zero byte (buffer ≥ 8 bytes).
  // Returns the number of digits.
  virtual int encode_pe_7bit(std::int32_t value, unsigned char* buffer);  // 30
  virtual int encode_pe_8bit(std::int32_t value, unsigned char* buffer);  // 31
  virtual void read_custom_properties();                                  // 32
  virtual bool setup_color_system();                                      // 33
  virtual void pen_widths_from_configuration();                           // 34
  virtual void prepare_pen_table();                                       // 35
  virtual void send_pen_palette();                                        // 36
  virtual void default_line_attributes();                                 // 37
  virtual void merge_and_transparency();                                  // 38
  virtual bool cancel_requested();                                        // 39
  virtual void abort_picture();                                           // 40
  virtual void job_header();                                              // 41
  virtual void page_setup();                                              // 42
  // Command builders, one HP-GL/2 command each.
  virtual void replot(int copies);                                   // 43
  virtual void end_page();                                           // 44
  virtual void pen_down();                                           // 45
  virtual void pen_up();                                             // 46
  virtual void select_pen(int pen);                                  // 47
  virtual void line_type(int type, float length);                    // 48
  virtual void plot_point(int x, int y, bool up);                    // 49
  virtual void relative_rectangle(int width, int height);            // 50
  virtual void circle(int x, int y, int radius);                     // 51
  virtual void edge_rectangle(int x0, int y0, int x1, int y1);       // 52
  virtual void arc_absolute(int x, int y, int unused, float sweep);  // 53
  virtual void anchor_corner(int x, int y);                          // 54
  virtual void begin_polygon();                                      // 55
  virtual void polygon_vertex(int x, int y, bool up);                // 56
  virtual void close_and_fill_polygon();                             // 57
  virtual void terminate_encoded();                                  // 58
  virtual void line_attributes(int cap, int join);                   // 59
  virtual void user_line_type(int row);                              // 60
  virtual void number_of_pens(int count);                            // 61
  virtual void pen_color(int pen, int red, int green, int blue);     // 62
  virtual void pen_width(int pen, float width);                      // 63
  virtual void width_unit(int mode);                                 // 64
  virtual void raster_fill(int index, int width, int height, const unsigned char* rows,
                           int set_value, int clear_value);  // 65
  virtual void fill_solid();                                 // 66
  virtual void fill_cross_hatch();                           // 67
  virtual void fill_hatch_0();                               // 68
  virtual void fill_hatch_45();                              // 69
  virtual void fill_hatch_135();                             // 70
  virtual void fill_hatch_90();                              // 71
  // Raster output.
  virtual void begin_raster(int source_width, int source_height, int destination_width,
                            int destination_height, int resolution);  // 72
  virtual int send_raster_row(int length, const unsigned char* bytes, int kind, int red, int green,
                              int blue);                                           // 73
  virtual int send_raster_row32(int count, const unsigned char* bytes, int kind);  // 74
  virtual void end_raster();                                                       // 75
  virtual void move_to_image_corner(int x, int y, int flag);                       // 76
  virtual void build_dither_masks();                                               // 77
  virtual int row_to_grey(int row, int count, int unused);                         // 78
  virtual int next_packbits_run(int run_index, int run_count);                     // 79
  virtual int dither_row(int row, int count, bool colour);                         // 80
  virtual int packbits_encode(int length, const unsigned char* bytes);             // 81
  virtual void set_raster_palette_entry(int red, int green, int blue, int index);  // 82
  virtual int emulation() const;                                                   // 83
  virtual void select_raster_format();                                             // 84
  virtual void select_media_source();                                              // 85
  virtual void select_roll_standard();                                             // 86
  // Line and fill attributes.
  virtual void apply_line_width(const HT_Rendition& rendition);               // 87
  virtual bool apply_line_type(const HT_Rendition& rendition);                // 88
  virtual bool apply_fill_type(const HT_Rendition& rendition, int x, int y);  // 89
  virtual bool apply_user_fill(const HT_Rendition& rendition);                // 90
  virtual void apply_pen(const HT_Rendition& rendition);                      // 91
  virtual void reset_attribute_cache();                                       // 92
  virtual int pen_for_color(const HT_Rendition& rendition);                   // 93
  virtual int pen_for_contrast_color(const HT_Rendition& rendition);          // 94
  virtual void allocate_row_buffer(int size);                                 // 95
  virtual void free_row_buffer();                                             // 96
  // Image rendering.
  virtual void choose_image_method(int mode, const HT_Image_Description& image);  // 97
  // Fills the request for the rendering method; returns the source row count.
  virtual int prepare_band_request(const HT_Image_Description& image,
                                   const HT_RGB32& rendition_color, int source_width,
                                   int source_height, HT_RGB32* palette_table,
                                   const HT_Palette* palette, const HT_Rendition& rendition,
                                   HT_Band_Request& request, tvk3::band_clip& clip);  // 98
  virtual int count_palette_entries_in_use(const HT_Palette& palette) const;          // 99
  virtual int no_transparent_index() const;                                           // 100
  virtual bool raster_images_supported() const;                                       // 101

  // --- Images (image_routines.cpp, images.cpp, image_workers.cpp) -----------------
  // The pixel-buffer images: start and end corner, row length in bytes, the
  // rows; the bitonal one also its bitonal format.
  void draw_bitonal_buffer(const HT_Rendition* rendition, const HT_DCI_Point& start,
                           const HT_DCI_Point& end, int row_bytes, const unsigned char* pixels,
                           int format);
  void draw_index8_buffer(const HT_Rendition* rendition, const HT_DCI_Point& start,
                          const HT_DCI_Point& end, int row_bytes, const unsigned char* pixels);
  void draw_rgb32_buffer(const HT_Rendition* rendition, const HT_DCI_Point& start,
                         const HT_DCI_Point& end, int row_bytes, const unsigned char* pixels);
  // A shared image whose start corner is point (device units, before mapping).
  void draw_shared_image(const HT_Rendition* rendition, const HT_DCI_Point& point,
                         HT_Shared_Image* image);
  // The same with a float point, truncated toward zero; a point beyond the
  // 32-bit range (or not a number) refuses the image (refuse_image) when the
  // image would reach the job.
  void draw_shared_image(const HT_Rendition* rendition, const HT_Point& point,
                         HT_Shared_Image* image);

  // Memory ran out inside the picture (the drawing callbacks and the picture
  // cycle call this): the picture is aborted like a cancelled one, with the
  // trailer when write_trailer is set and the trailer was not begun, else
  // with the channel closed where the job stands; later writes are dropped
  // and the progress monitor gets the failure report of a failed write.
  void end_on_exhausted_memory(bool write_trailer);

  // --- Reading the state (tests and the drawing callbacks) -----------------------
  const tvk3::custom_property_copies& properties() const { return m_props; }
  const tvk3::attribute_cache& cache() const { return m_attribute_cache; }
  HT_Plotter_Definition* plotter_definition() const { return m_plotter_def; }
  HT_Plotter_IO* plotter_io() const { return m_plotter_io.get(); }
  bool aborted() const { return m_aborted; }
  bool pen_is_up() const { return m_pen_up; }
  int last_x() const { return m_last_x; }
  int last_y() const { return m_last_y; }
  int units_per_inch_x() const { return m_units_per_inch_x; }
  int units_per_inch_y() const { return m_units_per_inch_y; }
  bool no_phys_pens() const { return m_no_phys_pens; }
  bool virtual_pens() const { return m_virtual_pens; }
  bool pe_seven_bit() const { return m_pe_seven_bit; }
  std::uint32_t optional_hpgl2_cmds() const { return m_optional_hpgl2_cmds; }
  std::uint32_t optional_rtl_cmds() const { return m_optional_rtl_cmds; }
  int image_mode(int which) const { return m_image_modes[which == 0 ? 0 : 1]; }
  int image_quality() const { return m_image_quality; }
  bool rotated_page() const { return m_rotated != 0; }
  int black_pen_number() const { return m_black_pen; }
  double reduction_factor() const { return m_raster.reduction_factor; }
  int rendering_method() const { return m_raster.rendering_method; }
  bool expand_to_rgb() const { return m_raster.expand_to_rgb; }
  bool palette_from_host() const { return m_raster.palette_from_host; }
  bool raster_transparency() const { return m_raster.transparency; }
  const std::array<std::int32_t, 3>& raster_palette_entry(int index) const {
    return m_raster.palette.at(static_cast<std::size_t>(index));
  }
  // The dithered bit planes of the last row (dither_row): plane 0 cyan (or
  // grey), 1 magenta, 2 yellow.
  const unsigned char* raster_plane(int plane) const {
    return m_raster_rows.planes[plane == 1 ? 1 : plane == 2 ? 2 : 0].data();
  }
  // The component rows dither_row and row_to_grey read (0 red, 1 green, 2 blue).
  unsigned char* raster_component_row(int component) {
    m_raster_rows.reserve_pixels(tvk3::raster_row_buffers::initial_pixels);
    return (component == 1   ? m_raster_rows.green
            : component == 2 ? m_raster_rows.blue
                             : m_raster_rows.red)
        .data();
  }
  const unsigned char* raster_interleaved_row() const { return m_raster_rows.interleaved.data(); }
  HT_Plot_Progress_Monitor* progress_monitor() const { return m_progress; }
  // The option handles registered in option table `table` (0 or 1):
  // 0 "DrawRectIfNoRasterSupport", 1 "FreezeAnchor".
  HT_Option* option_handle(int table, int which) const {
    return m_option_handles[table == 0 ? 0 : 1][which == 0 ? 0 : 1];
  }

 protected:
  // The one Emulation gate of the command builders: while the Emulation copy
  // is 0 they write nothing (but still track the pen state).
  bool gate_open() const { return emulation() != 0; }
  // Writes a command through write_output when the gate is open.
  void send(const tvk3::command& text) {
    if (!text.sendable())
      refuse_number();
    else if (gate_open())
      send_always(text);
  }
  // Writes a command whatever the gate says (job framing, page set-up and
  // the few builders that are not gated).
  void send_always(const tvk3::command& text) {
    if (!text.sendable())
      refuse_number();
    else if (text.size() > 0)
      write_output(text.bytes(), static_cast<int>(text.size()));
  }

 public:
  // A number of a command was not finite or outside the range its parameter
  // takes: the command is not written, the progress monitor gets the failure
  // report, and the drawing callback that asked for it sends nothing more of
  // its primitive (take_refused_number).
  void refuse_number();
  // An image whose corner or sizes do not fit the job's numbers: nothing of
  // it is written, and the progress monitor gets the failure report of a
  // refused number; the primitives after it are drawn as usual.
  void refuse_image();
  // True once after a number was refused; the drawing callbacks ask after
  // the attributes of a primitive and leave the primitive out.
  bool take_refused_number() {
    const bool refused = m_number_refused;
    m_number_refused = false;
    return refused;
  }

 protected:
  // The bodies of the host-called slots of the same names, run inside the
  // module boundary (runtime/module_boundary.h).
  void make_output_channel(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  bool adopt_plotter_definition(HT_Plotter_Definition* definition);
  int size_window();
  void start_picture(const HT_Document_Info& document);
  void finish_picture();

  // Converts wide text to code page 1252 (one byte per unit) and writes it.
  void write_text(const char16_t* text, std::size_t length);
  void write_text(std::u16string_view text) { write_text(text.data(), text.size()); }

  // Raster rows (rt_raster.cpp): the component rows of count pixels in the
  // picture's format, and one plane or row with its transfer header.
  void send_component_rows(int count);
  void send_rgb_row(const unsigned char* rgb, std::size_t n);
  void send_planes(std::size_t n);
  void send_raster_bytes(const unsigned char* bytes, std::size_t length, char terminator);
  // The black pen, defined first when there is none (pens.cpp).
  int black_pen();
  // Whether a shared image reaches the job: an 8-bit one unless its image
  // mode is 0, any other through the host's standard routine.
  bool shared_image_drawn(const HT_Shared_Image& image) const;
  // An 8-bit shared image between its mapped start and end corners.
  void render_shared_image(const HT_Rendition& rendition, const HT_DCI_Point& start,
                           const HT_DCI_Point& end, HT_Shared_Image& image);
  // The corner, size, raster block and rows of a pixel-buffer image; false
  // when it has none, or when its corner or sizes do not fit the job's
  // numbers or its rows (of bits_per_pixel each) hold fewer pixels than it
  // is wide (the image is refused, refuse_image).
  struct buffer_image {
    int corner_x, corner_y, width, height;
    tvk3::raster_size raster;
  };
  bool place_buffer_image(const HT_DCI_Point& start, const HT_DCI_Point& end, int row_bytes,
                          int bits_per_pixel, const unsigned char* pixels, buffer_image& placed);
  // The opaque raster block of a placed pixel buffer of 1-bit pixels (kind
  // 1) or palette indices (kind 8): rows from the last to the first, each
  // turned end for end by whole pixels and as wide as the image.
  void send_mirrored_rows(const buffer_image& image, int row_bytes, const unsigned char* pixels,
                          int kind);

  HT_Smart_Pointer<HT_Plotter_IO> m_plotter_io;
  std::uint32_t m_optional_hpgl2_cmds = 0;
  std::uint32_t m_optional_rtl_cmds = 0;
  bool m_pen_up = true;
  std::int32_t m_last_x = 0;
  std::int32_t m_last_y = 0;
  bool m_pe_open = false;
  bool m_pe_seven_bit = false;
  std::int32_t m_units_per_inch_x = 1016;
  std::int32_t m_units_per_inch_y = 1016;
  HT_Palette* m_palette = nullptr;  // the pen palette holder (counted reference)
  bool m_no_phys_pens = false;
  std::int32_t m_image_modes[2] = {0, 0};
  std::int32_t m_image_quality = 50;
  bool m_virtual_pens = false;
  HT_Plot_Progress_Monitor* m_progress = nullptr;  // not owned
  bool m_aborted = false;
  bool m_number_refused = false;
  // Free-pen queue: the head is the pen least recently (re)assigned.
  std::deque<short> m_pen_numbers;
  bool m_pen_palette_ready = false;
  std::int32_t m_current_pen = -1;
  std::int32_t m_polygon_mode = 0;
  tvk3::custom_property_copies m_props;
  std::int32_t m_rotated = 0;
  std::int32_t m_previous_pen = -1;
  std::int32_t m_black_pen = -1;
  // Raster and image state.
  struct raster_state {
    bool colour = false;
    bool contone = false;
    bool bilevel = false;
    bool transparency = false;
    // Between begin_raster and end_raster: the printer is in RTL.
    bool in_block = false;
    // The source width of the open block, in pixels (0 outside a block).
    int width = 0;
    int dither_row = 0;
    double reduction_factor = 1.0;
    int rendering_method = 3;
    bool expand_to_rgb = false;
    bool palette_from_host = false;
    // Red, green and blue of each index, for 8-bit indexed rows; never sent.
    std::array<std::array<std::int32_t, 3>, 256> palette{};
    // The row scratch buffer of the image being drawn (allocate_row_buffer).
    std::vector<unsigned char> row_buffer;
  } m_raster;
  tvk3::raster_row_buffers m_raster_rows;
  // The PackBits input copy of packbits_encode, walked by next_packbits_run.
  std::vector<unsigned char> m_packbits_input;
  std::int32_t m_source_index = -1;
  std::int32_t m_roll_standard = 0;
  HT_Option* m_option_handles[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
  tvk3::attribute_cache m_attribute_cache;
  // Cleared by reset_attribute_cache after every shared image; no output
  // depends on them.
  std::int32_t m_image_attribute_values[3] = {0, 0, 0};
};

// Creates a driver with the host allocator; null when memory is exhausted.
HPGL2_Driver* tvk3_create_driver();
