// Assembly of the module's plotter configuration: every part is created
// first, in a fixed order, and installed only when all exist.
#include "description/hpgl2plcfg.h"

#include "description/hpgl2_class_factory.h"
#include "description/part_assembly.h"
#include "runtime/module_boundary.h"

namespace {
// Builds the configuration object in its constructor from six parts made by a temporary class
// factory. Creation and installation are two separate passes: require raises an allocation error
// for the first missing part, and the setters are reached only when none is missing. Exhausted
// memory inside the lambda is reported with the same place and revision texts.
constexpr char16_t revision[] = u"$Workfile: hpgl2plcfg.cpp $ $Revision: 1 $";
constexpr char16_t where[] = u"HT_HPGL2_Plotter_Configuration::HT_HPGL2_Plotter_Configuration";

// Binds the place and revision texts, leaving the part and its name in an error to the caller.
template <class T>
HT_Smart_Pointer<T> require(T* part, const char16_t* failure_name) {
  return tvk3::require_part(part, where, failure_name, revision);
}
}  // namespace

HT_HPGL2_Plotter_Configuration::HT_HPGL2_Plotter_Configuration() {
  tvk3::at_module_boundary(tvk3::memory_error{where, revision}, [&] {
    // Held by a smart pointer, so the factory's reference is also dropped when a part cannot be
    // created.
    HT_Smart_Pointer<HT_HPGL2_Plotter_Class_Factory> factory =
        require(new (std::nothrow) HT_HPGL2_Plotter_Class_Factory(), u"pCF");
    auto media = require(factory->HD_Create_Media_Configuration(), u"pMediaCfg");
    auto io = require(factory->HD_Create_Plotter_IO_Configuration(), u"pIOCfg");
    auto pens = require(factory->HD_Create_Pen_Configuration(), u"pPhysPenCfg");
    auto rcm = require(factory->HD_Create_ResColorMem_Configuration(), u"pRCMCfg");
    auto initterm = require(factory->HD_Create_InitTerm_Configuration(), u"pInitTermCfg");
    auto custom = require(factory->HD_Create_Custom_Configurations(), u"pCustomCfg");
    set_media_configuration(media.get());
    set_io_configuration(io.get());
    set_phys_pen_configuration(pens.get());
    set_res_color_mem_configuration(rcm.get());
    set_init_term_configuration(initterm.get());
    set_custom_configuration(custom.get());
  });
}

HT_HPGL2_Plotter_Configuration::~HT_HPGL2_Plotter_Configuration() = default;
