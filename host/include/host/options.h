// Renderer and plotter options, and the option tables through which a driver
// offers named boolean options to the host.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "host/object.h"
#include "host/palette.h"
#include "host/smart_pointer.h"
#include "host/string.h"
#include "host/types.h"

// What a renderer asks for (requested) and what the host grants (current).
class HT_Renderer_Options {
 public:
  void set_buffer_depth(int depth) { m_buffer_depth = depth; }
  int buffer_depth() const { return m_buffer_depth; }
  void set_pixel_aspect(double aspect) { m_pixel_aspect = aspect; }
  double pixel_aspect() const { return m_pixel_aspect; }
  void set_window_origin(int x, int y) { m_origin_x = x; m_origin_y = y; }
  void set_window_size(int width, int height) { m_width = width; m_height = height; }
  HT_Int_Size window_size() const { return {m_width, m_height}; }
  // The window in device units: x from origin to origin + width - 1, likewise y.
  // The far edges are worked out in 64 bits and clamped to the 32-bit range,
  // so that no window size overflows.
  HT_Int_Rectangle window_extent() const {
    return {m_origin_x, far_edge(m_origin_x, m_width), m_origin_y, far_edge(m_origin_y, m_height)};
  }
  void set_color_system(int system) { m_color_system = system; }
  int color_system() const { return m_color_system; }
  void set_bitonal_format(int format) { m_bitonal_format = format; }
  int bitonal_format() const { return m_bitonal_format; }
  void set_pattern_scale(double scale) { m_pattern_scale = scale; }
  double pattern_scale() const { return m_pattern_scale; }
  // The renderer's palette (shared: the options keep a reference).
  void set_palette(HT_Palette* palette);
  HT_Palette* palette() const { return m_palette.get(); }

 private:
  static int far_edge(int origin, int size) {
    const long long edge = static_cast<long long>(origin) + size - 1;
    constexpr long long lo = std::numeric_limits<int>::min();
    constexpr long long hi = std::numeric_limits<int>::max();
    return static_cast<int>(edge < lo ? lo : (edge > hi ? hi : edge));
  }

  int m_buffer_depth = 0;
  double m_pixel_aspect = 1.0;
  int m_origin_x = 0, m_origin_y = 0, m_width = 0, m_height = 0;
  int m_color_system = HT_COLOR_SYSTEM_RGB;
  int m_bitonal_format = 0;
  double m_pattern_scale = 0.0;  // 0: the device has set none
  HT_Smart_Pointer<HT_Palette> m_palette;
};

class HT_Plotter_Options {
 public:
  void set_true_arcs(int mode) { m_true_arcs = mode; }
  int true_arcs() const { return m_true_arcs; }

 private:
  int m_true_arcs = 0;
};

// A named boolean option a driver offers to the host.
class HT_Option : public HT_Object {
 public:
  HT_Option(const char16_t* name, int scope, bool flag)
      : m_name(name), m_scope(scope), m_value(flag) {}
  const HT_String& name() const { return m_name; }
  int scope() const { return m_scope; }
  bool value() const { return m_value; }
  void set_value(bool value) { m_value = value; }

 private:
  HT_String m_name;
  int m_scope;
  bool m_value;
};

class HT_Option_Table {
 public:
  // Stores a copy of the option and returns the handle of the stored option;
  // the handle stays valid for the table's lifetime.
  HT_Option* add(const HT_Option& option);
  // The option of that name, or null.
  HT_Option* find(std::u16string_view name) const;
  std::size_t size() const { return m_options.size(); }

 private:
  std::vector<std::unique_ptr<HT_Option>> m_options;
};
