// The caps loader. The file's text comes from the model-file reader (which
// reports unreadable files and syntax errors); the loader then walks the
// "capabilities" and "configuration" objects twice: first into scratch
// objects, which finds every wrong value before anything is touched, then
// into the caller's objects.
#include "host/caps_loader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/custom.h"
#include "host/model_file.h"
#include "host/plot_parts.h"
#include "platform/platform.h"

namespace {

using json = nlohmann::ordered_json;

// Turns the JSON text of a model file into plotter capabilities and configuration. load and
// load_text obtain checked text and hand it to fill, which parses it once and runs one
// Model_Filler over the tree twice. The filler descends section by section, carrying each value
// together with its key path, so that a wrong value ends the load with an exception naming the
// file, the path and what was expected. Keys absent from the file leave the target's values as
// they were. The text below goes into the exceptions of load_text as well.
constexpr const char16_t* where = u"PM_DRC_Caps_Loader::load";

// The most copies a job may ask for (what the printer's replot takes).
constexpr int max_copies_limit = 32768;
// Resolutions become whole device units per inch of 32 bits.
constexpr double max_resolution = 2147483647.0;

// A value of the file with its key path ("configuration.media.area").
struct At {
  // A reference into the parsed tree, so an At must not outlive the json root it came from.
  // Copying an At copies the path but not the value.
  const json& value;
  std::string path;
};

// The part that owner holds, created and installed when it has none.
template <class Part, class Owner>
HT_Smart_Pointer<Part> part_of(Owner& owner, HT_Smart_Pointer<Part> (Owner::*get)() const,
                               void (Owner::*set)(Part*)) {
  // The getter and setter come as member pointers, so one template serves the parts of both the
  // capabilities and the configuration. A part already present is kept and filled further, not
  // replaced.
  HT_Smart_Pointer<Part> part = (owner.*get)();
  if (!part) {
    (owner.*set)(new Part);
    // Read back through the getter, so the caller works on the object that the owner now holds.
    part = (owner.*get)();
  }
  return part;
}

// Holds nothing but the file's name for messages, and its methods are const, so one filler can
// serve several targets in turn. The fill_ methods walk the sections, the readers at the end check
// and convert single values, and fail is the common way out. Keys that no method asks for are
// passed over without a message.
class Model_Filler {
 public:
  // A null or empty path gets a placeholder, because fail puts this name at the front of its
  // messages.
  explicit Model_Filler(const char16_t* path)
      : m_file(path != nullptr && *path != u'\0' ? path : u"(no path)") {}

  void fill(const json& root, HT_Plotter_Capabilities& caps,
            HT_Plotter_Configuration& config) const {
    // Both sections are optional, and a root with neither changes nothing. The temporary At is
    // harmless here, since the one returned by member refers into the tree and owns its path.
    if (auto section = member(At{root, ""}, "capabilities"))
      fill_capabilities(object(*section), caps);
    if (auto section = member(At{root, ""}, "configuration"))
      fill_configuration(object(*section), config);
  }

 private:
  // --- Capabilities ------------------------------------------------------------
  void fill_capabilities(const At& at, HT_Plotter_Capabilities& caps) const {
    using C = HT_Plotter_Capabilities;
    if (auto media = member(at, "media")) {
      // The pointer returned by part_of lives until the end of the full statement, so the
      // reference taken from it stays valid throughout the call.
      fill_media_caps(object(*media),
                      *part_of(caps, &C::get_media_capabilities, &C::set_media_capabilities));
    }
    if (auto io = member(at, "io")) {
      // The part is fetched before its keys are looked at, so even an empty "io" object installs
      // one in capabilities that had none.
      auto part = part_of(caps, &C::get_io_capabilities, &C::set_io_capabilities);
      if (auto kinds = member(object(*io), "connection_kinds"))
        part->connection_kinds() = integers(*kinds);
    }
    if (auto pens = member(at, "physical_pens")) {
      auto part = part_of(caps, &C::get_phys_pen_capabilities, &C::set_phys_pen_capabilities);
      // The lower bound of 0 refuses negative counts; the upper one adds nothing to the 32-bit
      // test in integer.
      if (auto count = member(object(*pens), "count"))
        part->set_physical_pen_count(integer_in(*count, 0, std::numeric_limits<int>::max()));
    }
    if (auto raster = member(at, "raster")) {
      auto part = part_of(caps, &C::get_raster_capabilities, &C::set_raster_capabilities);
      if (auto depth = member(object(*raster), "max_depth"))
        part->set_max_depth(integer_in(*depth, 0, std::numeric_limits<int>::max()));
    }
    if (auto linetypes = member(at, "line_types")) {
      auto part = part_of(caps, &C::get_linetype_capabilities, &C::set_linetype_capabilities);
      if (auto count = member(object(*linetypes), "hardware_count"))
        part->set_hardware_linetypes(integer_in(*count, 0, std::numeric_limits<int>::max()));
    }
    if (auto rcm = member(at, "res_color_mem")) {
      fill_rcm_caps(object(*rcm), *part_of(caps, &C::get_res_color_mem_capabilities,
                                           &C::set_res_color_mem_capabilities));
    }
    if (auto custom = member(at, "custom")) {
      auto part = part_of(caps, &C::get_custom_capabilities, &C::set_custom_capabilities);
      const At list = object(*custom);
      // The keys here are names chosen by the file, not a fixed set, so the members are walked
      // instead of looked up. The ordered json type yields them in the order of the file.
      for (auto it = list.value.begin(); it != list.value.end(); ++it) {
        const HT_Smart_Pointer<HT_Custom_Data> data(
            custom_data(At{it.value(), child_path(list, it.key())}));
        // Value and capability each go into a smart pointer as soon as they are made, so an
        // exception later in the same round does not leave them without an owner.
        const HT_Smart_Pointer<HT_Custom_Capability> capability(new HT_Custom_Capability);
        capability->set_name(text_of(it.key()));
        capability->set_value(data.get());
        part->add(capability.get());
      }
    }
  }

  void fill_media_caps(const At& at, HT_Media_Capabilities& media) const {
    if (auto sizes = member(at, "sizes")) {
      // Gathered apart and moved in at the end: the file's list replaces the earlier one as a
      // whole, and an empty array empties it. The other lists below work the same way.
      std::vector<HT_Media_Size> list;
      for_each_element(array(*sizes), [&](const At& element) {
        const At size = object(element);
        HT_Media_Size entry;
        entry.name = string(required(size, "name"));
        if (auto dims = member(size, "dimensions")) {
          // For double, min() is the smallest positive normal number, not the most negative one,
          // so zero and negative dimensions are refused.
          const std::vector<double> wl =
              numbers_in(*dims, 2, std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::max(), "2 numbers above 0");
          entry.dimensions[0] = wl[0];
          entry.dimensions[1] = wl[1];
        }
        if (auto user = member(size, "user_defined")) entry.user_defined = boolean(*user);
        list.push_back(entry);
      });
      media.sizes() = std::move(list);
    }
    if (auto sources = member(at, "sources")) media.sources() = strings(*sources);
    if (auto types = member(at, "types")) media.types() = strings(*types);
    if (auto copies = member(at, "max_copies"))
      media.set_max_copies(integer_in(*copies, 1, max_copies_limit));
  }

  void fill_rcm_caps(const At& at, HT_ResColorMem_Capabilities& rcm) const {
    if (auto entries = member(at, "entries")) {
      std::vector<HT_ResColorMem> list;
      for_each_element(array(*entries), [&](const At& element) {
        const At entry = object(element);
        // A fresh item for each element, so optional keys left out keep the type's initial values
        // and nothing carries over from the element before.
        HT_ResColorMem item;
        item.name = string(required(entry, "name"));
        if (auto kind = member(entry, "kind")) item.kind = integer(*kind);
        if (auto color = member(entry, "color")) item.color = integer(*color);
        if (auto resolution = member(entry, "resolution")) {
          const std::vector<double> ad = resolution_of(*resolution);
          item.resolution[0] = ad[0];
          item.resolution[1] = ad[1];
        }
        if (auto keys = member(entry, "items")) item.item_keys = strings(*keys);
        list.push_back(item);
      });
      rcm.entries() = std::move(list);
    }
    // Handled apart from "entries": a file that gives one of the two lists leaves the other as it
    // was.
    if (auto descriptions = member(at, "color_descriptions")) {
      std::vector<HT_Color_Description> list;
      for_each_element(array(*descriptions), [&](const At& element) {
        const At description = object(element);
        HT_Color_Description item;
        item.key = string(required(description, "key"));
        if (auto format = member(description, "format")) item.format_code = integer(*format);
        if (auto flag = member(description, "flag")) item.flag = boolean(*flag);
        list.push_back(item);
      });
      rcm.color_descriptions() = std::move(list);
    }
  }

  // --- Configuration -------------------------------------------------------------
  void fill_configuration(const At& at, HT_Plotter_Configuration& config) const {
    using C = HT_Plotter_Configuration;
    if (auto media = member(at, "media")) {
      fill_media_config(object(*media),
                        *part_of(config, &C::get_media_configuration, &C::set_media_configuration));
    }
    if (auto io = member(at, "io")) {
      auto part = part_of(config, &C::get_io_configuration, &C::set_io_configuration);
      if (auto kind = member(object(*io), "connection_kind"))
        part->set_connection_kind(integer(*kind));
    }
    if (auto rcm = member(at, "res_color_mem")) {
      fill_rcm_config(object(*rcm), *part_of(config, &C::get_res_color_mem_configuration,
                                             &C::set_res_color_mem_configuration));
    }
    if (auto init_term = member(at, "init_term")) {
      // The two strings are set independently, so a file may give "init" without touching the
      // terminating string, and the other way round.
      const At section = object(*init_term);
      auto part = part_of(config, &C::get_init_term_configuration, &C::set_init_term_configuration);
      if (auto init = member(section, "init")) part->set_init_string(string(*init));
      if (auto term = member(section, "term")) part->set_term_string(string(*term));
    }
    if (auto pens = member(at, "physical_pens")) {
      std::vector<HT_Pen> list;
      for_each_element(array(*pens), [&](const At& element) {
        const At pen = object(element);
        HT_Pen item;
        const At number = required(pen, "number");
        // A pen number may be written as 7 or "7", and both are stored as the text 7. A fraction
        // such as 1.5 falls through to string() and is refused there.
        item.number = number.value.is_number_integer()
                          ? HT_String(text_of(std::to_string(integer(number))))
                          : string(number);
        if (auto color = member(pen, "color")) {
          // The range of 0 to 255 is checked before the three values are combined into one colour.
          const std::vector<int> rgb = integers(*color, 3, 0, 255);
          item.color = HT_RGB32::rgb(rgb[0], rgb[1], rgb[2]);
        }
        if (auto width = member(pen, "width"))
          item.width = number_in(*width, 0, std::numeric_limits<float>::max(),
                                 "a width of 0 or more (millimetres)");
        list.push_back(item);
      });
      // The pen list is complete before the part is fetched, and it takes the place of the whole
      // earlier list.
      part_of(config, &C::get_phys_pen_configuration, &C::set_phys_pen_configuration)
          ->set_pen_list(std::move(list));
    }
    if (auto custom = member(at, "custom")) {
      auto part = part_of(config, &C::get_custom_configuration, &C::set_custom_configuration);
      const At list = object(*custom);
      for (auto it = list.value.begin(); it != list.value.end(); ++it) {
        // Same scheme as the custom capabilities: the file's key becomes the name, and the kind of
        // JSON value decides the data type.
        const HT_Smart_Pointer<HT_Custom_Data> data(
            custom_data(At{it.value(), child_path(list, it.key())}));
        const HT_Smart_Pointer<HT_Std_Custom_Config_Item> item(new HT_Std_Custom_Config_Item);
        item->set_name(text_of(it.key()));
        item->set_data(data.get());
        item->set_flags(0);
        item->set_context(nullptr);
        part->add(item.get());  // replaces an item of the same name
      }
    }
  }

  void fill_media_config(const At& at, HT_Media_Configuration& media) const {
    if (auto size = member(at, "size")) media.set_size_name(string(*size));
    if (auto source = member(at, "source")) media.set_source_name(string(*source));
    if (auto type = member(at, "type")) media.set_type_name(string(*type));
    if (auto area = member(at, "area")) {
      // The limits are compared after rounding to single precision. An x range from 1 to
      // 1.00000001 becomes 1 to 1 and is refused as empty.
      const std::vector<float> v = singles(*area, 4);
      // A reversed or empty area is no page.
      if (!(v[0] < v[1] && v[2] < v[3]))
        fail(*area,
             "expected [x-min, x-max, y-min, y-max] with x-min below x-max and y-min below y-max");
      media.set_media_area(HT_Float_Rectangle{v[0], v[1], v[2], v[3]});
    }
    if (auto copies = member(at, "copies"))
      media.set_copies(integer_in(*copies, 1, max_copies_limit));
    if (auto flag = member(at, "settings_flag")) {
      // Read before the settings object is asked for, so a value of the wrong type is reported
      // whether or not there is one.
      const bool value = boolean(*flag);
      // A media configuration makes its settings object itself; one without has nowhere to keep it.
      if (auto settings = media.get_settings()) settings->set_flag(value);
    }
  }

  void fill_rcm_config(const At& at, HT_ResColorMem_Configuration& rcm) const {
    if (auto entry = member(at, "entry")) rcm.set_entry_name(string(*entry));
    if (auto selector = member(at, "selector")) rcm.set_selector(integer(*selector));
    if (auto mode = member(at, "color_mode")) rcm.set_color_mode(integer(*mode));
    if (auto kind = member(at, "kind")) rcm.set_kind(integer(*kind));
    if (auto resolution = member(at, "resolution")) {
      const std::vector<double> ad = resolution_of(*resolution);
      rcm.set_resolution(static_cast<float>(ad[0]), static_cast<float>(ad[1]));
    }
    if (auto modes = member(at, "image_modes")) {
      // Two integers without a narrower range; each must still fit 32 bits.
      const std::vector<int> m = integers(*modes, 2);
      rcm.set_image_modes(m[0], m[1]);
    }
    if (auto quality = member(at, "image_quality")) rcm.set_image_quality(integer(*quality));
    if (auto merge = member(at, "merge")) rcm.set_merge(boolean(*merge));
  }

  // --- Values ----------------------------------------------------------------------
  // Integer: Long data; other number: Double data; true/false: Boolean data; text: String data.
  HT_Custom_Data* custom_data(const At& at) const {
    // The caller owns the new object and has to hold it at once. The spelling in the file decides
    // the type: 1 gives Long data and 1.0 gives Double data. An integer beyond 32 bits is refused
    // by integer() instead of turning into a double.
    const json& v = at.value;
    if (v.is_number_integer()) return new HT_Std_Long_Custom_Data(integer(at));
    if (v.is_number_float()) return new HT_Std_Double_Custom_Data(v.get<double>());
    if (v.is_boolean()) return new HT_Std_Boolean_Custom_Data(v.get<bool>());
    if (v.is_string()) return new HT_Std_String_Custom_Data(string(at));
    fail(at, "expected an integer, a number, true, false or a string");
  }

  static std::string child_path(const At& parent, const std::string& name) {
    // A key at the root stands alone, without a leading dot; below that, "configuration.media" and
    // "area" join to "configuration.media.area".
    return parent.path.empty() ? name : parent.path + "." + name;
  }

  // The member of an object, or nothing when absent.
  static std::optional<At> member(const At& at, const char* name) {
    // find gives end() on a value that is not an object, so nothing is found in it. Callers that
    // need an object test that through object() first.
    const auto it = at.value.find(name);
    // Only an absent key counts as nothing. A key with the value null is found, and the type test
    // of its reader then refuses it.
    if (it == at.value.end()) return std::nullopt;
    return At{*it, child_path(at, name)};
  }

  At required(const At& at, const char* name) const {
    if (auto found = member(at, name)) return *found;
    // The missing member has no value of its own, so the parent's stands in and the path carries
    // the name that was looked for.
    fail(At{at.value, child_path(at, name)}, "missing");
  }

  const At& object(const At& at) const {
    // Returns its argument, so the test can be wrapped around a value right where it is used. The
    // result refers to the caller's At and lives no longer than that.
    if (!at.value.is_object()) fail(at, "expected an object");
    return at;
  }

  const At& array(const At& at) const {
    if (!at.value.is_array()) fail(at, "expected an array");
    return at;
  }

  template <class F>
  static void for_each_element(const At& list, F&& f) {
    // Elements are numbered from 0 in the path, so the third pen is reported as
    // "configuration.physical_pens[2]".
    std::size_t i = 0;
    for (const json& element : list.value)
      f(At{element, list.path + "[" + std::to_string(i++) + "]"});
  }

  std::int32_t integer(const At& at) const {
    const json& v = at.value;
    // A number written with a fraction or exponent, such as 3.0 or 1e3, is a float to the parser
    // and is refused here even when it is whole.
    if (!v.is_number_integer()) fail(at, "expected an integer");
    // Non-negative literals are stored as unsigned and need their own comparison. Read as signed
    // 64 bits, 18446744073709551615 would become -1 and pass the range test.
    if (v.is_number_unsigned()
            ? v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
            : (v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
               v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())) {
      fail(at, "expected a 32-bit integer");
    }
    return static_cast<std::int32_t>(v.get<std::int64_t>());
  }

  // An integer within [low, high].
  std::int32_t integer_in(const At& at, int low, int high) const {
    const std::int32_t value = integer(at);
    if (value < low || value > high) {
      const std::string problem =
          "expected an integer from " + std::to_string(low) + " to " + std::to_string(high);
      fail(at, problem.c_str());
    }
    return value;
  }

  // A number within [low, high]; expected names the range for the message.
  double number_in(const At& at, double low, double high, const char* expected) const {
    if (!at.value.is_number()) fail(at, "expected a number");
    const double value = at.value.get<double>();
    // Written as a negated "within range", so that a NaN would fail as well.
    if (!(value >= low && value <= high)) fail(at, (std::string("expected ") + expected).c_str());
    return value;
  }

  // Exactly count numbers, each within [low, high].
  std::vector<double> numbers_in(const At& at, std::size_t count, double low, double high,
                                 const char* expected) const {
    // numbers() settles the count and the types first, which lets callers index the result up to
    // count - 1 without a test.
    std::vector<double> list = numbers(at, count);
    for (double value : list)
      if (!(value >= low && value <= high)) fail(at, (std::string("expected ") + expected).c_str());
    return list;
  }

  // [across, down] in dots per inch.
  std::vector<double> resolution_of(const At& at) const {
    // The lower limit of 1 rules out zero and negative resolutions, and fractions above it are
    // accepted.
    return numbers_in(at, 2, 1, max_resolution, "2 resolutions from 1 to 2147483647 dots per inch");
  }

  bool boolean(const At& at) const {
    if (!at.value.is_boolean()) fail(at, "expected true or false");
    return at.value.get<bool>();
  }

  HT_String string(const At& at) const {
    if (!at.value.is_string()) fail(at, "expected a string");
    return text_of(at.value.get_ref<const std::string&>());
  }

  std::vector<HT_String> strings(const At& at) const {
    if (!at.value.is_array()) fail(at, "expected a list of strings");
    std::vector<HT_String> list;
    // A wrong element is reported under its own path, such as "capabilities.media.types[1]", while
    // a value that is not a list is reported under the list's.
    for_each_element(at, [&](const At& element) { list.push_back(string(element)); });
    return list;
  }

  std::vector<int> integers(const At& at) const {
    if (!at.value.is_array()) fail(at, "expected a list of integers");
    std::vector<int> list;
    for_each_element(at, [&](const At& element) { list.push_back(integer(element)); });
    return list;
  }

  // Exactly count integers, each within [low, high].
  std::vector<int> integers(const At& at, std::size_t count,
                            int low = std::numeric_limits<int>::min(),
                            int high = std::numeric_limits<int>::max()) const {
    // The range is named when low was given: 3 values from 0 to 255 read "expected 3 integers from
    // 0 to 255", and with the defaults the text stops after "integers".
    const std::string problem =
        "expected " + std::to_string(count) + " integers" +
        (low == std::numeric_limits<int>::min()
             ? std::string()
             : " from " + std::to_string(low) + " to " + std::to_string(high));
    if (!at.value.is_array() || at.value.size() != count) fail(at, problem.c_str());
    std::vector<int> list;
    for_each_element(at, [&](const At& element) {
      // Tested here ahead of integer(), so that the message describes the whole list. An element
      // too large for 32 bits is still reported by integer() under its own index.
      if (!element.value.is_number_integer()) fail(at, problem.c_str());
      const int value = integer(element);
      if (value < low || value > high) fail(at, problem.c_str());
      list.push_back(value);
    });
    return list;
  }

  // Exactly count numbers.
  std::vector<double> numbers(const At& at, std::size_t count) const {
    const std::string problem = "expected " + std::to_string(count) + " numbers";
    if (!at.value.is_array() || at.value.size() != count) fail(at, problem.c_str());
    std::vector<double> list;
    for (const json& element : at.value) {
      if (!element.is_number()) fail(at, problem.c_str());
      list.push_back(element.get<double>());
    }
    return list;
  }

  // Exactly count numbers, each within the range of a single-precision field.
  std::vector<float> singles(const At& at, std::size_t count) const {
    std::vector<float> list;
    for (double value : numbers(at, count)) {
      // Tested before the cast, because a double such as 1e39 has no finite float to become.
      if (std::fabs(value) > std::numeric_limits<float>::max()) {
        const std::string problem =
            "expected " + std::to_string(count) + " numbers in the range of a 32-bit float";
        fail(at, problem.c_str());
      }
      list.push_back(static_cast<float>(value));
    }
    return list;
  }

  static HT_String text_of(const std::string& utf8) { return HT_String(platform::from_utf8(utf8)); }

  [[noreturn]] void fail(const At& at, const char* problem) const {
    // Gives messages of the form "file: configuration.media.copies: expected an integer from 1 to
    // 32768".
    const std::u16string what =
        m_file + u": " + platform::from_utf8(at.path) + u": " + platform::from_utf8(problem);
    // The exception is thrown as a pointer to a new object, so a handler has to catch
    // HT_Exception* and not a reference.
    throw new HT_Exception(nullptr, 0, where, what.c_str(), nullptr);
  }

  std::u16string m_file;
};

}  // namespace

PM_DRC_Caps_Loader::PM_DRC_Caps_Loader(const HT_Smart_Pointer<HT_Error_Handler>& handler)
    : m_error_handler(handler) {}

PM_DRC_Caps_Loader::~PM_DRC_Caps_Loader() = default;

namespace {
// Runs a load; exhausted memory is reported like every other failure of it.
template <typename Load>
void reporting_exhausted_memory(const char16_t* path, Load&& load) {
  // Translates std::bad_alloc and nothing else; the HT_Exception pointers thrown by fail pass
  // through unchanged.
  try {
    load();
  } catch (const std::bad_alloc&) {
    // A null path is replaced by empty text, since a string cannot be built from a null pointer.
    const std::u16string what = std::u16string(path ? path : u"") + u": out of memory";
    throw new HT_Exception(nullptr, 0, where, what.c_str(), nullptr);
  }
}
}  // namespace

void PM_DRC_Caps_Loader::load(const char16_t* path, HT_Plotter_Capabilities& caps,
                              HT_Plotter_Configuration& config) {
  // The file is read inside the lambda, so memory running out while reading is reported in the
  // same way as during filling.
  reporting_exhausted_memory(path, [&] { fill(PM_Read_Model_Text(path, where), path, caps, config); });
}

void PM_DRC_Caps_Loader::load_text(std::string text, const char16_t* path,
                                   HT_Plotter_Capabilities& caps, HT_Plotter_Configuration& config) {
  reporting_exhausted_memory(path, [&] {
    // The text is moved on, not copied. In the filler, path serves for messages alone.
    fill(PM_Check_Model_Text(std::move(text), path, where), path, caps, config);
  });
}

void PM_DRC_Caps_Loader::fill(const std::string& checked_text, const char16_t* path,
                              HT_Plotter_Capabilities& caps, HT_Plotter_Configuration& config) {
  // The text must already have passed the syntax check: an exception from parse would leave here
  // as the JSON library's own type, not as an HT_Exception. root also has to outlive both passes,
  // which refer into it.
  const json root = json::parse(checked_text);
  const Model_Filler filler(path);
  {
    // Throwaway targets for the first pass. A wrong value throws inside this block, before caps
    // and config are used, and the block's end discards the scratch objects.
    HT_Std_Plotter_Capabilities scratch_caps;
    HT_Std_Plotter_Configuration scratch_config;
    filler.fill(root, scratch_caps, scratch_config);
  }
  // The same tree goes through the same value checks again, this time into the caller's objects.
  filler.fill(root, caps, config);
}
