// The standard plotter class factory: every creator returns a new object
// without references, or null when memory is exhausted. The plotter
// capabilities and configuration it makes come with all their parts, empty.
#include "host/class_factory.h"

#include "host/caps_loader.h"

#include <new>
#include <type_traits>

namespace {

// A new T, or null when the allocation (or an allocation of T's constructor)
// fails. Kind-only objects are named after their creator without "HD_Create_".
template <class T>
T* create(const char16_t* creator_name) {
  // nothrow covers just the memory of the object itself. An allocation inside the constructor can
  // still throw, and the handler below turns that into null too; other exceptions pass through.
  try {
    if constexpr (std::is_same_v<T, HT_Plot_Config_Object>) {
      // Ten characters, the terminating zero not counted, so "HD_Create_Caps_Name_List" becomes
      // "Caps_Name_List". For this type creator_name has to begin with that prefix; for the others
      // its content does not matter.
      constexpr std::size_t prefix = sizeof("HD_Create_") - 1;
      return new (std::nothrow) T(creator_name + prefix);
    } else {
      (void)creator_name;
      return new (std::nothrow) T;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

HT_Plot_Config_Object::~HT_Plot_Config_Object() = default;

HT_Plotter_Class_Factory::~HT_Plotter_Class_Factory() = default;

HT_Std_Plotter_Class_Factory::HT_Std_Plotter_Class_Factory() = default;
HT_Std_Plotter_Class_Factory::~HT_Std_Plotter_Class_Factory() = default;

PM_DRC_Caps_Loader* HT_Std_Plotter_Class_Factory::HD_Create_Caps_Loader(
    const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  // create makes objects without constructor arguments, so a loader, which needs the handler, is
  // made directly.
  return new (std::nothrow) PM_DRC_Caps_Loader(handler);
}

// Defines one creator for each name and type pair of the lists it is applied to. The empty u
// literal in front of #name makes the joined text a char16_t string, as create expects.
#define HT_DEFINE_CREATOR(name, type) \
  type* HT_Std_Plotter_Class_Factory::name() { return create<type>(u"" #name); }
HT_STD_FACTORY_CREATORS(HT_DEFINE_CREATOR)
HT_STD_FACTORY_CREATORS_AFTER_IO(HT_DEFINE_CREATOR)
#undef HT_DEFINE_CREATOR

HT_Plotter_IO* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_IO(
    const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  return HD_Make_Plotter_IO(handler);
}

HT_Plotter_Capabilities* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Capabilities(
    const char16_t*, const char16_t*, const char16_t*) {
  // The empty name is ignored by create for this type. The three text arguments have no influence
  // on the result.
  HT_Std_Plotter_Capabilities* caps = create<HT_Std_Plotter_Capabilities>(u"");
  if (caps == nullptr) return nullptr;
  // The creators return null on failure, and that goes straight to the setter; the test after the
  // last one catches them together. A part added here has to be added to that test as well.
  caps->set_media_capabilities(HD_Create_Media_Capabilities());
  caps->set_io_capabilities(HD_Create_Plotter_IO_Capabilities());
  caps->set_phys_pen_capabilities(HD_Create_Pen_Capabilities());
  caps->set_raster_capabilities(HD_Create_Raster_Capabilities());
  caps->set_linetype_capabilities(HD_Create_Linetype_Capabilities());
  caps->set_res_color_mem_capabilities(HD_Create_ResColorMem_Capabilities());
  caps->set_init_term_capabilities(HD_Create_InitTerm_Capabilities());
  caps->set_custom_capabilities(HD_Create_Custom_Capabilities());
  // A part that was not created makes the whole object a failed creation.
  if (!caps->get_media_capabilities() || !caps->get_io_capabilities() ||
      !caps->get_phys_pen_capabilities() || !caps->get_raster_capabilities() ||
      !caps->get_linetype_capabilities() || !caps->get_res_color_mem_capabilities() ||
      !caps->get_init_term_capabilities() || !caps->get_custom_capabilities()) {
    // The object has not been handed to anyone yet, so it is deleted directly.
    delete caps;
    return nullptr;
  }
  return caps;
}

HT_Plot_Config_Object* HT_Std_Plotter_Class_Factory::HD_Create_Caps_Name_List_Object() {
  // The creator's full name is passed, and the object ends up named "Caps_Name_List_Object".
  return create<HT_Plot_Config_Object>(u"HD_Create_Caps_Name_List_Object");
}

HT_Plot_Config_Object* HT_Std_Plotter_Class_Factory::HD_Create_Caps_Name_List() {
  return create<HT_Plot_Config_Object>(u"HD_Create_Caps_Name_List");
}

HT_Plotter_Configuration* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Configuration(
    const char16_t*, const char16_t*, const char16_t*) {
  HT_Std_Plotter_Configuration* config = create<HT_Std_Plotter_Configuration>(u"");
  if (config == nullptr) return nullptr;
  // Same scheme as for the capabilities, with six parts instead of eight: a configuration gets no
  // raster or linetype part.
  config->set_media_configuration(HD_Create_Media_Configuration());
  config->set_io_configuration(HD_Create_Plotter_IO_Configuration());
  config->set_res_color_mem_configuration(HD_Create_ResColorMem_Configuration());
  config->set_init_term_configuration(HD_Create_InitTerm_Configuration());
  config->set_phys_pen_configuration(HD_Create_Pen_Configuration());
  config->set_custom_configuration(HD_Create_Custom_Configurations());
  // The getters show whether a part is really in place, so one failed creator is enough to give up
  // the whole configuration.
  if (!config->get_media_configuration() || !config->get_io_configuration() ||
      !config->get_res_color_mem_configuration() || !config->get_init_term_configuration() ||
      !config->get_phys_pen_configuration() || !config->get_custom_configuration()) {
    delete config;
    return nullptr;
  }
  return config;
}

HT_Plotter_Definition* HT_Std_Plotter_Class_Factory::HD_Create_Plotter_Definition(
    const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  // Repeats the two guards of create, which cannot pass the handler on: nothrow for the object's
  // own memory, the catch for allocations in its constructor.
  try {
    return new (std::nothrow) HT_Std_Plotter_Definition(handler);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HT_Shoebox* HT_Std_Plotter_Class_Factory::HD_Create_Shoebox() { return create<HT_Shoebox>(u""); }

HT_App_Shoebox* HT_Std_Plotter_Class_Factory::HD_Create_App_Shoebox() {
  return create<HT_App_Shoebox>(u"");
}
