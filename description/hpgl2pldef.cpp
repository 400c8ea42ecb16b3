// Construction of the module's plotter definition: its own class factory, the
// meta capabilities from the model file, capabilities, the default
// configuration with three custom items, and the shoebox; plus the answers
// about the module's own user interface.
#include "description/hpgl2pldef.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "description/custom_properties.h"
#include "description/custom_properties_editor.h"
#include "description/driver_identity.h"
#include "description/hpgl2_class_factory.h"
#include "host/model_file.h"
#include "platform/platform.h"
#include "runtime/errors.h"
#include "runtime/module_boundary.h"
#include "runtime/module_instance.h"
#include "runtime/resource_module.h"

namespace {
// Builds the plotter definition and answers the host's later questions about it. The constructor
// creates the class factory first, because the meta capabilities, plotter capabilities,
// configuration and shoebox are all made through it. Each init step fills its objects locally and
// installs them in the definition at its end; a failure is raised as an error and stops
// construction. The bool overrides instead turn exhausted memory into false at the module
// boundary. The colour answer reads the capabilities held by the definition and passes them to a
// free function that works on any capabilities given to it.
constexpr char16_t revision[] = u"$Workfile: hpgl2pldef.cpp $ $Revision: 1 $";
constexpr char16_t where_file[] = u".\\hpgl2pldef";
constexpr char16_t where_meta[] = u"HT_HPGL2_Plotter_Definition::initMetaCaps";
constexpr tvk3::memory_error memory_in_constructor{
    u"HT_HPGL2_Plotter_Definition::HT_HPGL2_Plotter_Definition", revision};

constexpr char16_t help_file[] = u"drvtvk3.chm";
constexpr char16_t help_topic[] = u"ＫＶＸドライバについて";

// Model-file reading.
constexpr int model_file_type = 5;
constexpr char16_t model_key_separator[] = u"\\";
constexpr char16_t directory_key[] = u"\\DPIA_directory";
constexpr int property_node_type = 3;

// By-line format of the resource module.
constexpr unsigned by_line_string_id = 7;
constexpr int by_line_buffer = 4096;

[[noreturn]] void fail_memory(const char16_t* what) {
  tvk3::raise_error(tvk3::error_memory_allocation, where_file, what, revision);
}
[[noreturn]] void fail_meta(int code, const char16_t* what) {
  tvk3::raise_error(code, where_meta, what, revision);
}

// Reads a property of the model file as text: its size in bytes cut down to
// whole wide characters, plus a terminator.
std::u16string read_text_property(const PM_Object& model, const std::u16string& key) {
  const long bytes = model.getPropertySize(key.c_str());
  // Halving drops an odd last byte: 9 bytes give 4 characters, a buffer of 5 and a request for 8
  // bytes. A size of zero or below gives an empty text.
  const std::size_t units = bytes > 0 ? static_cast<std::size_t>(bytes) / 2 : 0;
  std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[units + 1]);
  if (!buffer) fail_meta(tvk3::error_driver_initialization, u"descriptor");
  // Filling the whole buffer keeps a terminator in the extra last place, which the request below
  // does not cover.
  std::fill_n(buffer.get(), units + 1, u'\0');
  model.GetProperty(key.c_str(), buffer.get(), static_cast<long>(units * 2), -1);
  // Built from a plain pointer, so the text ends at the first NUL even when the property is
  // longer.
  return std::u16string(buffer.get());
}
}  // namespace

HT_HPGL2_Plotter_Definition::HT_HPGL2_Plotter_Definition(
    const HT_Smart_Pointer<HT_Error_Handler>& handler)
    : HT_Std_Plotter_Definition(handler) {
  tvk3::at_module_boundary(memory_in_constructor, [&] {
    // Must come before the init steps, which create their objects through m_cf.
    m_cf.reset(new (std::nothrow) HT_HPGL2_Plotter_Class_Factory());
    if (!m_cf) fail_memory(u"m_cf");
    initMetaCaps();
    initPlotterCaps();
    initPlotterConfig();
    install_shoebox();
  });
}

HT_HPGL2_Plotter_Definition::~HT_HPGL2_Plotter_Definition() = default;

// Fills the meta, model and family objects in turn and installs the result last. The module path
// found near the start feeds both the locale lookup and the model file name, so that order
// matters. Any failure raises an error before set_meta_capabilities, so the definition never
// receives a partly filled object.
void HT_HPGL2_Plotter_Definition::initMetaCaps() {
  HT_Smart_Pointer<HT_Meta_Capabilities> meta(m_cf->HD_Create_Meta_Capabilities());
  HT_Smart_Pointer<HT_Model> model(m_cf->HD_Create_Model());
  HT_Smart_Pointer<HT_Family> family(m_cf->HD_Create_Family());
  if (!meta || !model || !family)
    tvk3::raise_error(tvk3::error_memory_allocation, where_meta, u"pmeta_pmodel_pfamily", revision);

  meta->set_driver_version(HT_String(tvk3::driver_version));
  meta->set_attribute(0);

  HT_String path;
  if (!getDriverPathName(path) || path.empty())
    fail_meta(tvk3::error_driver_initialization, u"driverPathName");
  meta->set_driver_path_name(path);

  // Zero-filled, so the format reads as empty if no string is loaded into it. The text is taken up
  // to its first NUL, not over all 4096 characters.
  std::vector<char16_t> format(by_line_buffer, u'\0');
  platform::load_string(tvk3::resource_module(), by_line_string_id, format.data(), by_line_buffer);
  meta->set_by_line(HT_String(tvk3::by_line_from_format(format.data())));

  family->set_attribute(0);
  model->set_numeric_attributes(0, 0);
  for (int i = 0; i < 6; ++i) model->set_text_attribute(i, HT_String(u""));

  const platform::os_version os = platform::get_os_version();
  HT_String os_text;
  os_text.Format(u"%d,%d,%d", static_cast<int>(os.platform_id), static_cast<int>(os.major),
                 static_cast<int>(os.minor));
  model->set_os_version(os_text);

  HT_String locale;
  if (!getDriverLocale(path, locale)) fail_meta(tvk3::error_driver_initialization, u"driverlocale");
  model->set_locale(locale);
  model->set_further_attribute(0);
  // Adds the pairs (5,3), (5,4), (5,7) and (5,8).
  for (int second : {3, 4, 7, 8}) model->add_pair(5, second);

  const std::u16string model_path = tvk3::model_file_path(path.str());
  // Opened only to see whether the file can be read, and closed at once. A file that cannot be
  // opened is thus reported as a driver initialization error rather than through the loader's
  // exception.
  std::FILE* probe = platform::open_file_for_reading(model_path);
  if (!probe) fail_meta(tvk3::error_driver_initialization, u"DRC File");
  std::fclose(probe);

  PM_Object model_file(get_error_handler());
  try {
    model_file.load(model_path.c_str(), model_file_type, model_key_separator);
  } catch (HT_Exception* error) {
    // Adds this method's trace entry to the exception; the bare throw then sends on the same
    // pointer, so the object must not be deleted here.
    tvk3::pass_on(*error, where_meta);
    throw;
  }

  // The iterator is owned here and is deleted on every way out, including the errors raised below.
  std::unique_ptr<PM_Iterator> nodes(model_file.newIterator(directory_key, 1));
  if (!nodes) fail_memory(u"pIter");
  PM_Node node;
  // Only the first node under the directory is used. It must exist and must be something other
  // than a property, since its name becomes part of the keys read next.
  if (!nodes->nextNode(node) || node.type == property_node_type)
    fail_meta(tvk3::error_driver_initialization, u"node_name");

  // For a node named "X" the keys are "\DPIA_directory\X\descriptor" and "\DPIA_directory\X\info".
  const std::u16string entry = std::u16string(directory_key) + u"\\" + node.name.str();
  const std::u16string descriptor = read_text_property(model_file, entry + u"\\descriptor");
  const std::u16string info = read_text_property(model_file, entry + u"\\info");
  HT_String descriptor_first, descriptor_second, info_first, info_second;
  // Each property holds two texts in one. The first halves go to the family and the second halves
  // to the model, descriptor before info in both; if either property cannot be split, construction
  // fails.
  if (!extract_compound_str_ex(descriptor.c_str(), descriptor_first, descriptor_second) ||
      !extract_compound_str_ex(info.c_str(), info_first, info_second))
    fail_meta(tvk3::error_driver_initialization, u"descriptor");

  family->add_text(descriptor_first);
  family->add_text(info_first);
  model->add_text(descriptor_second);
  model->add_text(info_second);
  meta->set_family(family.get());
  meta->set_model(model.get());
  set_meta_capabilities(meta.get());
}

// Asks for the module's file name with a growing buffer until the answer surely fits. An empty
// answer ends the loop at once and gives false, while a missing module handle or exhausted memory
// raises an error.
bool HT_HPGL2_Plotter_Definition::getDriverPathName(HT_String& path) {
  path.copy(u"");
  platform::module_handle self = tvk3::module_instance();
  if (!self) fail_memory(u"procmodule");
  std::uint32_t size = 64;
  std::vector<char16_t> buffer;
  std::uint32_t length = 0;
  for (;;) {
    try {
      // The local catch names the buffer in the error, which the constructor's general memory
      // error would not do.
      buffer.assign(size, u'\0');
    } catch (const std::bad_alloc&) {
      fail_memory(u"buffer");
    }
    length = platform::get_module_file_name(self, buffer.data(), size);
    // A length that reaches size - 1 may mean a cut path, so it is tried again. With 64 places, 62
    // characters are accepted, while 63 or 64 lead to a second call with 128.
    if (length + 1 < size) break;
    size *= 2;
  }
  // Copies by length, leaving out the unused zeros of the buffer.
  path.str().assign(buffer.data(), length);
  return length != 0;
}

// Leaves locale untouched when the file yields no translation text; initMetaCaps treats that false
// as a failed driver initialization.
bool HT_HPGL2_Plotter_Definition::getDriverLocale(const HT_String& path, HT_String& locale) {
  const std::optional<std::u16string> text = tvk3::file_locale(path.str());
  if (!text) return false;
  locale.str() = *text;
  return true;
}

void HT_HPGL2_Plotter_Definition::initPlotterCaps() {
  if (!m_cf) fail_memory(u"pCF");
  // The factory ignores the three texts, so empty ones serve here.
  HT_Smart_Pointer<HT_Plotter_Capabilities> caps(
      m_cf->HD_Create_Plotter_Capabilities(u"", u"", u""));
  if (!caps) fail_memory(u"plotter_caps");
  set_plotter_capabilities(caps.get());
}

void HT_HPGL2_Plotter_Definition::initPlotterConfig() {
  if (!m_cf) fail_memory(u"pCF");
  HT_Smart_Pointer<HT_Plotter_Configuration> config(
      m_cf->HD_Create_Plotter_Configuration(u"", u"", u""));
  if (!config) fail_memory(u"plotter_config");
  // Fetched once for all items. When it is null the items are still created, and can still raise
  // errors, but are not added anywhere.
  HT_Smart_Pointer<HT_Custom_Configurations> custom = config->get_custom_configuration();

  // Each item keeps the host's default value of its data type.
  struct item_kind {
    tvk3::property::name name;
    const char16_t* failure_name;
    // A lambda without captures converts to this plain function pointer, so one loop can call a
    // different factory method for each data type.
    HT_Custom_Data* (*create)(HT_Std_Plotter_Class_Factory&);
  };
  // One row for each custom item: property name, name used in an error, and creator of the data. A
  // new item needs a row whose creator matches the type that readers of the property expect.
  static constexpr item_kind items[] = {
      {tvk3::property::Merge_Control, u"pBooleanCustom",
       [](HT_Std_Plotter_Class_Factory& f) -> HT_Custom_Data* {
         return f.HD_Create_Boolean_Custom_Data();
       }},
      {tvk3::property::Print_Quality, u"pLongCustom",
       [](HT_Std_Plotter_Class_Factory& f) -> HT_Custom_Data* {
         return f.HD_Create_Long_Custom_Data();
       }},
      {tvk3::property::Gamma_Correction, u"pDoubleCustom",
       [](HT_Std_Plotter_Class_Factory& f) -> HT_Custom_Data* {
         return f.HD_Create_Double_Custom_Data();
       }},
  };
  for (const item_kind& kind : items) {
    // Data and item are held by smart pointers from the moment they exist, so an error on a later
    // row releases them.
    HT_Smart_Pointer<HT_Custom_Data> data(kind.create(*m_cf));
    if (!data) fail_memory(kind.failure_name);
    HT_Smart_Pointer<HT_Custom_Config_Item> item(m_cf->HD_Create_Custom_Config_Item());
    if (!item) fail_memory(u"pCustomCfgItem");
    item->set_name(HT_String(kind.name));
    item->set_data(data.get());
    item->set_flags(0);
    item->set_context(nullptr);
    if (custom) custom->add(item.get());
  }
  // Installed only after the loop, so the definition gets the configuration with its items in
  // place or not at all.
  set_plotter_configuration(config.get());
}

// Without a shoebox the definition still works; a driver then has no progress monitor.
void HT_HPGL2_Plotter_Definition::install_shoebox() {
  // The two objects are independent: a missing shoebox ends the step without an error, while a
  // missing application shoebox just leaves the shoebox without one.
  HT_Smart_Pointer<HT_App_Shoebox> app(m_cf->HD_Create_App_Shoebox());
  HT_Smart_Pointer<HT_Shoebox> shoebox(m_cf->HD_Create_Shoebox());
  if (!shoebox) return;
  if (app) {
    app->set_path(u"c:\\");
    shoebox->attach_app_shoebox(app.get());
  }
  set_shoebox(shoebox.get());
}

// Answers true whether or not an editor is installed; CustomConfigure makes that check when it is
// called.
bool HT_HPGL2_Plotter_Definition::Custom_Config_UI_Available() { return true; }

// The dialog comes from the editor the module installed; without one nothing
// is shown and nothing is changed, which the host reads as "not confirmed".
bool HT_HPGL2_Plotter_Definition::CustomConfigure(HT_Window_Handle parent) {
  return tvk3::at_module_boundary(tvk3::false_result, [&] {
    const tvk3::custom_properties_editor* editor = tvk3::installed_custom_properties_editor();
    // The null test comes first, so edit is called only on an installed editor, and its result
    // becomes the answer to the host.
    return editor != nullptr && editor->edit(*this, parent);
  });
}

bool HT_HPGL2_Plotter_Definition::Longplot_UI_Available() { return true; }

bool HT_HPGL2_Plotter_Definition::get_driver_hints_helpfile(HT_String& file, HT_String& topic) {
  return tvk3::at_module_boundary(tvk3::false_result, [&] {
    file.copy(help_file);
    topic.copy(help_topic);
    return true;
  });
}

bool HT_HPGL2_Plotter_Definition::get_true_device_colors(
    const HT_Smart_Pointer<HT_Palette>& palette) const {
  // Answers false for a null palette before any capabilities are fetched.
  if (!palette) return false;
  HT_Smart_Pointer<HT_Plotter_Capabilities> caps = get_plotter_capabilities();
  return tvk3::at_module_boundary(
      tvk3::false_result, [&] { return tvk3::fill_true_device_colors(caps.get(), palette.get()); });
}

namespace tvk3 {

// Decides between colour and monochrome from the resolution, colour and memory entries, then
// writes the palette. A null argument or a missing capabilities part gives false with the palette
// unchanged.
bool fill_true_device_colors(const HT_Plotter_Capabilities* caps, HT_Palette* palette) {
  if (!palette || !caps) return false;
  HT_Smart_Pointer<HT_ResColorMem_Capabilities> rcm = caps->get_res_color_mem_capabilities();
  if (!rcm) return false;
  // Entries of kind 3 describe no printing mode of their own and are skipped.
  constexpr int skipped_kind = 3;
  bool colour = false;
  // One entry that is not of the skipped kind and has a color above 0 is enough. Entries (kind 3,
  // color 4) and (kind 1, color 0) together count as monochrome, as does an empty list.
  if (rcm->get_entry_count(0) > 0) {
    for (const HT_ResColorMem& entry : rcm->entries()) {
      if (entry.kind == skipped_kind) continue;
      if (entry.color > 0) {
        colour = true;
        break;
      }
    }
  }
  if (colour) {
    palette->set_entry(0, HT_RGB32::rgb(0, 255, 255));
    palette->set_entry(1, HT_RGB32::rgb(255, 0, 255));
    palette->set_entry(2, HT_RGB32::rgb(255, 255, 0));
    palette->set_entry(3, HT_RGB32::rgb(0, 0, 0));
  } else {
    // Only entry 0 is written here; entries 1 to 3 keep what the caller had in them.
    palette->set_entry(0, HT_RGB32::rgb(0, 0, 0));
  }
  return true;
}

}  // namespace tvk3
