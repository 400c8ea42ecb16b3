// Reading the plot configuration into the host definition.
#include "plot_config.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "description/custom_property_reader.h"
#include "description/user_code.h"
#include "driver_module.h"
#include "usage_error.h"
#include "platform/platform.h"

namespace tvk3_plot {
namespace {

using json = nlohmann::json;

// Converts UTF-8 text from the JSON file or the command line to the host's string type. Names have
// to pass through here before they are stored in or compared with host objects, as the media size
// names are in apply_media.
HT_String wide(const std::string& utf8) { return HT_String(platform::from_utf8(utf8)); }

// The most copies the printer's replot takes (32767 replots).
constexpr int max_printer_copies = 32768;
// The driver works in whole device units per inch of 32 bits.
constexpr int max_resolution = 2147483647;

// Reports a value of the wrong kind at a key of the configuration file.
[[noreturn]] void wrong(const std::string& file, const std::string& key, const std::string& expected) {
  // The text reads like "plot.json: media.copies: expected an integer from 1 to 99". As this does
  // not return, the callers go on after a failed check without an else and may take the value as
  // good from there.
  throw usage_error{file + ": " + key + ": expected " + expected};
}

// Tells by the kind of the JSON number, not by its value: 3 is taken, 3.0 is refused because the
// parser holds it as floating point. Both ends of the 32-bit range are checked, the upper one
// twice because of how large values are held.
int integer_at(const json& value, const std::string& file, const std::string& key) {
  if (!value.is_number_integer()) wrong(file, key, "an integer");
  // Above the signed 64-bit range the value is only held unsigned.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())
    wrong(file, key, "an integer in the 32-bit range");
  // An unsigned value is at most 2147483647 here, so reading it as signed cannot wrap. Without the
  // check above, 18446744073709551615 would turn into -1 and pass as an integer.
  const auto v = value.get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    wrong(file, key, "an integer in the 32-bit range");
  return static_cast<int>(v);
}

// Takes integers as well as fractions, so 600 and 600.0 are equal here. The other floating-point
// readers go through this one and rely on getting a finite value.
double number_at(const json& value, const std::string& file, const std::string& key) {
  if (!value.is_number()) wrong(file, key, "a number");
  const double v = value.get<double>();
  // A NaN must stop here: the size test in single_at compares with ">", which is false for a NaN
  // and would let it through.
  if (!std::isfinite(v)) wrong(file, key, "a finite number");
  return v;
}

// A number for a single-precision field: it must fit one.
float single_at(const json& value, const std::string& file, const std::string& key) {
  const double v = number_at(value, file, key);
  // The test is made in double, before the narrowing, because converting a value outside float's
  // range is undefined. 1e39 is refused; 1e-60 passes and becomes 0.
  if (std::fabs(v) > std::numeric_limits<float>::max())
    wrong(file, key, "a number in the range of a 32-bit float");
  return static_cast<float>(v);
}

// A number within [low, high]; expected names the range for the message.
double number_in(const json& value, double low, double high, const std::string& file,
                 const std::string& key, const std::string& expected) {
  const double v = number_at(value, file, key);
  // Both bounds are included. The test asks for "inside" and negates it, so that a value that
  // compares false with everything would be refused too.
  if (!(v >= low && v <= high)) wrong(file, key, expected);
  return v;
}

// An empty string is accepted. For the media names it means that nothing is selected, and
// check_media_selection passes over it.
std::string string_at(const json& value, const std::string& file, const std::string& key) {
  if (!value.is_string()) wrong(file, key, "a string");
  return value.get<std::string>();
}

// Only the JSON literals count: 0, 1 and "true" are refused.
bool boolean_at(const json& value, const std::string& file, const std::string& key) {
  if (!value.is_boolean()) wrong(file, key, "true or false");
  return value.get<bool>();
}

// A wrong count is reported at the key itself, a bad element at its own place, such as
// "media.user_sizes[0].dimensions[1]". On return the vector holds exactly count finite numbers, so
// callers index it without a check.
std::vector<double> numbers_at(const json& value, std::size_t count, const std::string& file,
                               const std::string& key) {
  if (!value.is_array() || value.size() != count)
    wrong(file, key, std::to_string(count) + " numbers");
  std::vector<double> out;
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(number_at(value[i], file, key + "[" + std::to_string(i) + "]"));
  return out;
}

// Works as numbers_at does, but each element must also fit a float, so that the narrowed values
// stay finite.
std::vector<float> singles_at(const json& value, std::size_t count, const std::string& file,
                              const std::string& key) {
  if (!value.is_array() || value.size() != count)
    wrong(file, key, std::to_string(count) + " numbers");
  std::vector<float> out;
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(single_at(value[i], file, key + "[" + std::to_string(i) + "]"));
  return out;
}

// The type of the data the configuration holds for an item, if it has one.
std::optional<HT_Custom_Data_Type> item_type(const HT_Plotter_Configuration& config, const std::string& name) {
  // Any gap on the way (no list, no item of that name, an item without data) gives nullopt. That
  // compares unequal to Long, so for a name the configuration does not hold, the callers let the
  // form of the value decide the type.
  HT_Smart_Pointer<HT_Custom_Configurations> items = config.get_custom_configuration();
  if (!items) return std::nullopt;
  HT_Smart_Pointer<HT_Custom_Config_Item> item = items->get_custom_config_item(platform::from_utf8(name));
  if (!item) return std::nullopt;
  HT_Smart_Pointer<HT_Custom_Data> data = item->get_data();
  if (!data) return std::nullopt;
  return data->type();
}

void set_item(HT_Plotter_Configuration& config, const std::string& name, HT_Custom_Data* data) {
  // Keeps the data alive until the end of this function, whatever the calls below do with the raw
  // pointer. The caller passes a fresh object and does not delete it.
  HT_Smart_Pointer<HT_Custom_Data> hold(data);
  HT_Smart_Pointer<HT_Custom_Configurations> items = config.get_custom_configuration();
  // A configuration may come without a custom list. The new one is handed to the configuration
  // before the item goes in; otherwise the item would land in a list the configuration does not
  // know.
  if (!items) {
    items.reset(new HT_Custom_Configurations());
    config.set_custom_configuration(items.get());
  }
  HT_Smart_Pointer<HT_Custom_Config_Item> item(new HT_Std_Custom_Config_Item());
  item->set_name(wide(name));
  item->set_data(data);
  items->add(item.get());
}

void apply_custom(const json& custom, const std::string& file, HT_Plotter_Configuration& config) {
  if (!custom.is_object()) wrong(file, "custom", "an object");
  for (const auto& [name, value] : custom.items()) {
    // An item the model holds as an integer takes only an integer.
    if (item_type(config, name) == HT_Custom_Data_Type::Long && !value.is_number_integer())
      wrong(file, "custom." + name, "an integer");
    // This tells only the kind of the number; integer_at still refuses one such as 3000000000,
    // which does not fit the 32-bit range.
    if (value.is_number_integer()) {
      set_item(config, name, new HT_Std_Long_Custom_Data(integer_at(value, file, "custom." + name)));
    } else if (value.is_string()) {
      set_item(config, name, new HT_Std_String_Custom_Data(wide(value.get<std::string>())));
    } else {
      wrong(file, "custom." + name, "an integer or a string");
    }
  }
}

// The most copies a job may ask for: the model's maximum, within what the
// printer's replot takes.
int most_copies(HT_Plotter_Definition& definition) {
  // Starts from the printer's limit and lets the model only lower it. A model maximum of 99 gives
  // 99, one of 40000 leaves 32768, and one below 1 counts as no limit given.
  int most = max_printer_copies;
  if (HT_Smart_Pointer<HT_Media_Capabilities> caps =
          definition.get_plotter_capabilities()->get_media_capabilities())
    if (caps->max_copies() >= 1 && caps->max_copies() < most) most = caps->max_copies();
  return most;
}

// Takes the whole definition because it touches two parts of it: user_sizes extend the model's
// capabilities, while the other keys go to the media configuration. A key that is left out keeps
// the value already there, which configure has loaded from the model file.
void apply_media(const json& media, const std::string& file, HT_Plotter_Definition& definition) {
  if (!media.is_object()) wrong(file, "media", "an object");
  HT_Plotter_Configuration& config = *definition.get_plotter_configuration();
  HT_Smart_Pointer<HT_Media_Configuration> m = config.get_media_configuration();
  if (media.contains("user_sizes")) {
    const json& sizes = media["user_sizes"];
    if (!sizes.is_array()) wrong(file, "media.user_sizes", "an array");
    HT_Smart_Pointer<HT_Media_Capabilities> caps =
        definition.get_plotter_capabilities()->get_media_capabilities();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const std::string key = "media.user_sizes[" + std::to_string(i) + "]";
      const json& s = sizes[i];
      if (!s.is_object() || !s.contains("name") || !s.contains("dimensions"))
        wrong(file, key, "an object with \"name\" and \"dimensions\"");
      HT_Media_Size size;
      size.name = wide(string_at(s["name"], file, key + ".name"));
      const std::vector<double> d = numbers_at(s["dimensions"], 2, file, key + ".dimensions");
      // Zero is refused along with negative values, since a sheet needs an extent both ways.
      if (!(d[0] > 0 && d[1] > 0)) wrong(file, key + ".dimensions", "2 numbers above 0");
      size.dimensions[0] = d[0];
      size.dimensions[1] = d[1];
      size.user_defined = true;
      auto& list = caps->sizes();
      bool replaced = false;
      // The loop has no early exit, so every entry with this name is overwritten and no old
      // dimensions stay behind. Only a new name is appended; of two user sizes with the same name
      // in the file, the later one wins.
      for (HT_Media_Size& existing : list)
        if (existing.name == size.name) {
          existing = size;
          replaced = true;
        }
      if (!replaced) list.push_back(size);
    }
  }
  if (media.contains("size")) m->set_size_name(wide(string_at(media["size"], file, "media.size")));
  if (media.contains("source")) m->set_source_name(wide(string_at(media["source"], file, "media.source")));
  if (media.contains("type")) m->set_type_name(wide(string_at(media["type"], file, "media.type")));
  if (media.contains("area")) {
    // The limits are compared after the narrowing to float, as they will be stored. An area of [0,
    // 1e-60, 0, 1] is therefore refused: 1e-60 has become 0 and the page has no width.
    const std::vector<float> a = singles_at(media["area"], 4, file, "media.area");
    // A reversed or empty area is no page.
    if (!(a[0] < a[1] && a[2] < a[3]))
      wrong(file, "media.area",
            "[x-min, x-max, y-min, y-max] with x-min below x-max and y-min below y-max");
    m->set_media_area({a[0], a[1], a[2], a[3]});
  }
  if (media.contains("copies")) {
    const int copies = integer_at(media["copies"], file, "media.copies");
    // The limit is worked out once and serves both the test and the message: with a model maximum
    // of 99, a value of 100 is answered with "an integer from 1 to 99".
    const int most = most_copies(definition);
    if (copies < 1 || copies > most)
      wrong(file, "media.copies", "an integer from 1 to " + std::to_string(most));
    m->set_copies(copies);
  }
  if (media.contains("settings_flag"))
    m->get_settings()->set_flag(boolean_at(media["settings_flag"], file, "media.settings_flag"));
}

// Each key stands alone and, when absent, leaves its setting as it was. The integers are checked
// only for the 32-bit range, not against what the model offers; the resolution alone has bounds of
// its own.
void apply_raster(const json& raster, const std::string& file, HT_Plotter_Configuration& config) {
  if (!raster.is_object()) wrong(file, "raster", "an object");
  HT_Smart_Pointer<HT_ResColorMem_Configuration> r = config.get_res_color_mem_configuration();
  if (raster.contains("entry")) r->set_entry_name(wide(string_at(raster["entry"], file, "raster.entry")));
  if (raster.contains("selector")) r->set_selector(integer_at(raster["selector"], file, "raster.selector"));
  if (raster.contains("color_mode"))
    r->set_color_mode(integer_at(raster["color_mode"], file, "raster.color_mode"));
  if (raster.contains("kind")) r->set_kind(integer_at(raster["kind"], file, "raster.kind"));
  if (raster.contains("resolution")) {
    const json& v = raster["resolution"];
    if (!v.is_array() || v.size() != 2) wrong(file, "raster.resolution", "2 numbers");
    const std::string expected =
        "a resolution from 1 to " + std::to_string(max_resolution) + " dots per inch";
    // Both numbers are read before either is stored, so an error in the second leaves the
    // configured resolution unchanged. The bounds are included: 1 passes, 0.5 does not.
    const double across =
        number_in(v[0], 1, max_resolution, file, "raster.resolution[0]", expected);
    const double down = number_in(v[1], 1, max_resolution, file, "raster.resolution[1]", expected);
    r->set_resolution(static_cast<float>(across), static_cast<float>(down));
  }
  if (raster.contains("image_modes")) {
    const json& modes = raster["image_modes"];
    if (!modes.is_array() || modes.size() != 2) wrong(file, "raster.image_modes", "2 integers");
    r->set_image_modes(integer_at(modes[0], file, "raster.image_modes[0]"),
                       integer_at(modes[1], file, "raster.image_modes[1]"));
  }
  if (raster.contains("quality"))
    r->set_image_quality(integer_at(raster["quality"], file, "raster.quality"));
  if (raster.contains("merge")) r->set_merge(boolean_at(raster["merge"], file, "raster.merge"));
}

// Collects the pens in a list of its own and replaces the configured one only at the end, so a bad
// pen leaves the old list whole. An empty array gives an empty list. Fields a pen leaves out keep
// what HT_Pen starts with, and the position in the array is not used as the pen's number.
void apply_pens(const json& pens, const std::string& file, HT_Plotter_Configuration& config) {
  if (!pens.is_array()) wrong(file, "pens", "an array");
  std::vector<HT_Pen> list;
  for (std::size_t i = 0; i < pens.size(); ++i) {
    const std::string key = "pens[" + std::to_string(i) + "]";
    const json& p = pens[i];
    if (!p.is_object()) wrong(file, key, "an object");
    HT_Pen pen;
    if (p.contains("number")) pen.number = wide(string_at(p["number"], file, key + ".number"));
    if (p.contains("color")) {
      const json& color = p["color"];
      if (!color.is_array() || color.size() != 3) wrong(file, key + ".color", "3 integers from 0 to 255");
      int c[3];
      for (std::size_t k = 0; k < 3; ++k) {
        // Checked before integer_at so that 255.0 or "255" gets the message about three integers.
        // 256 passes integer_at and is refused by the range test after it.
        if (!color[k].is_number_integer()) wrong(file, key + ".color", "3 integers from 0 to 255");
        c[k] = integer_at(color[k], file, key + ".color");
        if (c[k] < 0 || c[k] > 255) wrong(file, key + ".color", "3 integers from 0 to 255");
      }
      pen.color = HT_RGB32::rgb(c[0], c[1], c[2]);
    }
    if (p.contains("width"))
      pen.width = number_in(p["width"], 0, std::numeric_limits<float>::max(), file, key + ".width",
                            "a width of 0 or more (millimetres)");
    list.push_back(pen);
  }
  config.get_phys_pen_configuration()->set_pen_list(std::move(list));
}

// A decimal integer in the 32-bit range, the whole text of it (no spaces).
bool parse_integer(const std::string& text, int& value) {
  // strtoll skips leading white space by itself, so " 5" has to be refused by its first character.
  // A lone "+" gets past this line but fails below, because no digits are read and end still
  // points at the sign.
  if (text.empty() || !(text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'))) return false;
  // strtoll sets errno only on overflow and does not clear it on success; a value left by an
  // earlier call would look like a failure.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // "12x" fails at the leftover text, twenty nines at errno, and 3000000000 at the int range, as
  // it fits a long long. On failure value is left unwritten.
  if (errno != 0 || *end != '\0' || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(v);
  return true;
}

// Warns when the job will not carry the user code as given, judged by the
// driver's own rule: nothing is sent while CanDoUserCode reads 0; otherwise
// the kept code (at most 15 characters), or nothing when that is unsafe.
void check_user_code(const HT_Custom_Configurations& items, std::vector<std::string>& warnings) {
  tvk3::custom_property_copies seen;
  tvk3::read_custom_configuration(&items, seen);
  if (seen.CanDoUserCode == 0) return;
  HT_Smart_Pointer<HT_Custom_Config_Item> item = items.get_custom_config_item(u"UserCode");
  HT_Smart_Pointer<HT_Custom_Data> data = item ? item->get_data() : HT_Smart_Pointer<HT_Custom_Data>();
  if (!data) return;
  // Held in a named variable because the string views below may point into its text.
  const HT_String value = data->string_value();
  const std::u16string_view kept = tvk3::user_code_kept(value.str());
  const std::u16string_view sent = tvk3::user_code_sent(value.str());
  const std::string shown = "\"" + platform::to_utf8(std::u16string(sent)) + "\"";
  // The three lengths tell the cases apart. Twenty plain characters keep 15 and send 15: cut. Four
  // characters with a double quote among them keep 4 and send 0: sent empty. Two characters, a NUL
  // and two more keep 2 of 5: cut at the NUL. The unsafe case must come first, since a long unsafe
  // code is not sent cut but not at all.
  if (sent.size() != kept.size())
    warnings.push_back("the user code holds a double quote or a control character; it is sent empty");
  else if (kept.size() == value.length())
    return;
  else if (kept.size() == tvk3::user_code_max_length)
    warnings.push_back("the user code is longer than " + std::to_string(tvk3::user_code_max_length) +
                       " characters; it is cut to its first " +
                       std::to_string(tvk3::user_code_max_length) + " and sent as " + shown);
  else
    warnings.push_back("the user code holds a NUL character; it is cut there and sent as " + shown);
}

}  // namespace

// Splits at the first '=', so "Title=a=b" gives the name "Title" and the value "a=b". "Title=" is
// accepted with an empty value, and nothing is trimmed.
custom_setting parse_set_option(const std::string& text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw usage_error{"--set needs NAME=VALUE, got \"" + text + "\""};
  return {text.substr(0, eq), text.substr(eq + 1)};
}

// Works on one item and leaves the rest of the configuration alone. As configure calls this after
// the configuration file was applied, and in command-line order, a later setting is laid over an
// earlier one.
void apply_custom_setting(const custom_setting& setting, HT_Plotter_Definition& definition) {
  HT_Plotter_Configuration& config = *definition.get_plotter_configuration();
  int value = 0;
  const tvk3::custom_property* row = tvk3::find_custom_property(platform::from_utf8(setting.name));
  // Decided before any attempt to read a number: a user code of 0123 has to stay text, as integer
  // data would lose its leading zero.
  const bool text = row != nullptr && row->kind == tvk3::property_kind::String;
  // With text set, parse_integer is not run at all. Otherwise 12 gives Long data and 12x falls
  // through to String data, unless the item is already held as Long, which makes it an error.
  const bool integer = !text && parse_integer(setting.value, value);
  // An item the model holds as an integer takes the whole value as one, or nothing.
  if (!integer && !text && item_type(config, setting.name) == HT_Custom_Data_Type::Long)
    throw usage_error{"--set " + setting.name + "=" + setting.value +
                      ": expected an integer in the 32-bit range"};
  if (integer)
    set_item(config, setting.name, new HT_Std_Long_Custom_Data(value));
  else
    set_item(config, setting.name, new HT_Std_String_Custom_Data(wide(setting.value)));
}

// The sections are applied in the fixed order below, not in the order of the file, and straight
// into the definition: when one throws, those before it stay applied. The caller has to give up
// the definition then, as run_plot does.
std::vector<std::string> apply_plot_config(const json& config, const std::string& file,
                                           HT_Plotter_Definition& definition) {
  if (!config.is_object()) throw usage_error{file + ": a plot configuration is a JSON object"};
  HT_Plotter_Configuration& c = *definition.get_plotter_configuration();
  std::vector<std::string> warnings;
  static const char* known[] = {"custom", "media", "raster", "io", "pens"};
  // Looks at the top-level keys only. An unknown key inside a section such as "media" is passed
  // over without a warning.
  for (const auto& [key, value] : config.items()) {
    bool is_known = !key.empty() && key[0] == '_';  // "_note" and the like are comments
    for (const char* k : known) is_known = is_known || key == k;
    if (!is_known) warnings.push_back(file + ": unknown key \"" + key + "\" ignored");
  }
  if (config.contains("custom")) apply_custom(config["custom"], file, c);
  if (config.contains("media")) apply_media(config["media"], file, definition);
  if (config.contains("raster")) apply_raster(config["raster"], file, c);
  if (config.contains("io")) {
    const json& io = config["io"];
    if (!io.is_object()) wrong(file, "io", "an object");
    if (io.contains("connection"))
      c.get_io_configuration()->set_connection_kind(integer_at(io["connection"], file, "io.connection"));
  }
  if (config.contains("pens")) apply_pens(config["pens"], file, c);
  return warnings;
}

// Changes nothing and only compares, so it belongs after the last setting: both the file and --set
// can alter the user code, and the file can add media sizes.
std::vector<std::string> check_media_selection(HT_Plotter_Definition& definition) {
  std::vector<std::string> warnings;
  if (HT_Smart_Pointer<HT_Custom_Configurations> items =
          definition.get_plotter_configuration()->get_custom_configuration())
    check_user_code(*items, warnings);
  HT_Smart_Pointer<HT_Media_Capabilities> caps =
      definition.get_plotter_capabilities()->get_media_capabilities();
  HT_Smart_Pointer<HT_Media_Configuration> media =
      definition.get_plotter_configuration()->get_media_configuration();
  // Without capabilities there is nothing to compare the names with. The user code was checked
  // before this point, so its warnings are returned even then.
  if (!caps || !media) return warnings;
  const auto name = [](const HT_String& s) { return platform::to_utf8(s.str()); };
  // An empty name means no selection and gives no warning; the same goes for the source and the
  // type below.
  if (!media->size_name().empty() && !caps->get_media_size(media->size_name()))
    warnings.push_back("the media size \"" + name(media->size_name()) +
                       "\" is unknown to the model; its dimensions are not sent");
  if (!media->source_name().empty() && !caps->has_source(media->source_name()))
    warnings.push_back("the media source \"" + name(media->source_name()) + "\" is unknown to the model");
  if (!media->type_name().empty() && !caps->has_type(media->type_name()))
    warnings.push_back("the media type \"" + name(media->type_name()) + "\" is unknown to the model");
  return warnings;
}

}  // namespace tvk3_plot
