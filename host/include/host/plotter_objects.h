// The plot-configuration framework's top objects: plotter capabilities and
// configuration (each a set of parts), the meta capabilities with model and
// family, and the plotter definition that holds them with a class factory
// and a shoebox. Virtual operations are declared in the host's slot order.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "host/custom.h"
#include "host/exception.h"
#include "host/object.h"
#include "host/palette.h"
#include "host/plot_parts.h"
#include "host/progress.h"
#include "host/smart_pointer.h"
#include "host/string.h"

// Holds everything a driver publishes about a plotter, and everything the user has chosen for it,
// as trees of counted parts under one plotter definition. Abstract classes fix the virtual
// interface, and the HT_Std_ classes implement it by keeping each part in a smart pointer that
// getters copy out and setters reset. A driver derives from the standard classes, fills them
// through the setters, and the host reads them back through the base interfaces. Operations for
// which the standard definition has nothing to offer answer false, null or an empty pointer, so
// callers must test the result before using it.
class HT_Plotter_Class_Factory;
// Only declared here, so code that calls into a factory, or converts a pointer to it into the base
// factory type, needs the header that defines it.
class HT_Std_Plotter_Class_Factory;

using HT_Window_Handle = void*;

// Pure interface: it stores nothing, and a caller holding this type cannot tell how the parts are
// kept. The order of the virtual functions is part of the contract with separately built drivers.
// Inserting or moving one shifts every later slot.
class HT_Plotter_Capabilities : public HT_Counted {
 public:
  ~HT_Plotter_Capabilities() override;
  // The getters are const for the set only. The pointer returned is to a non-const part, so a
  // change made through it is seen by everyone who shares that part.
  virtual HT_Smart_Pointer<HT_Media_Capabilities> get_media_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_Plotter_IO_Capabilities> get_io_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_Pen_Capabilities> get_phys_pen_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_Raster_Capabilities> get_raster_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_Linetype_Capabilities> get_linetype_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_ResColorMem_Capabilities> get_res_color_mem_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_InitTerm_Capabilities> get_init_term_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_Custom_Capabilities> get_custom_capabilities() const = 0;
  // Setters take a raw pointer while the getters return smart pointers; the standard class passes
  // the argument straight to the reset of the matching member.
  virtual void set_media_capabilities(HT_Media_Capabilities* part) = 0;
  virtual void set_io_capabilities(HT_Plotter_IO_Capabilities* part) = 0;
  virtual void set_phys_pen_capabilities(HT_Pen_Capabilities* part) = 0;
  virtual void set_raster_capabilities(HT_Raster_Capabilities* part) = 0;
  virtual void set_linetype_capabilities(HT_Linetype_Capabilities* part) = 0;
  virtual void set_res_color_mem_capabilities(HT_ResColorMem_Capabilities* part) = 0;
  virtual void set_init_term_capabilities(HT_InitTerm_Capabilities* part) = 0;
  virtual void set_custom_capabilities(HT_Custom_Capabilities* part) = 0;
  // A deep copy; the caller takes the first reference.
  virtual HT_Plotter_Capabilities* clone() const = 0;
};

// The members are private, so a derived driver class reaches its parts through the getters, the
// setters and copy_parts_from, not directly.
class HT_Std_Plotter_Capabilities : public HT_Plotter_Capabilities {
 public:
  HT_Std_Plotter_Capabilities();
  ~HT_Std_Plotter_Capabilities() override;
  // Returned by value: the caller's copy keeps referring to this part even if a later setter call
  // puts another one in its place.
  HT_Smart_Pointer<HT_Media_Capabilities> get_media_capabilities() const override { return m_media; }
  HT_Smart_Pointer<HT_Plotter_IO_Capabilities> get_io_capabilities() const override { return m_io; }
  HT_Smart_Pointer<HT_Pen_Capabilities> get_phys_pen_capabilities() const override { return m_pens; }
  HT_Smart_Pointer<HT_Raster_Capabilities> get_raster_capabilities() const override { return m_raster; }
  HT_Smart_Pointer<HT_Linetype_Capabilities> get_linetype_capabilities() const override { return m_linetypes; }
  HT_Smart_Pointer<HT_ResColorMem_Capabilities> get_res_color_mem_capabilities() const override { return m_rcm; }
  HT_Smart_Pointer<HT_InitTerm_Capabilities> get_init_term_capabilities() const override { return m_initterm; }
  HT_Smart_Pointer<HT_Custom_Capabilities> get_custom_capabilities() const override { return m_custom; }
  // Replaces the held part without notifying anyone. Code that fetched the previous part earlier
  // goes on working with that one and has to call the getter again to see the new one.
  void set_media_capabilities(HT_Media_Capabilities* p) override { m_media.reset(p); }
  void set_io_capabilities(HT_Plotter_IO_Capabilities* p) override { m_io.reset(p); }
  void set_phys_pen_capabilities(HT_Pen_Capabilities* p) override { m_pens.reset(p); }
  void set_raster_capabilities(HT_Raster_Capabilities* p) override { m_raster.reset(p); }
  void set_linetype_capabilities(HT_Linetype_Capabilities* p) override { m_linetypes.reset(p); }
  void set_res_color_mem_capabilities(HT_ResColorMem_Capabilities* p) override { m_rcm.reset(p); }
  void set_init_term_capabilities(HT_InitTerm_Capabilities* p) override { m_initterm.reset(p); }
  void set_custom_capabilities(HT_Custom_Capabilities* p) override { m_custom.reset(p); }
  // The return type is the interface, not the standard class. A derived class that adds state of
  // its own must override this, since the inherited version knows nothing of that state;
  // copy_parts_from is there to carry over the standard parts.
  HT_Plotter_Capabilities* clone() const override;

 protected:
  // Copies every part of other into this (deep).
  void copy_parts_from(const HT_Std_Plotter_Capabilities& other);

 private:
  HT_Smart_Pointer<HT_Media_Capabilities> m_media;
  HT_Smart_Pointer<HT_Plotter_IO_Capabilities> m_io;
  HT_Smart_Pointer<HT_Pen_Capabilities> m_pens;
  HT_Smart_Pointer<HT_Raster_Capabilities> m_raster;
  HT_Smart_Pointer<HT_Linetype_Capabilities> m_linetypes;
  HT_Smart_Pointer<HT_ResColorMem_Capabilities> m_rcm;
  HT_Smart_Pointer<HT_InitTerm_Capabilities> m_initterm;
  HT_Smart_Pointer<HT_Custom_Capabilities> m_custom;
};

// The counterpart of the capabilities for chosen settings. It has no raster or linetype part, and
// the pens come after the resolution/colour/memory and init/term parts, so slot positions cannot
// be carried over from HT_Plotter_Capabilities.
class HT_Plotter_Configuration : public HT_Counted {
 public:
  ~HT_Plotter_Configuration() override;
  virtual HT_Smart_Pointer<HT_Media_Configuration> get_media_configuration() const = 0;
  virtual HT_Smart_Pointer<HT_Plotter_IO_Configuration> get_io_configuration() const = 0;
  virtual HT_Smart_Pointer<HT_ResColorMem_Configuration> get_res_color_mem_configuration() const = 0;
  virtual HT_Smart_Pointer<HT_InitTerm_Configuration> get_init_term_configuration() const = 0;
  virtual HT_Smart_Pointer<HT_Pen_Configuration> get_phys_pen_configuration() const = 0;
  virtual HT_Smart_Pointer<HT_Custom_Configurations> get_custom_configuration() const = 0;
  // The two flags are read-only in the interface. Their setters exist only in
  // HT_Std_Plotter_Configuration and are not virtual, so code that changes them needs the standard
  // type.
  virtual bool get_validated() const = 0;
  virtual bool get_default() const = 0;
  virtual void set_media_configuration(HT_Media_Configuration* part) = 0;
  virtual void set_io_configuration(HT_Plotter_IO_Configuration* part) = 0;
  virtual void set_res_color_mem_configuration(HT_ResColorMem_Configuration* part) = 0;
  virtual void set_init_term_configuration(HT_InitTerm_Configuration* part) = 0;
  virtual void set_phys_pen_configuration(HT_Pen_Configuration* part) = 0;
  virtual void set_custom_configuration(HT_Custom_Configurations* part) = 0;
  virtual HT_Plotter_Configuration* clone() const = 0;
};

class HT_Std_Plotter_Configuration : public HT_Plotter_Configuration {
 public:
  HT_Std_Plotter_Configuration();
  ~HT_Std_Plotter_Configuration() override;
  HT_Smart_Pointer<HT_Media_Configuration> get_media_configuration() const override { return m_media; }
  HT_Smart_Pointer<HT_Plotter_IO_Configuration> get_io_configuration() const override { return m_io; }
  HT_Smart_Pointer<HT_ResColorMem_Configuration> get_res_color_mem_configuration() const override { return m_rcm; }
  HT_Smart_Pointer<HT_InitTerm_Configuration> get_init_term_configuration() const override { return m_initterm; }
  HT_Smart_Pointer<HT_Pen_Configuration> get_phys_pen_configuration() const override { return m_pens; }
  HT_Smart_Pointer<HT_Custom_Configurations> get_custom_configuration() const override { return m_custom; }
  bool get_validated() const override { return m_validated; }
  bool get_default() const override { return m_default; }
  // Replacing a part leaves both flags as they were. After set_validated(true), a call that
  // installs another media configuration still leaves get_validated() true, so whoever changes a
  // part also decides whether the flag must be cleared.
  void set_media_configuration(HT_Media_Configuration* p) override { m_media.reset(p); }
  void set_io_configuration(HT_Plotter_IO_Configuration* p) override { m_io.reset(p); }
  void set_res_color_mem_configuration(HT_ResColorMem_Configuration* p) override { m_rcm.reset(p); }
  void set_init_term_configuration(HT_InitTerm_Configuration* p) override { m_initterm.reset(p); }
  void set_phys_pen_configuration(HT_Pen_Configuration* p) override { m_pens.reset(p); }
  void set_custom_configuration(HT_Custom_Configurations* p) override { m_custom.reset(p); }
  HT_Plotter_Configuration* clone() const override;
  void set_validated(bool v) { m_validated = v; }
  void set_default(bool d) { m_default = d; }

 protected:
  // Takes the standard class rather than the interface, so an HT_Plotter_Configuration from
  // another implementation cannot be passed as the source without a cast.
  void copy_parts_from(const HT_Std_Plotter_Configuration& other);

 private:
  HT_Smart_Pointer<HT_Media_Configuration> m_media;
  HT_Smart_Pointer<HT_Plotter_IO_Configuration> m_io;
  HT_Smart_Pointer<HT_ResColorMem_Configuration> m_rcm;
  HT_Smart_Pointer<HT_InitTerm_Configuration> m_initterm;
  HT_Smart_Pointer<HT_Pen_Configuration> m_pens;
  HT_Smart_Pointer<HT_Custom_Configurations> m_custom;
  // The initial values describe an untouched configuration: not validated, and still the default
  // one.
  bool m_validated = false;
  bool m_default = true;
};

// --- Meta capabilities ------------------------------------------------------------
class HT_Family : public HT_Counted {
 public:
  ~HT_Family() override;
  void set_attribute(int value) { m_attribute = value; }
  int attribute() const { return m_attribute; }
  // Texts in the order given: the descriptor's, then the info's.
  void add_text(const HT_String& text) { m_texts.push_back(text); }
  // Refers to the family's own vector: it must not outlive the family, and a later add_text can
  // invalidate iterators and element references taken from it.
  const std::vector<HT_String>& texts() const { return m_texts; }
  // The first text added is the name, so the order of the add_text calls matters: after adding "A"
  // and then "B" this returns "A". With no texts it returns an empty string, which is why the
  // result is a value and not a reference.
  HT_String name() const { return m_texts.empty() ? HT_String() : m_texts.front(); }

 private:
  int m_attribute = 0;
  std::vector<HT_String> m_texts;
};

class HT_Model : public HT_Counted {
 public:
  ~HT_Model() override;
  void set_numeric_attributes(int a, int b) { m_numeric[0] = a; m_numeric[1] = b; }
  // Valid indices are 0 to 5. The index is checked by at(): 6 throws std::out_of_range, and so
  // does -1, because the cast turns it into a very large unsigned value.
  void set_text_attribute(int i, const HT_String& text) { m_text_attributes.at(static_cast<std::size_t>(i)) = text; }
  const HT_String& text_attribute(int i) const { return m_text_attributes.at(static_cast<std::size_t>(i)); }
  void set_os_version(const HT_String& text) { m_os_version = text; }
  const HT_String& os_version() const { return m_os_version; }
  void set_locale(const HT_String& text) { m_locale = text; }
  const HT_String& locale() const { return m_locale; }
  void set_further_attribute(int value) { m_further = value; }
  // Pairs are kept in the order added, and duplicates are not filtered out.
  void add_pair(int a, int b) { m_pairs.push_back({a, b}); }
  const std::vector<std::pair<int, int>>& pairs() const { return m_pairs; }
  void add_text(const HT_String& text) { m_texts.push_back(text); }
  const std::vector<HT_String>& texts() const { return m_texts; }
  // Same rule as HT_Family::name: the first text added, or an empty string when there is none.
  HT_String name() const { return m_texts.empty() ? HT_String() : m_texts.front(); }

 private:
  int m_numeric[2] = {0, 0};
  std::array<HT_String, 6> m_text_attributes;
  HT_String m_os_version, m_locale;
  int m_further = 0;
  std::vector<std::pair<int, int>> m_pairs;
  std::vector<HT_String> m_texts;
};

class HT_Meta_Capabilities : public HT_Counted {
 public:
  // Must be spelled out, because declaring the copy constructor below suppresses the implicit
  // default constructor.
  HT_Meta_Capabilities() = default;
  HT_Meta_Capabilities(const HT_Meta_Capabilities& other);
  ~HT_Meta_Capabilities() override;
  void set_driver_path_name(const HT_String& path) { m_path = path; }
  const HT_String& driver_path_name() const { return m_path; }
  void set_driver_version(const HT_String& version) { m_version = version; }
  const HT_String& driver_version() const { return m_version; }
  void set_by_line(const HT_String& by_line) { m_by_line = by_line; }
  const HT_String& by_line() const { return m_by_line; }
  void set_attribute(int value) { m_attribute = value; }
  int attribute() const { return m_attribute; }
  // The family and the model are set independently of each other; setting one does not check or
  // change the other.
  void set_family(HT_Family* family) { m_family.reset(family); }
  HT_Smart_Pointer<HT_Family> get_family() const { return m_family; }
  void set_model(HT_Model* model) { m_model.reset(model); }
  HT_Smart_Pointer<HT_Model> get_model() const { return m_model; }

 private:
  HT_String m_path, m_version, m_by_line;
  int m_attribute = 0;
  HT_Smart_Pointer<HT_Family> m_family;
  HT_Smart_Pointer<HT_Model> m_model;
};

// --- The plotter definition --------------------------------------------------------
class HT_Plotter_Definition : public HT_Counted {
 public:
  ~HT_Plotter_Definition() override;
  virtual HT_Smart_Pointer<HT_Meta_Capabilities> get_meta_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_Plotter_Capabilities> get_plotter_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_Plotter_Capabilities> get_bidi_capabilities() const = 0;
  virtual HT_Smart_Pointer<HT_Plotter_Configuration> get_plotter_configuration() const = 0;
  virtual HT_Smart_Pointer<HT_Plotter_Configuration> get_bidi_configuration() const = 0;
  // The one getter here that returns a raw pointer, so the result does not hold a reference for
  // the caller.
  virtual HT_Counted* get_plotter_validator() const = 0;
  virtual HT_Smart_Pointer<HT_Plotter_Class_Factory> get_class_factory() const = 0;
  virtual HT_Smart_Pointer<HT_Shoebox> get_shoebox() const = 0;
  virtual HT_Smart_Pointer<HT_Error_Handler> get_error_handler() const = 0;
  // Only these four objects can be replaced through the interface. The class factory, the error
  // handler and the bidi objects have getters but no setters.
  virtual void set_meta_capabilities(HT_Meta_Capabilities* meta) = 0;
  virtual void set_plotter_capabilities(HT_Plotter_Capabilities* caps) = 0;
  virtual void set_plotter_configuration(HT_Plotter_Configuration* config) = 0;
  virtual void set_shoebox(HT_Shoebox* shoebox) = 0;
  virtual bool DevmodeConfigure(HT_Window_Handle parent) = 0;
  virtual bool Custom_Config_UI_Available() = 0;
  virtual bool CustomConfigure(HT_Window_Handle parent) = 0;
  virtual bool Longplot_UI_Available() = 0;
  virtual bool LongplotUI(HT_Window_Handle parent) = 0;
  // The strings are output parameters. The standard implementation returns false without touching
  // them, so read them only after a true result.
  virtual bool get_driver_hints_helpfile(HT_String& file, HT_String& topic) = 0;
  virtual bool get_true_device_colors(const HT_Smart_Pointer<HT_Palette>& palette) const = 0;
};

class HT_Std_Plotter_Definition : public HT_Plotter_Definition {
 public:
  // Explicit, so that an error handler pointer is never silently converted into a plotter
  // definition.
  explicit HT_Std_Plotter_Definition(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  ~HT_Std_Plotter_Definition() override;
  HT_Smart_Pointer<HT_Meta_Capabilities> get_meta_capabilities() const override { return m_meta; }
  HT_Smart_Pointer<HT_Plotter_Capabilities> get_plotter_capabilities() const override { return m_caps; }
  // An empty pointer, meaning no bidi capabilities; the same holds for the bidi configuration
  // below.
  HT_Smart_Pointer<HT_Plotter_Capabilities> get_bidi_capabilities() const override { return {}; }
  HT_Smart_Pointer<HT_Plotter_Configuration> get_plotter_configuration() const override { return m_config; }
  HT_Smart_Pointer<HT_Plotter_Configuration> get_bidi_configuration() const override { return {}; }
  HT_Counted* get_plotter_validator() const override { return nullptr; }
  // Not defined inline like its neighbours: turning m_cf into a pointer to the base factory needs
  // the complete factory class, which is only forward-declared here.
  HT_Smart_Pointer<HT_Plotter_Class_Factory> get_class_factory() const override;
  HT_Smart_Pointer<HT_Shoebox> get_shoebox() const override { return m_shoebox; }
  HT_Smart_Pointer<HT_Error_Handler> get_error_handler() const override { return m_error_handler; }
  void set_meta_capabilities(HT_Meta_Capabilities* meta) override { m_meta.reset(meta); }
  void set_plotter_capabilities(HT_Plotter_Capabilities* caps) override { m_caps.reset(caps); }
  void set_plotter_configuration(HT_Plotter_Configuration* config) override { m_config.reset(config); }
  // The shoebox is the device's way to the progress monitor: definition, shoebox, application
  // shoebox, monitor. Without a shoebox that chain ends here.
  void set_shoebox(HT_Shoebox* shoebox) override { m_shoebox.reset(shoebox); }
  bool DevmodeConfigure(HT_Window_Handle) override { return false; }
  // This query and CustomConfigure answer false together, as do the two long-plot functions below.
  // A driver that overrides one of a pair should override the other, so that the answer matches
  // what the call does.
  bool Custom_Config_UI_Available() override { return false; }
  bool CustomConfigure(HT_Window_Handle) override { return false; }
  bool Longplot_UI_Available() override { return false; }
  bool LongplotUI(HT_Window_Handle) override { return false; }
  bool get_driver_hints_helpfile(HT_String&, HT_String&) override { return false; }
  bool get_true_device_colors(const HT_Smart_Pointer<HT_Palette>&) const override { return false; }

 protected:
  // The definition's class factory (the host's standard one unless a driver replaces it).
  HT_Smart_Pointer<HT_Std_Plotter_Class_Factory> m_cf;

 private:
  // Members are destroyed in reverse order of declaration: shoebox, configuration, capabilities
  // and meta capabilities go first, then this handler, and m_cf last. The definition therefore
  // still holds its handler and factory while it releases the parts; keep that order when adding
  // members.
  HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
  HT_Smart_Pointer<HT_Meta_Capabilities> m_meta;
  HT_Smart_Pointer<HT_Plotter_Capabilities> m_caps;
  HT_Smart_Pointer<HT_Plotter_Configuration> m_config;
  HT_Smart_Pointer<HT_Shoebox> m_shoebox;
};
