// The picture file's image actions (see image_actions.h): their fields
// checked, their pixels made ready, and the host action they run.
#include "image_actions.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "action_fields.h"
#include "host/actions.h"
#include "host/bitonal_formats.h"
#include "host/image_sources.h"
#include "host/renderer.h"
#include "host/source_image.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

using json = nlohmann::json;

// Turns one image action of the picture file into a callable that draws it later on a renderer.
// Fields are checked and the source is opened during preparation; pixel-buffer rows are made when
// the callable runs, because Index8 needs the device's palette. Both kinds of action take their
// pixels from one source: "image" scales it into a buffer, "shared_image" wraps it in a shared
// image. The variables here are process-wide: folder and permission are read during preparation,
// the band observer at run time, so each must be set before then.
std::string image_folder;
bool image_files_allowed = true;
std::function<void(int, int)> band_observer;

// The most pixels a pixel-buffer image of the picture file may have.
constexpr std::int64_t max_buffer_pixels = 50'000'000;

using field_reader = action_fields;

// A colour that fills the whole image.
class fill_source final : public HT_Pixel_Source {
 public:
  // One opaque pixel is enough: scaled_rows maps column c to c * 1 / w, which is 0 for c below w,
  // and rows likewise, so the colour fills a target of whatever size.
  explicit fill_source(HT_RGB32 c) : HT_Pixel_Source(1, 1), m_pixel{c.r, c.g, c.b, 255} {}
  void read_row(std::int32_t, HT_Image_Pixel* out) const override { out[0] = m_pixel; }

 private:
  HT_Image_Pixel m_pixel;
};

// Joins a relative name to the picture file's folder. A leading slash or backslash, or a colon as
// second character, marks a name as absolute, so "C:pic.bmp" is left as it is. A folder that ends
// in a separator gets no second one: "/" and "a.png" give "/a.png".
std::string resolved(const std::string& file) {
  const bool absolute =
      !file.empty() && (file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':'));
  if (absolute || image_folder.empty()) return file;
  const char last = image_folder.back();
  return last == '/' || last == '\\' ? image_folder + file : image_folder + "/" + file;
}

std::shared_ptr<const HT_Pixel_Source> open_file(const field_reader& in, const json& v) {
  const std::string file = in.text(v, "file");
  // Checked before the open, so a refused name is not opened. refuse must not return: nothing
  // follows the catch block.
  if (!image_files_allowed) in.refuse("\"file\": image files are not read here");
  try {
    return HD_Open_Image_File(resolved(file));
  } catch (const HT_Image_Source_Error& e) {
    in.refuse(std::string("\"file\": ") + e.what());
  }
}

std::shared_ptr<const HT_Pixel_Source> open_generator(const field_reader& in, const json& v) {
  const std::string text = in.text(v, "generator");
  try {
    return HD_Create_Generator(text);
  } catch (const HT_Image_Source_Error& e) {
    in.refuse(std::string("\"generator\": ") + e.what());
  }
}

// Exactly one of the keys.
void need_one_of(const field_reader& in, const json& action,
                 std::initializer_list<const char*> keys) {
  int given = 0;
  std::string names;
  std::size_t i = 0;
  for (const char* key : keys) {
    given += action.contains(key) ? 1 : 0;
    // The separator depends on the position: none before the first key, " and " before the last, a
    // comma otherwise, so three keys read "file", "generator" and "fill".
    names += std::string(i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + "\"" + key + "\"";
    ++i;
  }
  if (given != 1) in.refuse("give one of " + names + (given > 1 ? ", not more" : ""));
}

// --- "image": pixel-buffer images -----------------------------------------------

enum class buffer_kind { bitonal, index8, rgb32 };

// The source scaled to w x h by taking the nearest pixel, one row at a time.
class scaled_rows {
 public:
  scaled_rows(const HT_Pixel_Source& source, std::int64_t w, std::int64_t h)
      : m_source(source), m_w(w), m_h(h), m_line(static_cast<std::size_t>(source.width())) {}
  // Row r of the scaled image, laid over white.
  const std::vector<HT_Image_Pixel>& row(std::int64_t r) {
    // Integer division picks the source row, in 64 bits so that the product is not confined to 32:
    // with 4 source rows and 10 target rows, row 7 reads 7 * 4 / 10 = 2. As r stays below m_h, the
    // result stays below the source height. Columns work the same way.
    const auto y = static_cast<std::int32_t>(r * m_source.height() / m_h);
    m_source.read_row(y, m_line.data());
    m_out.resize(static_cast<std::size_t>(m_w));
    for (std::int64_t c = 0; c < m_w; ++c) {
      HT_Image_Pixel p = m_line[static_cast<std::size_t>(c * m_source.width() / m_w)];
      if (p.a != 255) {
        // Blends over white with rounding; 127 is half the divisor, rounded down. A black pixel
        // with alpha 128 gives (0 + 32385 + 127) / 255 = 127, and alpha 0 gives 255 whatever the
        // colour.
        const int a = p.a, paper = 255 * (255 - a);
        p = {static_cast<std::uint8_t>((p.r * a + paper + 127) / 255),
             static_cast<std::uint8_t>((p.g * a + paper + 127) / 255),
             static_cast<std::uint8_t>((p.b * a + paper + 127) / 255), 255};
      }
      m_out[static_cast<std::size_t>(c)] = p;
    }
    // The next call overwrites this buffer, so a caller must finish with one row before asking for
    // another.
    return m_out;
  }

 private:
  const HT_Pixel_Source& m_source;
  std::int64_t m_w, m_h;
  std::vector<HT_Image_Pixel> m_line, m_out;
};

// The weights add up to 100, so the result stays within 0 to 255 and white gives exactly 255.
int grey_of(const HT_Image_Pixel& p) { return (p.r * 30 + p.g * 59 + p.b * 11) / 100; }

// The rows of a pixel-buffer image. Index8 pixels are the nearest entries of
// the device's palette (a grey level when it has none), so they are made
// when the action runs.
std::vector<unsigned char> buffer_rows(const HT_Pixel_Source& source, buffer_kind kind,
                                       const HT_Bitonal_Format* format, std::int64_t w,
                                       std::int64_t h, std::int64_t row_bytes,
                                       const HT_Palette* palette) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(row_bytes * h));
  scaled_rows rows(source, w, h);
  for (std::int64_t r = 0; r < h; ++r) {
    const std::vector<HT_Image_Pixel>& in = rows.row(r);
    unsigned char* out = bytes.data() + r * row_bytes;
    switch (kind) {
      case buffer_kind::bitonal:
        // Starts the row as all paper, so that only ink pixels need a bit changed and the unused
        // bits of the last byte stay paper.
        std::memset(out, format->set_bit_is_ink ? 0x00 : 0xFF, static_cast<std::size_t>(row_bytes));
        for (std::int64_t c = 0; c < w; ++c) {
          if (grey_of(in[static_cast<std::size_t>(c)]) >= 128) continue;
          const int shift = static_cast<int>(c & 7);
          // Pixel 10 lies in byte 10 >> 3 = 1 at position 2: the mask is 0x20 with the most
          // significant bit first, 0x04 otherwise.
          const auto bit = static_cast<unsigned char>(format->most_significant_first ? 0x80 >> shift
                                                                                     : 1 << shift);
          out[c >> 3] = static_cast<unsigned char>(format->set_bit_is_ink ? out[c >> 3] | bit
                                                                          : out[c >> 3] & ~bit);
        }
        break;
      case buffer_kind::index8:
        for (std::int64_t c = 0; c < w; ++c) {
          const HT_Image_Pixel& p = in[static_cast<std::size_t>(c)];
          // Without a palette, or when the match is negative, the pixel's grey level is stored
          // instead.
          const int i = palette ? palette->closest_match(HT_RGB32::rgb(p.r, p.g, p.b), false) : -1;
          out[c] = static_cast<unsigned char>(i >= 0 ? i : grey_of(p));
        }
        break;
      case buffer_kind::rgb32:
        for (std::int64_t c = 0; c < w; ++c) {
          const HT_Image_Pixel& p = in[static_cast<std::size_t>(c)];
          const HT_RGB32 color = HT_RGB32::rgb(p.r, p.g, p.b);
          std::memcpy(out + 4 * c, &color, 4);
        }
        break;
    }
  }
  return bytes;
}

prepared_action prepare_buffer_image(const field_reader& in, const json& action,
                                     const HT_Smart_Pointer<HT_Rendition>& r) {
  const std::string kind_name = in.text(in.need(action, "kind"), "kind");
  buffer_kind kind;
  if (kind_name == "bitonal")
    kind = buffer_kind::bitonal;
  else if (kind_name == "index8")
    kind = buffer_kind::index8;
  else if (kind_name == "rgb32")
    kind = buffer_kind::rgb32;
  else
    in.wrong("kind", "\"bitonal\", \"index8\" or \"rgb32\"");

  const HT_DCI_Point start = in.point(in.need(action, "start"), "start");
  const HT_DCI_Point end = in.point(in.need(action, "end"), "end");
  // Both corners belong to the image, hence the + 1. x may run either way but y must not rise:
  // start.y 100 and end.y 91 give 10 rows, equal values give 1. The coordinates are widened first,
  // since the difference of two 32-bit values may not fit in 32 bits.
  const std::int64_t w = std::llabs(std::int64_t{start.x} - end.x) + 1;
  const std::int64_t h = std::int64_t{start.y} - end.y + 1;
  if (h <= 0)
    in.wrong("end", "a point not above \"start\" (the image runs down from start to end)");
  if (w * h > max_buffer_pixels)
    in.refuse("the image is " + std::to_string(w) + " x " + std::to_string(h) +
              " pixels; at most " + std::to_string(max_buffer_pixels) + " pixels are taken");

  const HT_Bitonal_Format* format = nullptr;
  int format_code = 2;  // the host's usual format: most significant bit first, set bit ink
  if (action.contains("bitonal_format")) {
    if (kind != buffer_kind::bitonal)
      in.refuse("\"bitonal_format\" belongs to images of kind \"bitonal\"");
    format_code = in.integer(action["bitonal_format"], "bitonal_format");
  }
  if (kind == buffer_kind::bitonal) {
    // Looked up for the default code too, so format is non-null whenever the kind is bitonal,
    // which buffer_rows relies on; for the other kinds it stays null and is not read.
    format = HD_Find_Bitonal_Format(format_code);
    if (format == nullptr) in.wrong("bitonal_format", "a bitonal format of the host (0 to 3)");
  }

  need_one_of(in, action, {"file", "generator", "fill"});
  std::shared_ptr<const HT_Pixel_Source> source =
      action.contains("file") ? open_file(in, action["file"])
      : action.contains("generator")
          ? open_generator(in, action["generator"])
          : std::make_shared<fill_source>(in.color(action["fill"], "fill"));
  // Rows are packed without padding to a word boundary: a width of 10 takes 2 bytes as bitonal, 10
  // as Index8 and 40 as RGB32.
  const std::int64_t row_bytes = kind == buffer_kind::bitonal  ? (w + 7) / 8
                                 : kind == buffer_kind::index8 ? w
                                                               : 4 * w;
  // Captures by copy, so the callable holds the source and rendition pointers itself and can run
  // after this function has returned. The rows are built anew on each run, with the palette found
  // at that time.
  return [=](HT_Renderer_Data& d) {
    const HT_Palette* palette = d.current_options().palette();
    if (palette == nullptr) palette = d.requested_options().palette();
    const std::vector<unsigned char> bytes =
        buffer_rows(*source, kind, format, w, h, row_bytes, palette);
    const auto length = static_cast<int>(row_bytes);
    switch (kind) {
      case buffer_kind::bitonal:
        HD_Action_DCI_Bitonal_Image(&d, r.get(), &start, &end, length, bytes.data(), format_code);
        break;
      case buffer_kind::index8:
        HD_Action_DCI_Index8_Image(&d, r.get(), &start, &end, length, bytes.data());
        break;
      case buffer_kind::rgb32:
        HD_Action_DCI_RGB32_Image(&d, r.get(), &start, &end, length, bytes.data());
        break;
    }
  };
}

// --- "shared_image" ---------------------------------------------------------------

namespace {
// Truncation toward zero, clamped to the 32-bit range (NaN gives 0).
std::int32_t truncated_coordinate(float v) {
  // Casting NaN or an out-of-range float to an integer is undefined, so those cases are settled
  // first. 2^31 is exact as a float while the largest 32-bit integer is not, hence >= above; -2^31
  // itself fits and goes on to the cast. 3.9 gives 3, -3.9 gives -3.
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}
}  // namespace

prepared_action prepare_shared_image(const field_reader& in, const json& action,
                                     HT_Smart_Pointer<HT_Rendition> r) {
  const bool is_float = in.boolean_or(action, "float", false);
  HT_DCI_Point point;
  HT_Point float_point;
  if (is_float) {
    float_point = in.float_point(in.need(action, "point"), "point");
    // The device takes the point truncated toward zero; the image's own
    // position follows it (clamped to the integers: a point beyond them is
    // the device's to refuse).
    point = {truncated_coordinate(float_point.x), truncated_coordinate(float_point.y),
             truncated_coordinate(float_point.z)};
  } else {
    point = in.point(in.need(action, "point"), "point");
  }

  HT_Source_Image_Settings settings;
  settings.depth = in.integer_or(action, "depth", 8);
  settings.pixel_kind = in.integer_or(action, "pixel_kind", 3);
  settings.color_count_code = in.integer_or(action, "color_count", 0);
  settings.transparent_background = in.boolean_or(action, "transparent_background", false);
  settings.alternate_mode = in.boolean_or(action, "alternate_mode", false);
  if (action.contains("color")) settings.color = in.color(action["color"], "color");
  settings.x = point.x;
  settings.y = point.y;

  if (action.contains("clip")) {
    if (r->has_contour_clip())
      in.refuse("give the clip either as \"clip\" or as \"rendition.contour_clip\", not both");
    const json& v = action["clip"];
    if (!v.is_array()) in.wrong("clip", "an array of points");
    HT_Smart_Pointer<HT_Contour_Set_Data> clip(new HT_Contour_Set_Data());
    clip->contours.emplace_back();
    for (const json& p : v) clip->contours.back().push_back(in.float_point(p, "clip"));
    if (clip->contours.back().size() < 3) in.wrong("clip", "at least 3 points");
    // A rendition of its own: the one given may be shared with other actions.
    r = HT_Smart_Pointer<HT_Rendition>(new HT_Rendition(*r));
    // r is a by-value parameter, so pointing it at the copy leaves the caller's rendition without
    // this clip.
    r->set_contour_clip(clip.get());
  }

  need_one_of(in, action, {"file", "generator"});
  std::shared_ptr<const HT_Pixel_Source> source = action.contains("file")
                                                      ? open_file(in, action["file"])
                                                      : open_generator(in, action["generator"]);
  // Held by a shared pointer so that copies of the callable draw from the same image object.
  auto image = std::make_shared<HT_Source_Shared_Image>(std::move(source), settings);
  return [=](HT_Renderer_Data& d) {
    // Read from the process-wide variable on each run rather than captured, so an observer set
    // after preparation still takes effect.
    image->set_band_observer(band_observer);
    if (is_float)
      HD_Action_DC_Image(&d, r.get(), &float_point, image->image());
    else
      HD_Action_DCI_Image(&d, r.get(), &point, image->image());
  };
}

}  // namespace

void set_image_files_allowed(bool allowed) { image_files_allowed = allowed; }

void set_image_folder(const std::string& folder_of_picture_file) {
  image_folder = folder_of_picture_file;
}

std::string folder_of(const std::string& picture_path) {
  const std::size_t slash = picture_path.find_last_of("/\\");
  // A slash at the very start is kept: "/a.json" gives "/", not the empty text that would stand
  // for the working folder. "pics/a.json" gives "pics".
  return slash == std::string::npos ? std::string()
                                    : picture_path.substr(0, slash == 0 ? 1 : slash);
}

void set_band_observer(std::function<void(int, int)> observer) {
  band_observer = std::move(observer);
}

prepared_action prepare_image_action(const json& action, const std::string& op,
                                     const action_place& where,
                                     const HT_Smart_Pointer<HT_Rendition>& rendition) {
  const field_reader in{where};
  if (op == "image") return prepare_buffer_image(in, action, rendition);
  // Every op other than "image" ends up here, so the caller must have sorted out unknown names.
  return prepare_shared_image(in, action, rendition);
}

}  // namespace tvk3_plot
