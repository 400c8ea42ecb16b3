// The parts of a plotter's capabilities and configuration: media, output
// channel, physical pens, raster, line types, resolution/colour/memory and
// initialisation/termination. Plain host data with getters, setters and a deep
// clone; the caps loader fills them from the model file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/object.h"
#include "host/smart_pointer.h"
#include "host/string.h"
#include "host/types.h"

// --- Media ---------------------------------------------------------------------
struct HT_Media_Size {
  HT_String name;
  double dimensions[2] = {0, 0};  // width, length as the model gives them (millimetres)
  bool user_defined = false;
};

class HT_Media_Capabilities : public HT_Counted {
 public:
  ~HT_Media_Capabilities() override;
  std::vector<HT_Media_Size>& sizes() { return m_sizes; }
  const std::vector<HT_Media_Size>& sizes() const { return m_sizes; }
  // The media size of that name, or null.
  const HT_Media_Size* get_media_size(std::u16string_view name) const;
  std::vector<HT_String>& sources() { return m_sources; }
  const std::vector<HT_String>& sources() const { return m_sources; }
  std::vector<HT_String>& types() { return m_types; }
  const std::vector<HT_String>& types() const { return m_types; }
  bool has_source(std::u16string_view name) const;
  bool has_type(std::u16string_view name) const;
  void set_max_copies(int copies) { m_max_copies = copies; }
  int max_copies() const { return m_max_copies; }
  HT_Media_Capabilities* clone() const { return new HT_Media_Capabilities(*this); }

 private:
  std::vector<HT_Media_Size> m_sizes;
  std::vector<HT_String> m_sources;
  std::vector<HT_String> m_types;
  int m_max_copies = 1;
};

// The media settings object of a media configuration; its flag tells the page
// set-up whether a landscape area may stay unrotated.
class HT_Media_Settings : public HT_Counted {
 public:
  ~HT_Media_Settings() override;
  void set_flag(bool flag) { m_flag = flag; }
  bool flag() const { return m_flag; }

 private:
  bool m_flag = true;
};

class HT_Media_Configuration : public HT_Counted {
 public:
  HT_Media_Configuration();
  HT_Media_Configuration(const HT_Media_Configuration& other);
  ~HT_Media_Configuration() override;
  void set_size_name(const HT_String& name) { m_size = name; }
  const HT_String& size_name() const { return m_size; }
  void set_source_name(const HT_String& name) { m_source = name; }
  const HT_String& source_name() const { return m_source; }
  void set_type_name(const HT_String& name) { m_type = name; }
  const HT_String& type_name() const { return m_type; }
  // Media area in millimetres: x-min, x-max, y-min, y-max.
  void set_media_area(const HT_Float_Rectangle& area) { m_area = area; }
  const HT_Float_Rectangle& media_area() const { return m_area; }
  void set_copies(int copies) { m_copies = copies; }
  int copies() const { return m_copies; }
  HT_Smart_Pointer<HT_Media_Settings> get_settings() const { return m_settings; }
  HT_Media_Configuration* clone() const { return new HT_Media_Configuration(*this); }

 private:
  HT_String m_size, m_source, m_type;
  HT_Float_Rectangle m_area{};
  int m_copies = 1;
  HT_Smart_Pointer<HT_Media_Settings> m_settings;
};

// --- Output channel ----------------------------------------------------------------
class HT_Plotter_IO_Capabilities : public HT_Counted {
 public:
  ~HT_Plotter_IO_Capabilities() override;
  std::vector<int>& connection_kinds() { return m_kinds; }
  const std::vector<int>& connection_kinds() const { return m_kinds; }
  HT_Plotter_IO_Capabilities* clone() const { return new HT_Plotter_IO_Capabilities(*this); }

 private:
  std::vector<int> m_kinds;
};

class HT_Plotter_IO_Configuration : public HT_Counted {
 public:
  ~HT_Plotter_IO_Configuration() override;
  void set_connection_kind(int kind) { m_kind = kind; }
  int connection_kind() const { return m_kind; }
  HT_Plotter_IO_Configuration* clone() const { return new HT_Plotter_IO_Configuration(*this); }

 private:
  int m_kind = 0;
};

// --- Physical pens -----------------------------------------------------------------
struct HT_Pen {
  HT_String number;  // the pen's number as text ("1", "2", ...)
  HT_RGB32 color = HT_RGB32::rgb(0, 0, 0);
  double width = 0.35;  // as configured
};

class HT_Pen_Capabilities : public HT_Counted {
 public:
  static constexpr int query_pen_count = 16;
  ~HT_Pen_Capabilities() override;
  void set_physical_pen_count(int count) { m_count = count; }
  // The host's capability query: query_pen_count gives the number of physical
  // pens; other questions give 0.
  int query(int what) const { return what == query_pen_count ? m_count : 0; }
  HT_Pen_Capabilities* clone() const { return new HT_Pen_Capabilities(*this); }

 private:
  int m_count = 0;
};

class HT_Pen_Configuration : public HT_Counted {
 public:
  ~HT_Pen_Configuration() override;
  // Absent list and empty list are different answers.
  bool has_pen_list() const { return m_pens.has_value(); }
  const std::vector<HT_Pen>* pen_list() const { return m_pens ? &*m_pens : nullptr; }
  void set_pen_list(std::vector<HT_Pen> pens) { m_pens = std::move(pens); }
  void clear_pen_list() { m_pens.reset(); }
  HT_Pen_Configuration* clone() const { return new HT_Pen_Configuration(*this); }

 private:
  std::optional<std::vector<HT_Pen>> m_pens;
};

// --- Raster and line types ------------------------------------------------------------
class HT_Raster_Capabilities : public HT_Counted {
 public:
  ~HT_Raster_Capabilities() override;
  void set_max_depth(int depth) { m_depth = depth; }
  int max_depth() const { return m_depth; }
  HT_Raster_Capabilities* clone() const { return new HT_Raster_Capabilities(*this); }

 private:
  int m_depth = 8;
};

class HT_Linetype_Capabilities : public HT_Counted {
 public:
  ~HT_Linetype_Capabilities() override;
  void set_hardware_linetypes(int count) { m_count = count; }
  int hardware_linetypes() const { return m_count; }
  HT_Linetype_Capabilities* clone() const { return new HT_Linetype_Capabilities(*this); }

 private:
  int m_count = 0;
};

// --- Resolution, colour and memory -----------------------------------------------------
// A colour description of the resolution/colour/memory capabilities, found by key.
struct HT_Color_Description {
  HT_String key;
  int format_code = 0;
  bool flag = false;  // the description's own flag query
};

// One resolution/colour/memory entry: its canonical name, kind code, colour
// value and the keys of its items (selected by the configuration's second selector).
struct HT_ResColorMem {
  HT_String name;
  int kind = 0;
  int color = 0;
  double resolution[2] = {0, 0};
  std::vector<HT_String> item_keys;
};

class HT_ResColorMem_Capabilities : public HT_Counted {
 public:
  ~HT_ResColorMem_Capabilities() override;
  std::vector<HT_ResColorMem>& entries() { return m_entries; }
  const std::vector<HT_ResColorMem>& entries() const { return m_entries; }
  // The host's count query (the argument 0 counts all entries).
  int get_entry_count(int which) const { return which == 0 ? static_cast<int>(m_entries.size()) : 0; }
  const HT_ResColorMem* find_entry(std::u16string_view name) const;
  std::vector<HT_Color_Description>& color_descriptions() { return m_descriptions; }
  const HT_Color_Description* find_color_description(std::u16string_view key) const;
  HT_ResColorMem_Capabilities* clone() const { return new HT_ResColorMem_Capabilities(*this); }

 private:
  std::vector<HT_ResColorMem> m_entries;
  std::vector<HT_Color_Description> m_descriptions;
};

class HT_ResColorMem_Configuration : public HT_Counted {
 public:
  ~HT_ResColorMem_Configuration() override;
  void set_entry_name(const HT_String& name) { m_name = name; }
  const HT_String& entry_name() const { return m_name; }
  void set_selector(int selector) { m_selector = selector; }
  int selector() const { return m_selector; }
  // 1 RGB, 2 monochrome, anything else pen-indexed.
  void set_color_mode(int mode) { m_color_mode = mode; }
  int color_mode() const { return m_color_mode; }
  void set_kind(int kind) { m_kind = kind; }
  int kind() const { return m_kind; }
  void set_resolution(float across, float down) { m_res[0] = across; m_res[1] = down; }
  float resolution_across() const { return m_res[0]; }
  float resolution_down() const { return m_res[1]; }
  void set_image_modes(int first, int second) { m_modes[0] = first; m_modes[1] = second; }
  int image_mode(int which) const { return m_modes[which == 0 ? 0 : 1]; }
  void set_image_quality(int quality) { m_quality = quality; }
  int image_quality() const { return m_quality; }
  void set_merge(bool merge) { m_merge = merge; }
  bool merge() const { return m_merge; }
  HT_ResColorMem_Configuration* clone() const { return new HT_ResColorMem_Configuration(*this); }

 private:
  HT_String m_name;
  int m_selector = 0;
  int m_color_mode = 1;
  int m_kind = 0;
  float m_res[2] = {1016, 1016};
  int m_modes[2] = {0, 0};
  int m_quality = 50;
  bool m_merge = false;
};

// --- Initialisation and termination ----------------------------------------------------
class HT_InitTerm_Capabilities : public HT_Counted {
 public:
  ~HT_InitTerm_Capabilities() override;
  HT_InitTerm_Capabilities* clone() const { return new HT_InitTerm_Capabilities(*this); }
};

class HT_InitTerm_Configuration : public HT_Counted {
 public:
  ~HT_InitTerm_Configuration() override;
  void set_init_string(const HT_String& s) { m_init = s; }
  const HT_String& init_string() const { return m_init; }
  void set_term_string(const HT_String& s) { m_term = s; }
  const HT_String& term_string() const { return m_term; }
  HT_InitTerm_Configuration* clone() const { return new HT_InitTerm_Configuration(*this); }

 private:
  HT_String m_init, m_term;
};
