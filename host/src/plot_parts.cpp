// The parts of capabilities and configurations: lookups by exact name and the
// media configuration, which owns its media settings (a copy gets its own).
#include "host/plot_parts.h"

// Answers lookups by name in the lists that the capability objects hold, and copies media
// configurations. Each lookup scans its list from the start and compares exactly, case included,
// so the first of two equal names wins. A failed lookup gives null or false. The pointers returned
// lead into the object's own list, so they must not be used after the object is gone.
HT_Media_Capabilities::~HT_Media_Capabilities() = default;

const HT_Media_Size* HT_Media_Capabilities::get_media_size(std::u16string_view name) const {
  for (const HT_Media_Size& size : m_sizes) {
    if (std::u16string_view(size.name) == name) return &size;
  }
  return nullptr;
}

bool HT_Media_Capabilities::has_source(std::u16string_view name) const {
  for (const HT_String& source : m_sources) {
    if (std::u16string_view(source) == name) return true;
  }
  return false;
}

bool HT_Media_Capabilities::has_type(std::u16string_view name) const {
  for (const HT_String& type : m_types) {
    if (std::u16string_view(type) == name) return true;
  }
  return false;
}

HT_Media_Settings::~HT_Media_Settings() = default;

// A new configuration starts with settings of its own, so m_settings is not null here.
HT_Media_Configuration::HT_Media_Configuration() : m_settings(new HT_Media_Settings) {}

// The HT_Counted base is started afresh instead of copied, since references to other are not
// references to the copy. The settings are duplicated, so changing them in one configuration
// leaves the other alone; null settings stay null.
HT_Media_Configuration::HT_Media_Configuration(const HT_Media_Configuration& other)
    : HT_Counted(),
      m_size(other.m_size),
      m_source(other.m_source),
      m_type(other.m_type),
      m_area(other.m_area),
      m_copies(other.m_copies),
      m_settings(other.m_settings ? new HT_Media_Settings(*other.m_settings) : nullptr) {}

HT_Media_Configuration::~HT_Media_Configuration() = default;

HT_Plotter_IO_Capabilities::~HT_Plotter_IO_Capabilities() = default;
HT_Plotter_IO_Configuration::~HT_Plotter_IO_Configuration() = default;
HT_Pen_Capabilities::~HT_Pen_Capabilities() = default;
HT_Pen_Configuration::~HT_Pen_Configuration() = default;
HT_Raster_Capabilities::~HT_Raster_Capabilities() = default;
HT_Linetype_Capabilities::~HT_Linetype_Capabilities() = default;

HT_ResColorMem_Capabilities::~HT_ResColorMem_Capabilities() = default;

const HT_ResColorMem* HT_ResColorMem_Capabilities::find_entry(std::u16string_view name) const {
  for (const HT_ResColorMem& entry : m_entries) {
    if (std::u16string_view(entry.name) == name) return &entry;
  }
  return nullptr;
}

// Matches on the description's key, not on the name that find_entry compares.
const HT_Color_Description* HT_ResColorMem_Capabilities::find_color_description(
    std::u16string_view key) const {
  for (const HT_Color_Description& description : m_descriptions) {
    if (std::u16string_view(description.key) == key) return &description;
  }
  return nullptr;
}

HT_ResColorMem_Configuration::~HT_ResColorMem_Configuration() = default;
HT_InitTerm_Capabilities::~HT_InitTerm_Capabilities() = default;
HT_InitTerm_Configuration::~HT_InitTerm_Configuration() = default;
