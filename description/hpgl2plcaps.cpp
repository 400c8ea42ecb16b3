// Assembly of the module's plotter capabilities: every part is created first,
// in a fixed order, and installed only when all exist. Memory that runs out
// on the way is raised as error 100 of the constructor.
#include "description/hpgl2plcaps.h"

#include "description/hpgl2_class_factory.h"
#include "description/part_assembly.h"
#include "runtime/module_boundary.h"

namespace {
// Builds the capabilities object in its constructor, inside one module boundary. A temporary class
// factory makes eight parts, and require turns each raw pointer into a smart pointer or raises an
// allocation error under the given name. The setters run only after the last part exists, so a
// failure leaves no half-filled set of parts installed.
constexpr char16_t revision[] = u"$Workfile: hpgl2plcaps.cpp $ $Revision: 1 $";
constexpr char16_t where[] = u"HT_HPGL2_Plotter_Capabilities::HT_HPGL2_Plotter_Capabilities";

// Fills in this constructor's place and revision, so that each call names just the part.
template <class T>
HT_Smart_Pointer<T> require(T* part, const char16_t* failure_name) {
  return tvk3::require_part(part, where, failure_name, revision);
}
}  // namespace

HT_HPGL2_Plotter_Capabilities::HT_HPGL2_Plotter_Capabilities() {
  tvk3::at_module_boundary(tvk3::memory_error{where, revision}, [&] {
    // The factory is local to the assembly; its reference is dropped when the lambda ends,
    // normally or by an error.
    HT_Smart_Pointer<HT_HPGL2_Plotter_Class_Factory> factory =
        require(new (std::nothrow) HT_HPGL2_Plotter_Class_Factory(), u"pCF");
    // If a later part fails, unwinding releases the smart pointers of the parts made before it.
    auto media = require(factory->HD_Create_Media_Capabilities(), u"pMediaCaps");
    auto io = require(factory->HD_Create_Plotter_IO_Capabilities(), u"pIOCaps");
    auto pens = require(factory->HD_Create_Pen_Capabilities(), u"pPhysPenCaps");
    auto raster = require(factory->HD_Create_Raster_Capabilities(), u"pRasterCaps");
    auto linetypes = require(factory->HD_Create_Linetype_Capabilities(), u"pLinetypeCaps");
    auto rcm = require(factory->HD_Create_ResColorMem_Capabilities(), u"pRCMCaps");
    auto initterm = require(factory->HD_Create_InitTerm_Capabilities(), u"pInitTermCaps");
    auto custom = require(factory->HD_Create_Custom_Capabilities(), u"pCustomCaps");
    set_media_capabilities(media.get());
    set_io_capabilities(io.get());
    set_phys_pen_capabilities(pens.get());
    set_raster_capabilities(raster.get());
    set_linetype_capabilities(linetypes.get());
    set_res_color_mem_capabilities(rcm.get());
    set_init_term_capabilities(initterm.get());
    set_custom_capabilities(custom.get());
  });
}

HT_HPGL2_Plotter_Capabilities::~HT_HPGL2_Plotter_Capabilities() = default;
