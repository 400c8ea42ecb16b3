// Plotter capabilities, configuration, meta capabilities and the standard
// plotter definition. A clone copies every present part deeply, so a driver's
// copy can be changed without touching the host's objects.
#include "host/plotter_objects.h"

#include <new>

#include "host/class_factory.h"

namespace {

// A deep copy of a counted part into a new handle; an absent part stays absent.
template <class Part>
void copy_part(HT_Smart_Pointer<Part>& to, const HT_Smart_Pointer<Part>& from) {
  to.reset(from ? from->clone() : nullptr);
}

}  // namespace

HT_Plotter_Capabilities::~HT_Plotter_Capabilities() = default;

HT_Std_Plotter_Capabilities::HT_Std_Plotter_Capabilities() = default;
HT_Std_Plotter_Capabilities::~HT_Std_Plotter_Capabilities() = default;

void HT_Std_Plotter_Capabilities::copy_parts_from(const HT_Std_Plotter_Capabilities& other) {
  copy_part(m_media, other.m_media);
  copy_part(m_io, other.m_io);
  copy_part(m_pens, other.m_pens);
  copy_part(m_raster, other.m_raster);
  copy_part(m_linetypes, other.m_linetypes);
  copy_part(m_rcm, other.m_rcm);
  copy_part(m_initterm, other.m_initterm);
  copy_part(m_custom, other.m_custom);
}

HT_Plotter_Capabilities* HT_Std_Plotter_Capabilities::clone() const {
  auto* copy = new HT_Std_Plotter_Capabilities;
  try {
    copy->copy_parts_from(*this);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

HT_Plotter_Configuration::~HT_Plotter_Configuration() = default;

HT_Std_Plotter_Configuration::HT_Std_Plotter_Configuration() = default;
HT_Std_Plotter_Configuration::~HT_Std_Plotter_Configuration() = default;

void HT_Std_Plotter_Configuration::copy_parts_from(const HT_Std_Plotter_Configuration& other) {
  copy_part(m_media, other.m_media);
  copy_part(m_io, other.m_io);
  copy_part(m_rcm, other.m_rcm);
  copy_part(m_initterm, other.m_initterm);
  copy_part(m_pens, other.m_pens);
  copy_part(m_custom, other.m_custom);
  m_validated = other.m_validated;
  m_default = other.m_default;
}

HT_Plotter_Configuration* HT_Std_Plotter_Configuration::clone() const {
  auto* copy = new HT_Std_Plotter_Configuration;
  try {
    copy->copy_parts_from(*this);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

HT_Family::~HT_Family() = default;
HT_Model::~HT_Model() = default;

// The copy shares the family and model objects with the original.
HT_Meta_Capabilities::HT_Meta_Capabilities(const HT_Meta_Capabilities& other)
    : HT_Counted(),
      m_path(other.m_path),
      m_version(other.m_version),
      m_by_line(other.m_by_line),
      m_attribute(other.m_attribute),
      m_family(other.m_family),
      m_model(other.m_model) {}

HT_Meta_Capabilities::~HT_Meta_Capabilities() = default;

HT_Plotter_Definition::~HT_Plotter_Definition() = default;

HT_Std_Plotter_Definition::HT_Std_Plotter_Definition(
    const HT_Smart_Pointer<HT_Error_Handler>& handler)
    : m_error_handler(handler) {
  // An empty factory handle tells the caller that the factory was not created.
  m_cf.reset(new (std::nothrow) HT_Std_Plotter_Class_Factory);
}

HT_Std_Plotter_Definition::~HT_Std_Plotter_Definition() = default;

HT_Smart_Pointer<HT_Plotter_Class_Factory> HT_Std_Plotter_Definition::get_class_factory() const {
  return m_cf;
}
